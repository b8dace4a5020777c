/*
 * Tests how TSubtendedAngle and TAdjustedAngle turn a position in millimetres on a target at a
 * given distance into minutes of angle, and how TAngleFormatter turns those minutes into text.
 * Distances come from Yards, so 300 and 600 yards give whole millimetre sizes per minute in the
 * expectations. The formatting tests derive from the locale fixture, whose default C locale fixes
 * the decimal point; one test switches to German to check the comma. Expected strings pin the
 * rounding step, the sign conventions of each plane and purpose, and the absence of negative zero.
 */
#include "model/uDataTypesAngles.h"

#include "ModelFixtures.h"
#include "model/uDataTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using ModelFixtures::Yards;

namespace {

// Builds an angle in true minutes unless told otherwise; distance, position and convention are all
// set before any conversion is read.
TSubtendedAngle AngleAt(double distanceMm, TRealPoint position, TMoAMode mode = mmTrueMinutes) {
  TSubtendedAngle angle;
  angle.SetDistance(distanceMm);
  angle.SetPosition(position);
  angle.SetMoAConvention(mode);
  return angle;
}

// Resets the default locale around each test so number texts use a point.
class AngleFormatting : public ModelFixtures::CLocaleTest {};

} // namespace

TEST(SubtendedAngle, CartesianFormInRoundedMinutes) {
  struct Case {
    double distance;
    TRealPoint position;
    TMoAMode mode;
    TRealPoint minutes;
  };
  const Case cases[] = {
      // 300 yards: one true minute is 80 mm, one conventional minute 76 mm.
      {Yards(300), {-40, 120}, mmTrueMinutes, {-0.5, 1.5}},
      {Yards(300), {-40, 120}, mmConventionalMinutes, {-40.0 / 76, 120.0 / 76}},
      // Coordinates are rounded to whole millimetres (halves to even) before dividing.
      {Yards(300), {0.4, -0.4}, mmTrueMinutes, {0, 0}},
      {Yards(300), {-0.5, 1.5}, mmTrueMinutes, {0, 2.0 / 80}},
      {Yards(300), {-40.6, 79.5}, mmTrueMinutes, {-41.0 / 80, 80.0 / 80}},
      // No distance, no minutes (rather than infinities).
      {-1, {-40, 120}, mmTrueMinutes, {0, 0}},
  };
  // Positions are rounded first, so {-40.6, 79.5} becomes {-41, 80}, giving -41/80 and exactly 1
  // minute at 80 mm per minute.
  for (const Case &c : cases) {
    const TRealPoint minutes = AngleAt(c.distance, c.position, c.mode).InCartesianForm();
    EXPECT_DOUBLE_EQ(minutes.X, c.minutes.X) << c.position.X << "," << c.position.Y;
    EXPECT_DOUBLE_EQ(minutes.Y, c.minutes.Y) << c.position.X << "," << c.position.Y;
    // {-0.5, 1.5} rounds X to zero by half-to-even; the result must be +0, not -0.
    EXPECT_FALSE(std::signbit(minutes.X) && minutes.X == 0) << "no negative zero";
  }
}

TEST(SubtendedAngle, FromMeanAndAtOtherRange) {
  TSubtendedAngle angle = AngleAt(Yards(300), {-40, 120});
  // The mean is subtracted in minutes: -0.5 - 0.25 = -0.75 and 1.5 - 1 = 0.5.
  angle.SetGroupMean(TRealPoint{0.25, 1});
  const TRealPoint fromMean = angle.InCartesianFormFromMean();
  EXPECT_DOUBLE_EQ(fromMean.X, -0.75);
  EXPECT_DOUBLE_EQ(fromMean.Y, 0.5);

  // The same angle on a 600-yard target (160 mm to the minute).
  const auto far = ModelFixtures::MakeRange(Yards(600), {});
  // The angle (-0.5, 1.5) minutes times 160 mm per minute gives (-80, 240).
  const TRealPoint there = angle.PositionAtRange(*far);
  EXPECT_DOUBLE_EQ(there.X, -80);
  EXPECT_DOUBLE_EQ(there.Y, 240);
  // The offsets from the mean, (-0.75, 0.5) minutes, scale to (-120, 80).
  const TRealPoint thereFromMean = angle.PositionFromMeanAtRange(*far);
  EXPECT_DOUBLE_EQ(thereFromMean.X, -120);
  EXPECT_DOUBLE_EQ(thereFromMean.Y, 80);
  EXPECT_EQ(angle.Units(), samMinutes);
}

