#pragma once

// The values of one row of the record list, as the database window and the command-line tool
// show them.

#include "foundation/uGlobal.h"

#include <QString>

class TShootRecord;

struct TRecordListRow {
  QString Form;
  QString Shooter;
  TDateTime Date = 0;
  QString Range;
  QString Score;         // the total score in its display form
  int ShotsEntered = 0;  // scored shots entered
  int ShotsRequired = 0; // the form's number of scored shots
  double Ratio = 0;      // total (major value) per scored shot entered; 0 without shots
  QString Guid;

  // "n/m".
  QString ShotsText() const { return QStringLiteral("%1/%2").arg(ShotsEntered).arg(ShotsRequired); }
  // Fixed-point with two decimals, in the locale's decimal separator.
  QString RatioText() const;
  // The card has as many scored shots as its form asks for (shown green, otherwise red).
  bool ShotsComplete() const { return ShotsEntered == ShotsRequired; }
};

TRecordListRow MakeRecordListRow(const TShootRecord &record);
