#pragma once

// Angles split into degrees, minutes and seconds, and written as text.

#include "foundation/uValueTypes.h"

#include <QString>

struct THMF {
  int Whole = 0;
  double Minutes = 0.0;
};
struct THMSF {
  int Whole = 0;
  int Minutes = 0;
  double Seconds = 0.0;
};
THMF DecToHMF(double value);
THMSF DecToHMSF(double value);
QString DecToHMSStringF(double value, THMFFormat style, TFloatFormat format, int precision, int digits);
