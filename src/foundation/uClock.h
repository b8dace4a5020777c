#pragma once

#include "foundation/uGlobal.h"

#include <QDateTime>

// Every piece of code that asks for "now" (update stamps, default record dates, section numbers)
// goes through this clock, so that tests can fix the time.
class TClock {
public:
  // The current local wall-clock time as a date-time value (days since 30 December 1899).
  static TDateTime Now();
  static QDateTime NowQt();

  // Fixes the clock at the given local time until ResetFixed is called.
  static void SetFixed(const QDateTime &localTime);
  static void ResetFixed();
};
