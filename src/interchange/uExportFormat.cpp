#include "interchange/uExportFormat.h"

#include "model/uDataTypesScoring.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// FloatToStrF writes the exponent as "e+05" or "e-05"; the exports write "E5" and "E-5": a capital
// E, a minus sign only when negative, no leading zeros.
QString UpperExponent(QString text) {
  const qsizetype e = text.indexOf(u'e');
  if (e < 0)
    return text;
  QString exponent = text.mid(e + 1);
  const bool negative = exponent.startsWith(u'-');
  if (negative || exponent.startsWith(u'+'))
    exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0'))
    exponent.remove(0, 1);
  return text.left(e) + (negative ? QStringLiteral("E-") : QStringLiteral("E")) + exponent;
}

} // namespace

QString ExportGeneral(double value, int precision) {
  return UpperExponent(FloatToStrF(value, ffGeneral, precision, 0));
}

QString ExportFixed3(double value, int precision) {
  // More integer digits than the precision allows (after rounding to three decimals): scientific.
  static constexpr std::array<double, 19> PowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  const double limit = precision >= 0 && precision < int(PowersOfTen.size()) ? PowersOfTen[std::size_t(precision)]
                                                                             : std::pow(10.0, precision);
  if (std::isfinite(value) && std::abs(value) + 0.0005 >= limit)
    return ExportGeneral(value, precision);
  return FloatToStrF(value, ffFixed, precision, 3);
}

QString ExportBoolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString ExportColour(TColor value) {
  return QStringLiteral("%1").arg(static_cast<uint>(value), 8, 16, QLatin1Char('0')).toUpper();
}

QString ExportDateTime(TDateTime value) {
  // The text has four digits of year: a date beyond years 1 to 9999 (a damaged stamp, say) is
  // written as the nearest one there, which the reader reads back.
  static const TDateTime first = EncodeDateTime(1, 1, 1);
  static const TDateTime last = EncodeDateTime(9999, 12, 31, 23, 59, 59);
  if (std::isnan(value))
    value = 0.0;
  return DateTimeToSqlStr(std::clamp(value, first, last));
}

QString ExportStamp(std::int64_t seconds) { return ExportDateTime(UnixSecondsToDateTime(seconds)); }

TSubtendedAngleString ExportShotFall(const TProcessedShot &shot) {
  return shot.Angle().ToSAString(samMinutes, sapCartesian, sarHundredths, sauDisplacement);
}
