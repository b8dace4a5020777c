#include "painter/uTargetPaint.h"

#include "model/uDataTypes.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr TColor cBlack = RGBToColor(0, 0, 0);
constexpr TColor cWhite = RGBToColor(255, 255, 255);
// Deliberately unlike in its three components, so that a swapped red and blue shows.
constexpr TColor cRingRed = RGBToColor(200, 30, 90);
constexpr TColor cRingBlue = RGBToColor(20, 60, 210);
constexpr TColor cBackground = RGBToColor(240, 240, 240);

// Easily told apart colours for the shots: entry i has red 10 * i.
std::vector<TColor> TestColours() {
  std::vector<TColor> colours;
  for (int i = 0; i < 10; ++i)
    colours.push_back(RGBToColor(10 * i, 100, 50));
  return colours;
}

struct TRingDef {
  double Radius;
  TColor Colour;
  double Score = 0.0;
  QString Display = {};
};

std::unique_ptr<TRange> MakeRange(int width, int height, const std::vector<TRingDef> &rings = {},
                                  double distance = 91440.183) {
  auto range = std::make_unique<TRange>();
  range->SetName(QStringLiteral("Test"));
  range->SetWidth(width);
  range->SetHeight(height);
  range->SetDistance(distance);
  for (const TRingDef &def : rings) {
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(def.Radius);
    ring->SetRingColour(def.Colour);
    ring->SetBorderColour(def.Colour);
    ring->Score().SetMajorVal(def.Score);
    ring->Score().SetDisplay(def.Display);
  }
  return range;
}

QColor Pixel(const TTargetPainter &painter, int x, int y) { return painter.Image().pixelColor(x, y); }

QColor Q(TColor colour) { return ColorToQColor(colour); }

} // namespace

// ---- Fitting the card to the image --------------------------------------------------------------

struct TFitCase {
  QSize Image;
  double Scale;
  TTargetDisplayAspectRatio Aspect;
  TRect Bitmap;
  TRect Card;
};

void PrintTo(const TFitCase &c, std::ostream *os) { *os << c.Image.width() << "x" << c.Image.height(); }

class TargetFitTest : public ::testing::TestWithParam<TFitCase> {};

TEST_P(TargetFitTest, ScaleAndViewports) {
  const TFitCase &c = GetParam();
  const auto range = MakeRange(200, 200);
  const TTargetPainter painter(*range, c.Image);
  EXPECT_DOUBLE_EQ(painter.DisplayScaleFactor(), c.Scale);
  EXPECT_EQ(painter.GetAspectRatioType(), c.Aspect);
  EXPECT_EQ(painter.BitmapViewport(), c.Bitmap);
  EXPECT_EQ(painter.RangeViewport(), c.Card);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, TargetFitTest,
    ::testing::Values(TFitCase{{400, 400}, 2.0, tdarExact, {0, 0, 400, 400}, {0, 0, 200, 200}},
                      // Wider than the card: fitted to the width, 100 pixels cut at top and bottom.
                      TFitCase{{600, 400}, 3.0, tdarVerticalClipping, {0, 100, 600, 500}, {0, 33, 200, 167}},
                      // Taller than the card: fitted to the height, cut at the sides.
                      TFitCase{{400, 600}, 3.0, tdarHorizontalClipping, {100, 0, 500, 600}, {33, 0, 167, 200}}));

// ---- Pixels and millimetres -------------------------------------------------------------------------

struct TPointCase {
  QSize Image;
  double Zoom;
  TPoint Millimetres;
  TPoint Pixel;
};

void PrintTo(const TPointCase &c, std::ostream *os) {
  *os << c.Image.width() << "x" << c.Image.height() << " zoom " << c.Zoom << " (" << c.Millimetres.X << ", "
      << c.Millimetres.Y << ")";
}

class TargetPointTest : public ::testing::TestWithParam<TPointCase> {};

