#pragma once

// The value forms shared by the exports (the XML interchange document and the CSV file): numbers,
// booleans, colours, date-times, the fall of a shot in minutes and the order of the statistics.
// Real numbers carry the decimal separator of the user's regional settings and never a thousands
// separator.

#include "foundation/uGlobal.h"
#include "model/uDataTypesAngles.h"
#include "statistics/uStatCalc.h"

#include <QString>

#include <array>

class TProcessedShot;

// "General number, precision P": the shortest text with at most P significant digits, no trailing
// zeros, no separator for a whole value; scientific ("1.5E-5") below 0.0001 or beyond P integer
// digits.
QString ExportGeneral(double value, int precision);

// "Fixed-point with three decimals, precision P": exactly three decimals; scientific as for
// ExportGeneral when the value needs more than P integer digits.
QString ExportFixed3(double value, int precision);

// "true" or "false".
QString ExportBoolean(bool value);

// Exactly 8 upper-case hexadecimal digits of the 32-bit colour value, no prefix.
QString ExportColour(TColor value);

// "yyyy-mm-dd hh:nn:ss", a date outside years 1 to 9999 clamped into them.
QString ExportDateTime(TDateTime value);
// An update stamp (whole seconds since 1970-01-01 of local wall-clock time) as a date-time text.
QString ExportStamp(std::int64_t seconds);

// The fall of a shot in minutes, signed X and Y, rounded to hundredths ("-0.85", "1.50").
TSubtendedAngleString ExportShotFall(const TProcessedShot &shot);

// The statistics in the order in which both exports write them, and the precision of each value.
inline constexpr std::array<TStat, StatCount> ExportStatOrder{tsSDR, tsSDH, tsSDV, tsMHD, tsMVD, tsEXS, tsEHD, tsEVD,
                                                              tsDIA, tsMGR, tsMSD, tsCCA, tsNMS, tsSUM, tsPROD};
inline constexpr int ExportStatPrecision(TStat stat) { return stat == tsPROD ? 15 : 8; }
