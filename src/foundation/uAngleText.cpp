/*
 * Splits decimal angles into whole degrees, minutes and seconds, and writes them as text with
 * degree, minute and second signs, the last part formatted by FloatToStrF.
 */
#include "foundation/uAngleText.h"

#include "foundation/uNumberText.h"
#include <cmath>

THMF DecToHMF(double value) {
  THMF result;
  const double whole = std::floor(value);
  result.Whole = int(whole);
  // Minutes are taken above the floor: 12.75 gives 12 and 45, and -1.5 gives -2 and 30.
  result.Minutes = value * 60.0 - whole * 60.0;
  return result;
}

THMSF DecToHMSF(double value) {
  THMSF result;
  const double whole = std::floor(value);
  const double minutes = value * 60.0 - whole * 60.0;
  result.Whole = int(whole);
  result.Minutes = int(std::floor(minutes));
  result.Seconds = minutes * 60.0 - std::floor(minutes) * 60.0;
  return result;
}

QString DecToHMSStringF(double value, THMFFormat style, TFloatFormat format, int precision, int digits) {
  switch (style) {
  case hfHMS: {
    const THMSF parts = DecToHMSF(value);
    return QString::number(parts.Whole) + FormatChars::Degree + u' ' + QString::number(parts.Minutes) +
           FormatChars::Minute + u' ' + FloatToStrF(parts.Seconds, format, precision, digits) + FormatChars::Second;
  }
  case hfHM: {
    const THMF parts = DecToHMF(value);
    return QString::number(parts.Whole) + FormatChars::Degree + u' ' +
           FloatToStrF(parts.Minutes, format, precision, digits) + FormatChars::Minute;
  }
  case hfM:
  case hfMNR:
  default:
    // Other styles write the whole value in minutes: 1.5 gives 90 and the minute sign.
    return FloatToStrF(value * 60.0, format, precision, digits) + FormatChars::Minute;
  }
}