TEST_P(TargetPointTest, RadialToPixelAndBack) {
  const TPointCase &c = GetParam();
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, c.Image);
  painter.SetZoom(c.Zoom);
  EXPECT_EQ(painter.ScaleRadialPointToDisplay(c.Millimetres), c.Pixel);
  EXPECT_EQ(painter.ScreenToRadialMillimetres(c.Pixel), c.Millimetres);
}

INSTANTIATE_TEST_SUITE_P(Points, TargetPointTest,
                         ::testing::Values(TPointCase{{400, 400}, 1.0, {10, 10}, {220, 180}},
                                           TPointCase{{400, 400}, 2.0, {10, 10}, {240, 160}},
                                           TPointCase{{400, 400}, 1.0, {0, 0}, {200, 200}},
                                           TPointCase{{400, 400}, 1.0, {-100, 100}, {0, 0}},
                                           // The clipped rows are taken off: 30 px up from row 200.
                                           TPointCase{{600, 400}, 1.0, {10, 10}, {330, 170}},
                                           TPointCase{{400, 600}, 1.0, {-10, -20}, {170, 360}}));

TEST(TargetPainter, ElementsScaleWithTheZoom) {
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, {400, 400});
  EXPECT_EQ(painter.ScaleElementToDisplay(10), 20);
  painter.SetZoom(2.5);
  EXPECT_EQ(painter.ScaleElementToDisplay(10), 50);
  EXPECT_DOUBLE_EQ(painter.ScaleElementToDisplay(1.5), 7.5);
  // A zoom that is not positive would make the way back a division by zero: refused.
  painter.SetZoom(0.0);
  painter.SetZoom(-1.0);
  EXPECT_DOUBLE_EQ(painter.Zoom(), 2.5);
}

TEST(TargetPainter, CardWithoutSizeCentresAtOnePixelPerMillimetre) {
  const auto range = MakeRange(-1, -1);
  TTargetPainter painter(*range, {300, 200});
  painter.Shots().AddShot()->SetPosition({10, 10});
  EXPECT_DOUBLE_EQ(painter.RangeXYRatio(), 0.0);
  EXPECT_DOUBLE_EQ(painter.DisplayScaleFactor(), 1.0);
  EXPECT_EQ(painter.ScaleRadialPointToDisplay({10, 10}), (TPoint{160, 90}));
  EXPECT_EQ(painter.ScreenToRadialMillimetres({160, 90}), (TPoint{10, 10}));
}

TEST(TargetPainter, EmptyImageAndMissingRangeDrawNothing) {
  const auto range = MakeRange(200, 200, {{50, cBlack}});
  TTargetPainter painter(*range, {0, 0});
  painter.Shots().AddShot()->SetPosition({1, 1});
  EXPECT_TRUE(painter.Image().isNull());
  painter.SetDimensions({100, 0});
  EXPECT_DOUBLE_EQ(painter.BitmapXYRatio(), 0.0);

  painter.SetDimensions({100, 100});
  painter.SetRange(nullptr);
  EXPECT_EQ(Pixel(painter, 50, 50), Q(cBackground));
  EXPECT_EQ(painter.CalculateViewportAimingMark(), (TPoint{-1, -1}));
  painter.ZoomBullseye();
  EXPECT_DOUBLE_EQ(painter.Zoom(), 1.0);
}

// ---- Zoom to a feature ------------------------------------------------------------------------------

struct TFeatureCase {
  const char *Name;
  std::vector<TRingDef> Rings;
  TPoint AimingMark;
  TPoint Bullseye;
};

void PrintTo(const TFeatureCase &c, std::ostream *os) { *os << c.Name; }

class TargetFeatureTest : public ::testing::TestWithParam<TFeatureCase> {};

