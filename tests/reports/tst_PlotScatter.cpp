#include "reports/uPlotScatter.h"

#include "support/TestSupport.h"

#include "foundation/uErrors.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "reports/uPlotSelection.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

double Yards(double yards) { return YardsToMetres(yards) * 1000.0; }

std::unique_ptr<TRange> MakeRange(double distanceMm) {
  auto range = std::make_unique<TRange>();
  range->SetName(QStringLiteral("Range"));
  range->SetDistance(distanceMm);
  range->SetWidth(1000);
  range->SetHeight(1000);
  TRangeRing *ring = range->Rings().Add();
  ring->SetRadius(100);
  ring->Score() = TRingScore(QStringLiteral("5"), 5, 0);
  return range;
}

struct TShotDef {
  TPoint Position;
  double Windage = 0;
  bool Sighter = false;
};

// Records joined from entities the test owns.
class TRecords {
public:
  TShootRecord *Add(const TRange &range, std::initializer_list<TShotDef> shots, int sighters = 2, int scored = 10) {
    auto form = std::make_unique<TShootForm>();
    form->SetSighters(sighters);
    form->SetShots(scored);
    auto details = std::make_unique<TShootDetails>();
    for (const TShotDef &def : shots) {
      TRawShot *shot = def.Sighter ? details->Shots().AddSighter() : details->Shots().AddShot();
      shot->SetPosition(def.Position);
      shot->SetSights({def.Windage, 0});
    }
    auto record = std::make_unique<TShootRecord>();
    record->SetForm(form.get());
    record->SetRange(const_cast<TRange *>(&range));
    record->SetDetails(details.get());
    FForms.push_back(std::move(form));
    FDetails.push_back(std::move(details));
    FRecords.push_back(std::move(record));
    return FRecords.back().get();
  }
  std::vector<TShootRecord *> All() const {
    std::vector<TShootRecord *> all;
    for (const auto &record : FRecords)
      all.push_back(record.get());
    return all;
  }

private:
  std::vector<std::unique_ptr<TShootForm>> FForms;
  std::vector<std::unique_ptr<TShootDetails>> FDetails;
  std::vector<std::unique_ptr<TShootRecord>> FRecords;
};

std::vector<TPoint> Plotted(const TScatterPlot &plot) {
  std::vector<TPoint> points;
  for (int i = 0; i < plot.Painter().Shots().Count(); ++i)
    points.push_back(plot.Painter().Shots()[i]->Position());
  return points;
}

std::unique_ptr<TRange> Medium() { return MakeGenericPlotRange(GenericMediumName, 300000, mmTrueMinutes); }

} // namespace

TEST(PlotScatter, GenericRangesHaveHalfMinuteRingsWithinTheCard) {
  const auto ranges = MakeGenericPlotRanges(mmTrueMinutes);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0]->Name(), GenericWideShotName);
  EXPECT_EQ(ranges[1]->Name(), GenericMediumName);
  EXPECT_EQ(ranges[2]->Name(), GenericCloseUpName);
  // 300 m: a true minute is 87 mm, so a ring every 43 mm up to 473 mm.
  const TRange &medium = *ranges[1];
  EXPECT_EQ(medium.Width(), 1000);
  ASSERT_EQ(medium.Rings().Count(), 11);
  EXPECT_EQ(medium.Rings()[0]->Radius(), 43);
  EXPECT_EQ(medium.Rings()[10]->Radius(), 473);
  for (int i = 0; i < medium.Rings().Count(); ++i) {
    const TRangeRing &ring = *medium.Rings()[i];
    const bool outer = ring.Radius() > 333;
    EXPECT_EQ(ring.RingColour(), outer ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0)) << i;
    EXPECT_EQ(ring.BorderColour(), outer ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255)) << i;
    EXPECT_EQ(ring.Score().MajorVal(), i <= 1 ? 10 : 0) << i;
  }
}