TEST(SubtendedAngle, PolarForm) {
  const double distance = 100000;
  // R is the 30-40-50 radius in millimetres, not minutes; Theta is the angle that 50 mm subtends
  // at 100 m.
  const TPolarPoint polar = AngleAt(distance, {30, -40}, mmConventionalMinutes).InPolarForm();
  EXPECT_DOUBLE_EQ(polar.R, 50);
  // Theta is always in true minutes.
  EXPECT_NEAR(polar.Theta, std::atan(50 / distance) * 180 / std::numbers::pi * 60, 1e-9);

  TAdjustedAngle adjusted;
  adjusted.SetDistance(Yards(300));
  adjusted.SetPosition(TRealPoint{110, 40});
  adjusted.SetAdjustment(TRealPoint{1, 0.5}); // 80 mm and 40 mm at 300 yards
  // The adjustment of (80, 40) mm is subtracted from (110, 40), leaving (30, 0), so R is 30.
  const TPolarPoint corrected = adjusted.InPolarForm();
  EXPECT_DOUBLE_EQ(corrected.R, 30);
  EXPECT_DOUBLE_EQ(adjusted.MinutesToMillimetres(0.25), 20);
  // pi/180 radians is one degree, which is 60 minutes.
  EXPECT_DOUBLE_EQ(TSubtendedAngle::ConvertUnits(std::numbers::pi / 180), 60.0);
}

TEST_F(AngleFormatting, AdjustedAngleCorrectsForSights) {
  TAdjustedAngle angle;
  angle.SetDistance(Yards(300));
  angle.SetPosition(TRealPoint{80, 0});
  angle.SetAdjustment(TRealPoint{1, 0});
  // 80 mm is one minute at this range, which the one-minute adjustment cancels exactly.
  const TRealPoint corrected = angle.InCartesianForm();
  EXPECT_DOUBLE_EQ(corrected.X, 0);
  EXPECT_DOUBLE_EQ(corrected.Y, 0);

  // A zero result gets no L or R mark even in the wind plane.
  const TSubtendedAngleString text = angle.ToSAString(samMinutes, sapWindCartesian, sarHundredths, sauSights);
  EXPECT_EQ(text.X, "0.00");
  EXPECT_EQ(text.Y, "0.00");
}

TEST_F(AngleFormatting, PlanesAndPurposes) {
  const TSubtendedAngle angle = AngleAt(Yards(300), {-50, 120}); // (-0.625, 1.5) minutes
  struct Case {
    TSubtendedAnglePlane plane;
    TSubtendedAnglePurpose purpose;
    const char *x;
    const char *y;
  };
  const Case cases[] = {
      {sapCartesian, sauDisplacement, "-0.50", "1.50"},  {sapWindCartesian, sauDisplacement, "0.50L", "1.50"},
      {sapWindCartesian, sauSights, "0.50R", "-1.50"},   {sapAbsoluteCartesian, sauDisplacement, "0.50", "1.50"},
      {sapAbsoluteCartesian, sauSights, "0.50", "1.50"},
  };
  for (const Case &c : cases) {
    // -50 mm is -0.625 minutes, which rounds to -0.50 in quarters. The wind plane shows the sign
    // as L or R; the sights purpose reverses both axes; the absolute plane drops the sign.
    const TSubtendedAngleString text = TAngleFormatter::Execute(angle, samMinutes, c.plane, sarQuarters, c.purpose);
    EXPECT_EQ(text.X, c.x) << c.plane << "/" << c.purpose;
    EXPECT_EQ(text.Y, c.y) << c.plane << "/" << c.purpose;
  }
}

TEST_F(AngleFormatting, RoundFloat) {
  struct Case {
    TSubtendedAngleRounding rounding;
    double value;
    const char *text;
  };
  const Case cases[] = {
      {sarQuarters, -0.625, "-0.50"}, // -2.5 quarters round to the even -2
      {sarQuarters, 0.875, "1.00"},    {sarThirds, 0.3, "0.33"},   {sarEighths, 0.3, "0.250"},
      {sarHundredths, 1.234, "1.23"},  {sarTenths, -1.25, "-1.2"}, {sarHalves, 1.3, "1.5"},
      {sarHundredths, -0.001, "0.00"}, // no negative zero
  };
  // Decimals shown depend on the rounding: two for thirds, quarters and hundredths, three for
  // eighths, one for tenths and halves. For example, -1.25 is -12.5 tenths, which rounds to the
  // even -12, giving -1.2.
  for (const Case &c : cases)
    EXPECT_EQ(TAngleFormatter::RoundFloat(c.rounding, c.value), c.text) << c.value;
}

TEST_F(AngleFormatting, WindLeftRight) {
  struct Case {
    const char *text;
    const char *wind;
  };
  const Case cases[] = {{"-0.50", "0.50L"}, {"0.50", "0.50R"}, {"0.00", "0.00"}, {"-0.00", "0.00"}, {"0", "0"}};
  // A leading minus becomes an L suffix and a positive value an R suffix; zero texts, including
  // "-0.00", get neither, and the minus is dropped.
  for (const Case &c : cases)
    EXPECT_EQ(TAngleFormatter::FormatAsWindLR(c.text), c.wind) << c.text;
}

TEST_F(AngleFormatting, UsesTheLocaleDecimalSeparator) {
  // The German locale makes both formatting and FormatAsWindLR use a comma, and TearDown restores
  // the C locale afterwards.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const TSubtendedAngleString text =
      AngleAt(Yards(300), {-50, 120}).ToSAString(samMinutes, sapWindCartesian, sarQuarters, sauDisplacement);
  EXPECT_EQ(text.X, "0,50L");
  EXPECT_EQ(text.Y, "1,50");
  EXPECT_EQ(TAngleFormatter::FormatAsWindLR("0,25"), "0,25R");
}