TEST_P(TargetFeatureTest, Extents) {
  const TFeatureCase &c = GetParam();
  const auto range = MakeRange(200, 200, c.Rings);
  const TTargetPainter painter(*range, {400, 400});
  EXPECT_EQ(painter.CalculateViewportAimingMark(), c.AimingMark) << c.Name;
  EXPECT_EQ(painter.CalculateViewportBullseye(), c.Bullseye) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Rings, TargetFeatureTest,
    ::testing::Values(
        // Three black rings in a white one: the aiming mark is ring 2. Scores 5 (V), 5, 4, 3: the
        // bullseye is ring 1, the last one scoring as much as the centre.
        TFeatureCase{"black aiming mark",
                     {{10, cBlack, 5, "V"}, {20, cBlack, 5, "5"}, {30, cBlack, 4, "4"}, {40, cWhite, 3, "3"}},
                     {60, 60},
                     {40, 40}},
        // A score that is no multiple of 5 starts the search one ring further out.
        TFeatureCase{"fractional centre",
                     {{5.2, cBlack, 6.5}, {10.6, cBlack, 6}, {15, cWhite, 6.5}, {20, cWhite, 6}},
                     {22, 22},
                     {30, 30}},
        // Three different colours have no aiming mark; equal colours out to the last ring neither.
        TFeatureCase{
            "all colours differ", {{10, cBlack, 5}, {20, cRingRed, 4}, {30, cRingBlue, 3}}, {200, 200}, {20, 20}},
        TFeatureCase{"one colour", {{10, cBlack, 5}, {20, cBlack, 5}, {30, cBlack, 5}}, {200, 200}, {200, 200}},
        TFeatureCase{"no rings", {}, {200, 200}, {200, 200}}),
    [](const auto &testInfo) {
      std::string name = testInfo.param.Name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(TargetPainter, ZoomToFeatureAddsAMarginOfTheCard) {
  const auto range =
      MakeRange(200, 200, {{10, cBlack, 5, "V"}, {20, cBlack, 5, "5"}, {30, cBlack, 4, "4"}, {40, cWhite, 3, "3"}});
  TTargetPainter painter(*range, {400, 400});
  painter.ZoomAimingMark();
  EXPECT_DOUBLE_EQ(painter.Zoom(), 200.0 / 76.0);
  painter.ZoomBullseye();
  EXPECT_DOUBLE_EQ(painter.Zoom(), 200.0 / 56.0);

  // When the feature is the whole card, the zoom goes back to 1.
  range->Rings().Clear();
  painter.SetRange(range.get());
  painter.ZoomAimingMark();
  EXPECT_DOUBLE_EQ(painter.Zoom(), 1.0);
}

// ---- Hit testing --------------------------------------------------------------------------------------

TEST(TargetPainter, HitTestFindsTheTopmostShot) {
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, {400, 400});
  TRawShots &shots = painter.Shots();
  shots.AddShot()->SetPosition({10, 10});
  shots.AddShot()->SetPosition({10, 10});
  shots.AddSighter()->SetPosition({-30, 0});
  TRawShot *miss = shots.AddShot();
  miss->SetIsMiss(true);

  EXPECT_EQ(painter.HitTestByIndex({220, 180}), 1);
  EXPECT_EQ(painter.HitTestByShot({220, 180}), shots.Items(1));
  // The tolerance is half a dot: 400 / 130 pixels.
  EXPECT_EQ(painter.HitTestByIndex({223, 180}), 1);
  EXPECT_EQ(painter.HitTestByIndex({224, 180}), -1);
  EXPECT_EQ(painter.HitTestByShot({300, 300}), nullptr);
  // Shots are found whatever is shown...
  painter.SetPaintOptions(tpoTarget);
  EXPECT_EQ(painter.HitTestByIndex({140, 200}), 2);
  // ...but a miss at the centre is never drawn, so it cannot be under the mouse.
  EXPECT_EQ(painter.HitTestByIndex({200, 200}), -1);
}

// ---- Drawing ------------------------------------------------------------------------------------------

TEST(TargetPainter, RingsAreFilledOutermostFirst) {
  // Radii 20 and 50 mm are 40 and 100 pixels.
  const auto range = MakeRange(200, 200, {{20, cRingRed}, {50, cRingBlue}});
  TTargetPainter painter(*range, {400, 400});
  painter.SetPaintOptions(tpoTarget);
  EXPECT_EQ(Pixel(painter, 200 + 37, 200), Q(cRingRed));
  EXPECT_EQ(Pixel(painter, 200, 200 - 37), Q(cRingRed));
  EXPECT_EQ(Pixel(painter, 200 + 43, 200), Q(cRingBlue));
  EXPECT_EQ(Pixel(painter, 200 - 97, 200), Q(cRingBlue));
  EXPECT_EQ(Pixel(painter, 200, 200 + 97), Q(cRingBlue));
  // Outside the rings the background shows; it follows BackgroundColour.
  EXPECT_EQ(Pixel(painter, 200 + 103, 200), Q(cBackground));
  EXPECT_EQ(Pixel(painter, 5, 5), Q(cBackground));
}

TEST(TargetPainter, RingsAreCentredOnTheCrosshair) {
  const auto range = MakeRange(200, 200, {{50, cRingBlue}});
  TTargetPainter painter(*range, {401, 401});
  painter.SetPaintOptions(tpoTarget | tpoCrosshair);
  const QImage &image = painter.Image();
  // The crosshair is column 200 and row 200; the ring's edge lies as far to the left as to the
  // right of it, and as far up as down.
  EXPECT_EQ(image.pixelColor(200, 10), Q(RGBToColor(0, 143, 0)));
  EXPECT_EQ(image.pixelColor(10, 200), Q(RGBToColor(0, 143, 0)));
  for (int d = 95; d <= 105; ++d) {
    EXPECT_EQ(image.pixelColor(200 - d, 150), image.pixelColor(200 + d, 150)) << d;
    EXPECT_EQ(image.pixelColor(150, 200 - d), image.pixelColor(150, 200 + d)) << d;
  }
}

TEST(TargetPainter, GridLinesAreCutThroughTheRingsFromTheCentre) {
  // 100 yards: one true minute is 27 mm, 54 pixels at 2 px/mm; half-minute lines every 27 pixels.
  // Row 160 is no grid row for any of the spacings below.
  const auto range = MakeRange(200, 200, {{90, cRingBlue}});
  TTargetPainter painter(*range, {400, 400});
  painter.SetPaintOptions(tpoTarget | tpoGrid);
  for (const int offset : {0, 27, -27, 54, 81})
    EXPECT_EQ(Pixel(painter, 200 + offset, 160), Q(cBackground)) << offset;
  EXPECT_EQ(Pixel(painter, 200 + 13, 160), Q(cRingBlue));
  EXPECT_EQ(Pixel(painter, 150, 200 + 27), Q(cBackground));

  painter.SetGridSetting(tgoMinute);
  EXPECT_EQ(Pixel(painter, 200 + 27, 160), Q(cRingBlue));
  EXPECT_EQ(Pixel(painter, 200 + 54, 160), Q(cBackground));

  // The conventional minute is 25 mm: lines every 50 pixels.
  painter.SetMoAConvention(mmConventionalMinutes);
  EXPECT_EQ(Pixel(painter, 200 + 50, 160), Q(cBackground));
  EXPECT_EQ(Pixel(painter, 200 + 54, 160), Q(cRingBlue));
}

TEST(TargetPainter, NoGridWhenTheSpacingRoundsToNothing) {
  // A 1000 mm card in 40 pixels: a 27 mm minute is a pixel, half a minute rounds to 0 (halves to
  // even). An unset distance has no minutes at all.
  for (const double distance : {91440.183, -1.0}) {
    const auto range = MakeRange(1000, 1000, {{450, cRingBlue}}, distance);
    TTargetPainter painter(*range, {40, 40});
    painter.SetPaintOptions(tpoTarget | tpoGrid);
    for (int x = 12; x < 28; ++x)
      EXPECT_EQ(Pixel(painter, x, 20), Q(cRingBlue)) << distance << " " << x;
  }
}

TEST(TargetPainter, ShotsAreColouredByKindOrByIndex) {
  const auto range = MakeRange(200, 200, {{90, cWhite}});
  TTargetPainter painter(*range, {400, 400});
  painter.SetShotColours(TestColours());
  TRawShots &shots = painter.Shots();
  shots.BeginUpdate();
  shots.AddSighter()->SetPosition({-50, 50}); // 0: sighter
  shots.AddShot()->SetPosition({50, 50});     // 1: scored
  TRawShot *converted = shots.AddShot();      // 2: converted sighter
  converted->SetPosition({50, -50});
  converted->Number().SetIsConvertedSighter(true);
  TRawShot *cross = shots.AddShot(); // 3: a miss off the card's centre
  cross->SetPosition({-50, -50});
  cross->SetIsMiss(true);
  TRawShot *miss = shots.AddShot(); // 4: a miss at the centre has no position
  miss->SetIsMiss(true);
  shots.EndUpdate();

  const TPoint pixels[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  // By kind: sighter 3, scored 0, converted sighter 7, miss 1.
  const int byKind[] = {3, 0, 7, 1};
  painter.SetPaintOptions(tpoTarget | tpoShots | tpoSighters);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Pixel(painter, pixels[i].X, pixels[i].Y), Q(TestColours()[byKind[i]])) << i;
  EXPECT_EQ(Pixel(painter, 200, 200), Q(cWhite));

  painter.SetPaintOptions(tpoTarget | tpoShots | tpoSighters | tpoColouredShots);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Pixel(painter, pixels[i].X, pixels[i].Y), Q(TestColours()[i])) << i;
  EXPECT_EQ(Pixel(painter, 200, 200), Q(cWhite));

  // The kinds not asked for are left out.
  painter.SetPaintOptions(tpoTarget | tpoShots);
  EXPECT_EQ(Pixel(painter, 100, 100), Q(cWhite));
  EXPECT_EQ(Pixel(painter, 300, 100), Q(TestColours()[0]));
  painter.SetPaintOptions(tpoTarget | tpoSighters);
  EXPECT_EQ(Pixel(painter, 100, 100), Q(TestColours()[3]));
  EXPECT_EQ(Pixel(painter, 300, 100), Q(cWhite));
}

