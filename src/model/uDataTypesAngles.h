#pragma once

// Angles subtended at the firing point by points on the target face. Shooters think in minutes of
// angle, the target is measured in millimetres: an angle holds a point in millimetres at a known
// distance and answers in minutes; an adjusted angle also knows the sights the shot was fired with
// and answers for the sight-corrected fall of shot.
//
// The minute of every conversion is the whole-millimetre width W = GetMinuteGridWidth(distance,
// convention), so the minutes here are millimetres divided by a rounded width, as shooters read
// them off a gridded target, not exact arcs.

#include "foundation/uGlobal.h"

#include <QString>

class TRange;

enum TSubtendedAngleMeasurement : int { samDegrees, samRadians, samMinutes };

// How the two coordinates are written.
enum TSubtendedAnglePlane : int {
  sapCartesian,         // both signed
  sapAbsoluteCartesian, // both as magnitudes
  sapWindCartesian      // X as a wind value with L/R, Y signed
};

// The step that a formatted minute value is rounded to.
enum TSubtendedAngleRounding : int { sarHundredths, sarTenths, sarEighths, sarQuarters, sarThirds, sarHalves };

// What the formatted text is for: the fall of shot as it is, or the sight correction that would
// bring the shot to the centre (both coordinates negated).
enum TSubtendedAnglePurpose : int { sauSights, sauDisplacement };

struct TSubtendedAngleString {
  QString X;
  QString Y;
};

class TSubtendedAngle {
public:
  TSubtendedAngle() = default;
  virtual ~TSubtendedAngle() = default;
  TSubtendedAngle(const TSubtendedAngle &) = default;
  TSubtendedAngle &operator=(const TSubtendedAngle &) = default;

  // Range distance in millimetres; -1 when unset.
  double Distance() const { return FDistance; }
  void SetDistance(double value) { FDistance = value; }
  // The point on the target face in millimetres, centre origin, Y up.
  const TRealPoint &Position() const { return FPosition; }
  void SetPosition(const TRealPoint &value) { FPosition = value; }
  void SetPosition(const TPoint &value) { FPosition = PointToRealPoint(value); }
  // The unit the user of the object asked for; the conversions below always answer in minutes.
  TSubtendedAngleMeasurement Units() const { return FUnits; }
  void SetUnits(TSubtendedAngleMeasurement value) { FUnits = value; }
  // The group's mean point in minutes (set by the shot processor).
  const TRealPoint &GroupMean() const { return FGroupMean; }
  void SetGroupMean(const TRealPoint &value) { FGroupMean = value; }
  TMoAMode MoAConvention() const { return FMoAConvention; }
  void SetMoAConvention(TMoAMode value) { FMoAConvention = value; }

  // W: the whole millimetres of one minute at this distance and convention.
  int MinuteWidth() const;

  // The point in minutes, per axis. An adjusted angle answers with its corrected fall.
  TRealPoint InCartesianForm() const { return GetCartesianForm(); }
  virtual TRealPoint GetCartesianForm() const;
  // The cartesian form minus the group mean.
  TRealPoint InCartesianFormFromMean() const { return GetCartesianFormFromMean(); }
  TRealPoint GetCartesianFormFromMean() const;
  // R in millimetres from the centre, Theta the angle R subtends in true minutes.
  TPolarPoint InPolarForm() const { return GetPolarForm(); }
  virtual TPolarPoint GetPolarForm() const;

  // Radians to minutes.
  static double ConvertUnits(double radians);

  // Where the same angle falls, in millimetres, on a target at another range's distance.
  TRealPoint PositionAtRange(const TRange &range) const;
  TRealPoint PositionAtDistance(double distanceMm) const;
  TRealPoint PositionFromMeanAtRange(const TRange &range) const;
  TRealPoint PositionFromMeanAtDistance(double distanceMm) const;

  TSubtendedAngleString ToSAString(TSubtendedAngleMeasurement units, TSubtendedAnglePlane plane,
                                   TSubtendedAngleRounding rounding, TSubtendedAnglePurpose purpose) const;

protected:
  // Millimetres to minutes along one axis: the coordinate rounded to whole millimetres (halves to
  // even), divided by W, with the sign of the coordinate.
  double AxisToMinutes(double millimetres) const;

private:
  double FDistance = -1.0;
  TRealPoint FPosition;
  TSubtendedAngleMeasurement FUnits = samMinutes;
  TRealPoint FGroupMean;
  TMoAMode FMoAConvention = mmTrueMinutes;
};

// An angle corrected by the sights it was fired with: the fall of shot with the sights at zero.
class TAdjustedAngle : public TSubtendedAngle {
public:
  // The sight settings in minutes: X windage (positive right), Y elevation (positive up).
  const TRealPoint &Adjustment() const { return FAdjustment; }
  const TRealPoint &AdjustmentMinutes() const { return FAdjustment; }
  void SetAdjustment(const TRealPoint &value) { FAdjustment = value; }

  // The raw cartesian form minus the adjustment.
  TRealPoint GetCartesianForm() const override;
  // R of the position less the adjustment in millimetres; Theta in true minutes.
  TPolarPoint GetPolarForm() const override;
  // Minutes to millimetres with this angle's own W.
  double MinutesToMillimetres(double minutes) const;

private:
  TRealPoint FAdjustment;
};

// Short texts of an angle for shot lists, exports and tool tips (such as 1.25L or -0.50).
class TAngleFormatter {
public:
  TAngleFormatter() = delete;

  static TSubtendedAngleString Execute(const TSubtendedAngle &angle, TSubtendedAngleMeasurement units,
                                       TSubtendedAnglePlane plane, TSubtendedAngleRounding rounding,
                                       TSubtendedAnglePurpose purpose);
  // The value rounded to the step (halves to even) in fixed notation: 2 decimals for hundredths,
  // quarters and thirds, 1 for tenths and halves, 3 for eighths.
  static QString RoundFloat(TSubtendedAngleRounding rounding, double value);
  // "-0.50" becomes "0.50L", "0.50" becomes "0.50R"; a zero value stays as it is.
  static QString FormatAsWindLR(const QString &text);
};
