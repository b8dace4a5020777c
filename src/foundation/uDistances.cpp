/*
 * Converts distance texts in metres or yards to millimetres and back, and offsets in millimetres
 * to minutes of angle at a distance and back. Both minute conversions divide or multiply by
 * GetMinuteGridWidth, so they share its rounding to whole millimetres.
 */
#include "foundation/uDistances.h"

#include "foundation/uNumberText.h"
#include <cmath>
#include <numbers>

double YardsToMetres(double yards) { return yards * YardInMetres; }

double MetresToYards(double metres) { return (1.0 / YardInMetres) * metres; }

namespace {
bool IsYards(const QString &measurement) { return measurement.toUpper() == QStringLiteral("YARDS"); }
} // namespace

double DistanceToFloat(const QString &distance, const QString &measurement) {
  // Example: "100" in yards gives 100000 × 0.91440183 ≈ 91440.18 mm.
  double millimetres = StrToFloatDef(distance, 0.0) * 1000.0;
  if (IsYards(measurement))
    millimetres *= YardInMetres;
  return millimetres;
}

QString FloatToDistance(const QString &measurement, double millimetres) {
  double value = millimetres;
  if (IsYards(measurement))
    value = MetresToYards(value);
  return FloatToStr(value / 1000.0);
}

int GetMinuteGridWidth(double distanceMm, TMoAMode convention) {
  // 21600 is the number of minutes in a full circle, so at 100000 mm one minute spans about 29.09
  // mm, which rounds to 29.
  double width = distanceMm * 2.0 * std::numbers::pi / 21600.0;
  if (convention == mmConventionalMinutes)
    width *= ConventionalMinuteFactor;
  return static_cast<int>(RoundHalfEven(width));
}

double MinuteOfAngle(double distanceMm, double x, double y, TMoAMode convention) {
  if (x == 0.0 && y == 0.0)
    return 0.0;
  // Example: the offset (30, 40) at 100000 mm has length 50, and 50 / 29 ≈ 1.72 minutes.
  return std::sqrt(x * x + y * y) / GetMinuteGridWidth(distanceMm, convention);
}

double MinutesToMillimetres(TMoAMode convention, double minutes, double distanceMm) {
  return minutes * GetMinuteGridWidth(distanceMm, convention);
}