TEST(TargetPainter, ShotColoursWrapRound) {
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, {40, 40});
  painter.SetShotColours({cBlack, cWhite, cRingRed});
  EXPECT_EQ(painter.ShotColour(4), cWhite);
  EXPECT_EQ(painter.ShotColour(-1), cRingRed);
  // An empty list brings back the defaults: the base colours when there are no settings.
  painter.SetShotColours({});
  ASSERT_EQ(painter.ShotColours().size(), 22u);
  EXPECT_EQ(painter.ShotColour(0), RGBToColor(192, 0, 0));
  EXPECT_EQ(painter.ShotColour(22 + 3), RGBToColor(0, 112, 192));
}

TEST(TargetPainter, DotsAreCentredAndLettersDrawnOnTheirPoint) {
  const auto range = MakeRange(200, 200, {{90, cWhite}});
  TTargetPainter painter(*range, {650, 650}); // dots 10 pixels wide
  painter.SetPaintOptions(tpoTarget | tpoShots);
  painter.SetShotColours({cRingRed});
  painter.Shots().AddShot()->SetPosition({0, 0});
  const QImage &dots = painter.Image();
  EXPECT_EQ(dots.pixelColor(325, 325), Q(cRingRed));
  for (const int d : {3, 4}) {
    EXPECT_EQ(dots.pixelColor(325 - d, 325), Q(cRingRed)) << d;
    EXPECT_EQ(dots.pixelColor(325 + d, 325), Q(cRingRed)) << d;
    EXPECT_EQ(dots.pixelColor(325, 325 - d), Q(cRingRed)) << d;
    EXPECT_EQ(dots.pixelColor(325, 325 + d), Q(cRingRed)) << d;
  }
  EXPECT_EQ(dots.pixelColor(325 + 6, 325), Q(cWhite));

  // A label's ink lies round its point, not below or beside it.
  painter.SetPaintOptions(tpoTarget | tpoShots | tpoShotsAsLetters);
  const QImage &letters = painter.Image();
  int left = 650, right = -1, top = 650, bottom = -1;
  for (int y = 300; y < 350; ++y)
    for (int x = 300; x < 350; ++x)
      if (letters.pixelColor(x, y) != Q(cWhite)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  EXPECT_NEAR((left + right) / 2.0, 325.0, 1.5);
  EXPECT_NEAR((top + bottom) / 2.0, 325.0, 1.5);
  EXPECT_GE(bottom - top, 6); // a 12-pixel font
}

TEST(TargetPainter, CoverCircleFollowsItsSetting) {
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, {400, 400});
  painter.SetShotColours({cBlack});
  TRawShots &shots = painter.Shots();
  shots.BeginUpdate();
  shots.AddShot()->SetPosition({30, 0});     // pixel (260, 200)
  shots.AddShot()->SetPosition({70, 0});     // pixel (340, 200)
  shots.AddSighter()->SetPosition({70, 70}); // pixel (340, 60)
  shots.EndUpdate();
  const auto tinted = [&](int x, int y) {
    const QColor c = Pixel(painter, x, y);
    return c.blue() > c.red() + 40;
  };

  // Paint options decide: the scored shots only when the sighters are not shown, a circle of
  // 20 mm round (50, 0).
  painter.SetPaintOptions(tpoShots | tpoCoverCircle);
  EXPECT_TRUE(tinted(300, 200));
  EXPECT_FALSE(tinted(300, 260));
  EXPECT_FALSE(tinted(340, 130));
  EXPECT_EQ(Pixel(painter, 300, 160), Q(RGBToColor(0, 0, 255))); // the outline
  // Sighters and shots: the circle grows to take in the sighter.
  painter.SetPaintOptions(tpoShots | tpoSighters | tpoCoverCircle);
  EXPECT_TRUE(tinted(300, 200));
  EXPECT_TRUE(tinted(340, 130));
  painter.SetCoverCircleSetting(ccoSightersOnly);
  EXPECT_FALSE(tinted(300, 200));
  painter.SetCoverCircleSetting(ccoShotsOnly);
  EXPECT_TRUE(tinted(300, 200));
  EXPECT_FALSE(tinted(340, 130));

  // A miss at the centre is not drawn and does not stretch the circle towards the centre.
  painter.SetCoverCircleSetting(ccoUsePaintOptions);
  painter.SetPaintOptions(tpoShots | tpoCoverCircle);
  shots.AddShot()->SetIsMiss(true);
  EXPECT_TRUE(tinted(300, 200));
  EXPECT_FALSE(tinted(250, 200));
  // Without shots there is no circle.
  shots.Clear();
  EXPECT_FALSE(tinted(300, 200));
}

