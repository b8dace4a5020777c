// The covering circle drawn on the target: it must hold every shot as it is drawn, in the space
// the shots are drawn in (fall of shot, or sight-corrected fall).

#include "painter/uTargetPaint.h"

#include "model/uDataTypes.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct TCoverCase {
  const char *Name;
  TTargetPaintOptions Options;
};

class CoverCircleTest : public ::testing::TestWithParam<TCoverCase> {};

// A tight group at 100 yards (a minute is 27 mm) with a sight change after the third shot, zoomed
// in so far that a millimetre is 8 pixels.
TEST_P(CoverCircleTest, HoldsEveryDrawnShot) {
  TRange range;
  range.SetName(QStringLiteral("Test"));
  range.SetWidth(200);
  range.SetHeight(200);
  range.SetDistance(91440.183);
  TTargetPainter painter(range, {400, 400});
  painter.SetBackgroundColour(RGBToColor(255, 255, 255));
  // White dots: tinted blue where the circle's fill lies over them, still white outside it.
  painter.SetShotColours({RGBToColor(255, 255, 255)});
  painter.SetZoom(4.0);
  TRawShots &shots = painter.Shots();
  shots.BeginUpdate();
  TRawShot *sighter = shots.AddSighter();
  sighter->SetPosition({-6, 8});
  sighter->SetSights({0.0, 10.0});
  shots.SetSightersDone(true);
  const TPoint falls[] = {{0, 0}, {1, 0}, {0, 1}, {2, 16}, {3, 15}};
  for (int i = 0; i < 5; ++i) {
    TRawShot *shot = shots.AddShot();
    shot->SetPosition(falls[i]);
    shot->SetSights({0.0, i < 3 ? 10.0 : 10.5});
  }
  shots.EndUpdate();
  painter.SetPaintOptions(GetParam().Options | tpoColouredShots | tpoCoverCircle);

  const TCircle circle = painter.CoverCirclePixels();
  ASSERT_GT(circle.Radius, 0.0);
  const bool sighters = GetParam().Options.testFlag(tpoSighters);
  for (int i = 0; i < shots.Count(); ++i) {
    SCOPED_TRACE(i);
    if (i == 0 && !sighters)
      continue;
    const TPoint pixel = painter.ShotPixel(i);
    const double reach = std::hypot(pixel.X + 0.5 - circle.Center.X, pixel.Y + 0.5 - circle.Center.Y);
    EXPECT_LE(reach, circle.Radius + TCoveringCircle::Tolerance);
    // And on the image itself: the shot's dot lies under the circle's fill.
    const QColor colour = painter.Image().pixelColor(pixel.X, pixel.Y);
    EXPECT_GT(colour.blue(), colour.red() + 40) << pixel.X << "," << pixel.Y;
  }
  // The outline is drawn where the circle was worked out.
  const QColor edge = painter.Image().pixelColor(int(circle.Center.X + circle.Radius), int(circle.Center.Y));
  EXPECT_GT(edge.blue(), edge.red() + 40);

  // The shots after the sight change are drawn half a minute (13.5 mm, about 108 pixels) lower when
  // corrected; the first ones stay where they fell.
  const int shift = painter.ShotPixel(4).Y - painter.ScaleRadialPointToDisplay(falls[3]).Y;
  if (GetParam().Options.testFlag(tpoSightCorrected)) {
    EXPECT_GE(shift, 100);
    EXPECT_LE(shift, 116);
  } else {
    EXPECT_EQ(shift, 0);
  }
  EXPECT_EQ(painter.ShotPixel(1), painter.ScaleRadialPointToDisplay(falls[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, CoverCircleTest,
    ::testing::Values(TCoverCase{"FallOfShot", tpoShots}, TCoverCase{"FallOfShotWithSighters", tpoShots | tpoSighters},
                      TCoverCase{"SightCorrected", tpoShots | tpoSightCorrected},
                      TCoverCase{"SightCorrectedWithSighters", tpoShots | tpoSighters | tpoSightCorrected}),
    [](const ::testing::TestParamInfo<TCoverCase> &c) { return std::string(c.param.Name); });

} // namespace
