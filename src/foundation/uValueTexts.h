#pragma once

// Wind, sight, elevation, point and earlier date-time texts as the cards show and type them.

#include "foundation/uValueTypes.h"

#include <QString>

// Wind values are negative to the left: the absolute value followed by "L", "R" or nothing for 0.
QString WindFloatToStr(double value, TFloatFormat format, int precision, int digits);
// Reads a wind text with an optional "L" or "R" suffix (upper case only); `def` itself, unsigned,
// when the number does not parse.
double StrToWindFloatDef(const QString &text, double def);
// Reads a sight setting typed as a whole number, a fraction, a mixed number ("-2 1/8") or a
// decimal; `def` when it is none of these. A zero denominator drops the fraction.
double FractionToFloatDef(const QString &text, double def);
// Reads an elevation that may end in a degree mark; 0 when it does not parse.
double ElevationStrToFloat(const QString &text);
// Reads a date-time text of the earlier file database, trying the user's locale, then English
// (Australia), English (United States) and German (Germany); the current time when none fits.
TDateTime RecordStrToDateTime(const QString &text);
// "x, y", and back (each part 0 when it is not an integer).
QString PointToStr(const TPoint &point);
TPoint StrToPoints(const QString &text);
TRealPoint RealPoint(double x, double y);
TPoint RealPointToPoint(const TRealPoint &point);
TRealPoint PointToRealPoint(const TPoint &point);