TEST(TargetPainter, CrosshairBorderAndProducerLine) {
  const auto range = MakeRange(200, 200);
  TTargetPainter painter(*range, {400, 400});
  const QColor green = Q(RGBToColor(0, 143, 0));
  painter.SetPaintOptions(tpoBorder);
  // A dotted outline through the card's outermost columns and rows.
  const auto dots = [&](int x0, int y0, int dx, int dy) {
    int count = 0;
    for (int i = 0; i < 400; ++i)
      count += Pixel(painter, x0 + i * dx, y0 + i * dy) == green ? 1 : 0;
    return count;
  };
  EXPECT_NEAR(dots(0, 0, 1, 0), 200, 2);
  EXPECT_NEAR(dots(0, 399, 1, 0), 200, 2);
  EXPECT_NEAR(dots(0, 0, 0, 1), 200, 2);
  EXPECT_NEAR(dots(399, 0, 0, 1), 200, 2);
  EXPECT_EQ(dots(1, 1, 1, 0), 0);

  painter.SetPaintOptions(tpoProducerText);
  // The line sits at the bottom left on a lighter box, in firebrick.
  EXPECT_GT(Pixel(painter, 2, 396).lightness(), Q(cBackground).lightness());
  EXPECT_EQ(Pixel(painter, 2, 370), Q(cBackground));
  bool ink = false;
  for (int y = 381; y < 395; ++y)
    for (int x = 5; x < 60; ++x) {
      const QColor c = Pixel(painter, x, y);
      ink = ink || (c.red() > c.green() + 60 && c.red() > c.blue() + 60);
    }
  EXPECT_TRUE(ink);
}