// A minute is a minute at every distance: one minute right at 300 and at 600 yards lands at one
// minute of the plot range's distance (87 mm at 300 m), not at the card's millimetres.
TEST(PlotScatter, ShotsArePlacedByAngleNotByMillimetres) {
  const auto at300 = MakeRange(Yards(300)); // a true minute is 80 mm
  const auto at600 = MakeRange(Yards(600)); // 160 mm
  const auto at1000 = MakeRange(Yards(1000));
  const int minute1000 = GetMinuteGridWidth(*at1000, mmTrueMinutes);
  TRecords records;
  records.Add(*at300, {{{80, 0}}});
  records.Add(*at600, {{{160, -160}}});
  records.Add(*at1000, {{{-minute1000 * 2, 0}}});

  TScatterPlot plot(*Medium(), QSize(400, 400));
  TScatterOptions options;
  options.PositionType = pptFallOfShot;
  plot.SetOptions(options);
  plot.Plot(records.All());
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{87, 0}, {87, -87}, {-174, 0}}));
  // Same angle, same pixel.
  EXPECT_EQ(plot.Painter().ScaleRadialPointToDisplay({87, 0}).X, 200 + 35);
  EXPECT_EQ(plot.StatusText(), QStringLiteral("3 records, 3 shots"));

  // On a range twice as far the same angles are twice the millimetres.
  plot.SetPlotRange(*MakeGenericPlotRange(GenericCloseUpName, 600000, mmTrueMinutes));
  plot.Plot(records.All());
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{175, 0}, {175, -175}, {-350, 0}}));
}

TEST(PlotScatter, CorrectedMeanDeviationIsTheOffsetFromEachCardsOwnMean) {
  const auto at300 = MakeRange(Yards(300));
  TRecords records;
  // Mean at (1, 0) minutes; the sights correct nothing.
  records.Add(*at300, {{{40, 0}}, {{120, 0}}});
  TScatterPlot plot(*Medium(), QSize(400, 400));
  plot.Plot(records.All());
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{-44, 0}, {44, 0}}));
}

// Wind analysis folds x towards the side the windage was set to; halves and signs follow the sights.
TEST(PlotScatter, WindAnalysisFoldsUpwindToTheChosenSide) {
  struct TCase {
    int X;
    double Windage;
    bool UpwindLeft;
    int Expected;
  };
  const TCase cases[] = {
      {-40, -1, false, 40}, // 1L, shot left: upwind, drawn right
      {-40, -1, true, -40}, // ... and left with upwind on the left
      {-40, 1, false, -40}, // 1R, shot left: downwind
      {-40, 1, true, 40},   //
      {40, -1, false, -40}, // 1L, shot right: downwind
      {40, 1, false, 40},   // 1R, shot right: upwind
      {-40, 0, false, -40}, // no windage: left as it is
      {-40, 0, true, -40},  //
      {0, -1, false, 0},    // nothing to fold
      {0, -1, true, 0},     //
  };
  for (const TCase &c : cases)
    EXPECT_EQ(FoldWindage(c.X, c.Windage, c.UpwindLeft), c.Expected) << c.X << " " << c.Windage << " " << c.UpwindLeft;

  // Through the plot: 40 mm left at 300 m on the 300 m plot range, fired with 1L.
  const auto at300m = MakeRange(300000);
  TRecords records;
  records.Add(*at300m, {{{-40, 0}, -1}});
  TScatterPlot plot(*Medium(), QSize(400, 400));
  TScatterOptions options;
  options.PositionType = pptFallOfShot;
  options.WindAnalysis = true;
  plot.SetOptions(options);
  plot.Plot(records.All());
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{40, 0}}));
  options.UpwindLeft = true;
  plot.SetOptions(options);
  plot.Plot(records.All());
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{-40, 0}}));
}

TEST(PlotScatter, ZeroWindageShotsAreHiddenOnlyWithWindAnalysis) {
  const auto at300m = MakeRange(300000);
  TRecords records;
  records.Add(*at300m, {{{-40, 0}, 0}, {{10, 0}, 0.5}});
  TScatterPlot plot(*Medium(), QSize(200, 200));
  TScatterOptions options;
  options.HideZeroWindage = true;
  plot.SetOptions(options);
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 2);
  options.WindAnalysis = true;
  plot.SetOptions(options);
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 1);
  EXPECT_EQ(plot.StatusText(), QStringLiteral("1 record, 1 shots"));
}

TEST(PlotScatter, SightersCountOnlyWhenShown) {
  const auto at300m = MakeRange(300000);
  TRecords records;
  records.Add(*at300m, {{{0, 0}, 0, true}, {{10, 0}}, {{20, 0}}});
  TScatterPlot plot(*Medium(), QSize(200, 200));
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 2);
  TScatterOptions options;
  options.Sighters = true;
  plot.SetOptions(options);
  EXPECT_EQ(plot.ShotCount(), 3);
}

// A card whose range has no distance has no minute: its shots are left out instead of being
// placed by a division by zero.
TEST(PlotScatter, CardsWithoutADistanceAreLeftOut) {
  const TRange noDistance;
  const auto at300m = MakeRange(300000);
  TRecords records;
  records.Add(noDistance, {{{40, 0}}});
  records.Add(*at300m, {{{40, 0}}});
  TScatterPlot plot(*Medium(), QSize(200, 200));
  plot.Plot(records.All());
  EXPECT_EQ(plot.RecordCount(), 2);
  EXPECT_EQ(plot.ShotCount(), 1);
}

