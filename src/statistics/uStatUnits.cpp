#include "statistics/uStatUnits.h"

QString StatOutputUnit(TStatOutput output) {
  switch (output) {
  case soMillimetres:
    return QStringLiteral("mm");
  case soInches:
    return QStringLiteral("in");
  case soMinutes:
  case soAdjustedMinutes:
    break;
  }
  return QString(FormatChars::Minute);
}

QString StatOutputUnitName(TStatOutput output) {
  switch (output) {
  case soMillimetres:
    return QStringLiteral("millimetres");
  case soInches:
    return QStringLiteral("inches");
  case soMinutes:
  case soAdjustedMinutes:
    break;
  }
  return QStringLiteral("minutes");
}