// ---- Redrawing ----------------------------------------------------------------------------------------

TEST(TargetPainter, ChangesRedrawOnceInABatch) {
  const auto range = MakeRange(200, 200, {{50, cRingBlue}});
  TTargetPainter painter(*range, {100, 100});
  int drawings = 0;
  const TConnection drawn = painter.OnDrawn().Connect([&] { ++drawings; });

  painter.BeginUpdate();
  painter.SetPaintOptions(tpoTarget | tpoGrid);
  painter.SetBackgroundColour(cWhite);
  painter.SetZoom(2.0);
  painter.Shots().AddShot();
  painter.BeginUpdate();
  painter.SetDimensions({120, 80});
  painter.EndUpdate();
  EXPECT_EQ(drawings, 0);
  painter.EndUpdate();
  EXPECT_EQ(drawings, 1);
  EXPECT_EQ(painter.Image().size(), QSize(120, 80));
  EXPECT_EQ(Pixel(painter, 0, 0), Q(cWhite));

  // Storing the same values changes nothing; ForceUpdate draws regardless; every change draws.
  painter.SetPaintOptions(tpoTarget | tpoGrid);
  painter.SetZoom(2.0);
  painter.SetDimensions({120, 80});
  EXPECT_EQ(drawings, 1);
  painter.ForceUpdate();
  EXPECT_EQ(drawings, 2);
  painter.Shots().Items(0)->SetPosition({5, 5});
  painter.SetGridSetting(tgoMinute);
  EXPECT_EQ(drawings, 4);
  // A batch without changes owes nothing; an unmatched EndUpdate is ignored.
  painter.BeginUpdate();
  painter.EndUpdate();
  painter.EndUpdate();
  EXPECT_EQ(drawings, 4);
}