TEST(PlotShotSelection, ByNumberAndBySequence) {
  const auto at300m = MakeRange(300000);
  TRecords records;
  // Sighters A, B; shots 1, 2, 3 - and a card of a longer form with one more sighter.
  records.Add(*at300m, {{{1, 0}, 0, true}, {{2, 0}, 0, true}, {{3, 0}}, {{4, 0}}, {{5, 0}}}, 2, 3);
  records.Add(*at300m, {{{6, 0}, 0, true}, {{7, 0}, 0, true}, {{8, 0}, 0, true}, {{9, 0}}, {{10, 0}}}, 2, 3);

  TPlotShotSelection selection;
  selection.UpdateMaxima(2, 3);
  selection.SetSelectionType(pstNumber);
  ASSERT_EQ(selection.Count(), 5);
  EXPECT_EQ(selection.Lines()[0].Text(), QStringLiteral("Sighter No.:\tA"));
  EXPECT_EQ(selection.Lines()[2].Text(), QStringLiteral("Scored No.:\t1"));
  selection.SetSelected(0, true); // A
  selection.SetSelected(3, true); // 2

  TScatterPlot plot(*Medium(), QSize(200, 200));
  TScatterOptions options;
  options.Sighters = true;
  options.PositionType = pptFallOfShot;
  plot.SetOptions(options);
  plot.SetSelection(&selection);
  plot.Plot(records.All());
  // Each card's first sighter and second scored shot; sighter C has no line of its own.
  EXPECT_EQ(Plotted(plot), (std::vector<TPoint>{{1, 0}, {4, 0}, {6, 0}, {10, 0}}));

  selection.SetSelectionType(pstSequence);
  ASSERT_EQ(selection.Count(), 5);
  EXPECT_EQ(selection.Lines()[4].Text(), QStringLiteral("Shot No.:\t5"));
  EXPECT_FALSE(selection.AnySelected());
  selection.SelectAll();
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 10);
  // A card with more shots than the largest form: the shots past the list are not included.
  records.Add(*at300m, {{{11, 0}}, {{12, 0}}, {{13, 0}}, {{14, 0}}, {{15, 0}}, {{16, 0}}}, 0, 6);
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 15);

  // The list only grows.
  selection.UpdateMaxima(1, 1);
  EXPECT_EQ(selection.MaxSighters(), 2);
  EXPECT_EQ(selection.MaxShots(), 3);
  selection.SetSelectionType(pstAll);
  EXPECT_EQ(selection.Count(), 0);
  plot.Plot(records.All());
  EXPECT_EQ(plot.ShotCount(), 16);
}

TEST(PlotScatter, PicturesAreWrittenInEveryFormatAtThePlotsSize) {
  const auto at300m = MakeRange(300000);
  TRecords records;
  records.Add(*at300m, {{{-40, 0}, -1}, {{40, 30}, 1}});
  TScatterPlot plot(*Medium(), QSize(320, 240));
  TScatterOptions options;
  options.WindAnalysis = true;
  plot.SetOptions(options);
  plot.Plot(records.All());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char *name : {"plot.bmp", "plot.jpg", "plot.PNG"}) {
    const QString file = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(SavePlotPicture(plot, file)) << name;
    const QImage image(file);
    EXPECT_EQ(image.size(), QSize(320, 240)) << name;
  }
  const QImage png(dir.filePath(QStringLiteral("plot.PNG")));
  EXPECT_EQ(png.pixelColor(0, 0), plot.Picture().pixelColor(0, 0));

  const QString svg = dir.filePath(QStringLiteral("plot.svg"));
  ASSERT_TRUE(SavePlotPicture(plot, svg));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 320, 240));

  const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
  ASSERT_TRUE(SavePlotPicture(plot, pdf));
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdfFile.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // 320 x 240 pixels at 96 dots per inch are 240 x 180 points.
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
  ASSERT_TRUE(match.hasMatch());
  EXPECT_NEAR(match.captured(1).toDouble(), 240, 0.5);
  EXPECT_NEAR(match.captured(2).toDouble(), 180, 0.5);

  const QString gif = dir.filePath(QStringLiteral("plot.gif"));
  EXPECT_FALSE(SavePlotPicture(plot, gif));
  EXPECT_FALSE(QFile::exists(gif));

  EXPECT_THROW(SavePlotPicture(plot, dir.filePath(QStringLiteral("missing/plot.png"))), EVantoroError);
}
