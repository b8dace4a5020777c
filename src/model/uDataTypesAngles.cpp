#include "model/uDataTypesAngles.h"

#include "model/uDataTypes.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double MinutesPerRadian = 57.29577951308232 * 60.0;

// Theta of the polar forms: the angle that R millimetres subtend at the distance, in true minutes.
double SubtendedMinutes(double radius, double distance) {
  if (distance <= 0.0)
    return 0.0; // an unset distance subtends nothing
  return TSubtendedAngle::ConvertUnits(std::atan(radius / distance));
}

} // namespace

// ---- TSubtendedAngle --------------------------------------------------------------------------

int TSubtendedAngle::MinuteWidth() const { return GetMinuteGridWidth(FDistance, FMoAConvention); }

double TSubtendedAngle::AxisToMinutes(double millimetres) const {
  const int width = MinuteWidth();
  // A distance too short for a whole millimetre per minute (the unset distance among them) has no
  // meaningful minutes; answer 0 rather than an infinity that would spread through the statistics.
  if (width == 0)
    return 0.0;
  const std::int64_t whole = RoundHalfEven(millimetres);
  if (whole == 0)
    return 0.0;
  const double minutes = double(std::llabs(whole)) / width;
  return millimetres < 0.0 ? -minutes : minutes;
}

TRealPoint TSubtendedAngle::GetCartesianForm() const {
  return TRealPoint{AxisToMinutes(FPosition.X), AxisToMinutes(FPosition.Y)};
}

TRealPoint TSubtendedAngle::GetCartesianFormFromMean() const {
  const TRealPoint form = GetCartesianForm();
  return TRealPoint{form.X - FGroupMean.X, form.Y - FGroupMean.Y};
}

TPolarPoint TSubtendedAngle::GetPolarForm() const {
  const double radius = std::hypot(FPosition.X, FPosition.Y);
  return TPolarPoint{radius, SubtendedMinutes(radius, FDistance)};
}

double TSubtendedAngle::ConvertUnits(double radians) { return radians * MinutesPerRadian; }

TRealPoint TSubtendedAngle::PositionAtDistance(double distanceMm) const {
  const TRealPoint form = GetCartesianForm();
  const int width = GetMinuteGridWidth(distanceMm, FMoAConvention);
  return TRealPoint{form.X * width, form.Y * width};
}

TRealPoint TSubtendedAngle::PositionAtRange(const TRange &range) const { return PositionAtDistance(range.Distance()); }

TRealPoint TSubtendedAngle::PositionFromMeanAtDistance(double distanceMm) const {
  const TRealPoint form = GetCartesianFormFromMean();
  const int width = GetMinuteGridWidth(distanceMm, FMoAConvention);
  return TRealPoint{form.X * width, form.Y * width};
}

TRealPoint TSubtendedAngle::PositionFromMeanAtRange(const TRange &range) const {
  return PositionFromMeanAtDistance(range.Distance());
}

TSubtendedAngleString TSubtendedAngle::ToSAString(TSubtendedAngleMeasurement units, TSubtendedAnglePlane plane,
                                                  TSubtendedAngleRounding rounding,
                                                  TSubtendedAnglePurpose purpose) const {
  return TAngleFormatter::Execute(*this, units, plane, rounding, purpose);
}

// ---- TAdjustedAngle ---------------------------------------------------------------------------

TRealPoint TAdjustedAngle::GetCartesianForm() const {
  const TRealPoint raw = TSubtendedAngle::GetCartesianForm();
  return TRealPoint{raw.X - FAdjustment.X, raw.Y - FAdjustment.Y};
}

TPolarPoint TAdjustedAngle::GetPolarForm() const {
  const double x = Position().X - MinutesToMillimetres(FAdjustment.X);
  const double y = Position().Y - MinutesToMillimetres(FAdjustment.Y);
  const double radius = std::hypot(x, y);
  return TPolarPoint{radius, SubtendedMinutes(radius, Distance())};
}

double TAdjustedAngle::MinutesToMillimetres(double minutes) const { return minutes * MinuteWidth(); }

// ---- TAngleFormatter --------------------------------------------------------------------------

TSubtendedAngleString TAngleFormatter::Execute(const TSubtendedAngle &angle,
                                               [[maybe_unused]] TSubtendedAngleMeasurement units,
                                               TSubtendedAnglePlane plane, TSubtendedAngleRounding rounding,
                                               TSubtendedAnglePurpose purpose) {
  // Every conversion answers in minutes, so the requested unit does not change the figures.
  TRealPoint form = angle.GetCartesianForm();
  if (purpose == sauSights) {
    // The correction that brings the shot to the centre is the fall with both signs turned.
    form.X = -form.X;
    form.Y = -form.Y;
  }
  if (plane == sapAbsoluteCartesian) {
    form.X = std::fabs(form.X);
    form.Y = std::fabs(form.Y);
  }
  TSubtendedAngleString result{RoundFloat(rounding, form.X), RoundFloat(rounding, form.Y)};
  if (plane == sapWindCartesian)
    result.X = FormatAsWindLR(result.X);
  return result;
}

QString TAngleFormatter::RoundFloat(TSubtendedAngleRounding rounding, double value) {
  struct TStep {
    double Multiplier;
    int Decimals;
  };
  static constexpr TStep Steps[] = {{100, 2}, {10, 1}, {8, 3}, {4, 2}, {3, 2}, {2, 1}};
  const TStep &step = Steps[rounding];
  // Adding 0 turns a negative zero into a plain one, so that -0.001 reads 0.00 and not -0.00.
  const double rounded = double(RoundHalfEven(value * step.Multiplier)) / step.Multiplier + 0.0;
  return FloatToStrF(rounded, ffFixed, 15, step.Decimals);
}

QString TAngleFormatter::FormatAsWindLR(const QString &text) {
  if (text.startsWith(QLatin1Char('-'))) {
    const QString magnitude = text.mid(1);
    // A negative zero is no wind to the left.
    if (StrToFloatDef(magnitude, 1.0) == 0.0)
      return magnitude;
    return magnitude + QLatin1Char('L');
  }
  if (StrToFloatDef(text, 0.0) != 0.0)
    return text + QLatin1Char('R');
  return text;
}