TEST(TargetPainter, CopiesItsRangeAndShotsUntilGivenOthers) {
  auto range = MakeRange(200, 200, {{50, cRingBlue}});
  TRawShots shots;
  shots.AddShot()->SetPosition({25, 0});
  TTargetPainter painter(*range, {400, 400}, shots);
  painter.SetPaintOptions(tpoTarget | tpoShots);
  painter.SetShotColours({cBlack});
  EXPECT_EQ(painter.Shots().Count(), 1);
  EXPECT_EQ(Pixel(painter, 250, 200), Q(cBlack));

  // The copies do not follow the originals...
  range->Rings()[0]->SetRingColour(cRingRed);
  shots.Items(0)->SetPosition({-25, 0});
  painter.ForceUpdate();
  EXPECT_EQ(Pixel(painter, 250, 200), Q(cBlack));
  EXPECT_EQ(Pixel(painter, 200, 160), Q(cRingBlue));
  // ...until handed over.
  painter.SetRange(range.get());
  painter.SetShots(shots);
  EXPECT_EQ(Pixel(painter, 200, 160), Q(cRingRed));
  EXPECT_EQ(Pixel(painter, 150, 200), Q(cBlack));
  EXPECT_EQ(Pixel(painter, 250, 200), Q(cRingRed));
  painter.SetShots(painter.Shots());
  EXPECT_EQ(painter.Shots().Count(), 1);
}

TEST(TargetPainter, PaintToCopiesTheImage) {
  const auto range = MakeRange(200, 200, {{50, cRingBlue}});
  const TTargetPainter painter(*range, {400, 400});
  QImage whole(400, 400, QImage::Format_RGB32);
  painter.PaintTo(whole);
  EXPECT_EQ(whole, painter.Image());

  QImage part(400, 400, QImage::Format_RGB32);
  part.fill(Qt::black);
  painter.PaintTo(part, QRect(150, 150, 100, 100));
  EXPECT_EQ(part.pixelColor(190, 190), Q(cRingBlue));
  EXPECT_EQ(part.pixelColor(10, 10), QColor(Qt::black));

  QImage moved(100, 100, QImage::Format_RGB32);
  painter.PaintTo(moved, QRect(150, 150, 100, 100), QPoint(0, 0));
  EXPECT_EQ(moved, painter.Image().copy(150, 150, 100, 100));
}
