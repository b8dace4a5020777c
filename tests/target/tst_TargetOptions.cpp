// The record windows' shared display choices, the graphs beside the target, the minute-of-angle
// explorer and the record statistics dialog, driven offscreen.

#include "target/TargetFixture.h"

#include "reports/uRecordAdvStat.h"
#include "target/uMOAExplorer.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace TargetTest {
namespace {

// Each test starts from known TTarget settings: grid value 2 (the minute grid, as the first test
// checks), shots as numbers, sight-corrected plotting on and both graphs shown.
class TargetOptions : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    settings.WriteInteger(QStringLiteral("General"), QStringLiteral("Grid"), 2);
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("ShotAsLetters"), false);
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("PlotSightCorrected"), true);
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    settings.WriteBool(res, QStringLiteral("LeftGraph"), true);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), true);
  }
  void TearDown() override {
    // The explorer is one shared window, so it is freed here to keep one test's explorer out of
    // the next test.
    TMOAExplorer::FreeMOAExplorer();
    TTargetTestBase::TearDown();
  }
  // Returns the first category axis in that orientation, or null when the chart has none.
  static QCategoryAxis *ValueAxis(QChartView *view, Qt::Orientation orientation) {
    for (QAbstractAxis *axis : view->chart()->axes(orientation))
      if (auto *category = qobject_cast<QCategoryAxis *>(axis))
        return category;
    return nullptr;
  }
};

// Two windows share one form, and a grid change made in one window must reach the other and become
// the default for any window opened later.
TEST_F(TargetOptions, GridChoiceReachesOpenAndLaterWindows) {
  const QString form = AddForm(0, 10);
  TTarget *first = Open(AddRecord(form));
  TTarget *second = Open(AddRecord(form));
  // Checks the grid that SetUp chose before changing it, so the later checks really show a change.
  ASSERT_TRUE(second->Action(QStringLiteral("mniGridMinute"))->isChecked());
  first->Action(QStringLiteral("mniGridNone"))->trigger();
  for (TTarget *window : {first, second}) {
    EXPECT_TRUE(window->Action(QStringLiteral("mniGridNone"))->isChecked());
    EXPECT_FALSE(window->FormPainter()->PaintOptions() & tpoGrid);
  }
  // A window opened after the change must read the stored choice, not the value that SetUp wrote.
  TTarget *later = Open(AddRecord(form));
  EXPECT_TRUE(later->Action(QStringLiteral("mniGridNone"))->isChecked());
  EXPECT_FALSE(later->FormPainter()->PaintOptions() & tpoGrid);
}

TEST_F(TargetOptions, LettersRepaintBothWindows) {
  const QString form = AddForm(0, 10);
  TTarget *first = Open(AddRecord(form, {{0, 0}, {30, 40}}));
  TTarget *second = Open(AddRecord(form, {{10, 10}}));
  // Letters are switched on in one window only, so the second window can only follow through the
  // shared setting.
  first->Action(QStringLiteral("mniShotsAsLetters"))->trigger();
  for (TTarget *window : {first, second}) {
    EXPECT_TRUE(window->Action(QStringLiteral("mniShotsAsLetters"))->isChecked());
    EXPECT_TRUE(window->FormPainter()->PaintOptions() & tpoShotsAsLetters);
  }
}

TEST_F(TargetOptions, MaximisedIsStoredWithThePreviousSizeKept) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  window->resize(820, 640);
  QApplication::processEvents();
  // Stores the 820 x 640 size while the window is still normal; closing it maximised must keep
  // those numbers.
  window->SaveStateData();
  window->showMaximized();
  QApplication::processEvents();
  window->close();
  QApplication::processEvents();
  TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
  const QString res = ProgramSettings().Constants().SettingsSections().Res();
  EXPECT_TRUE(settings.ReadBool(res, QStringLiteral("Target-Maximised"), false));
  EXPECT_EQ(settings.ReadInteger(res, QStringLiteral("Target-Width"), 0), 820);
  EXPECT_EQ(settings.ReadInteger(res, QStringLiteral("Target-Height"), 0), 640);
  // Clears the flag so that later windows in this process do not open maximised.
  settings.WriteBool(res, QStringLiteral("Target-Maximised"), false);
}

TEST_F(TargetOptions, ZoomHalvesTheValueAxesAndCorrectedShiftsByTheMean) {
  // Shots high and right, with eight minutes of elevation on the sights (a long-range setting), so
  // the corrected fall lies well below the fall of shot.
  TTarget *window = Open(AddRecord(AddForm(0, 5), {{50, 80, 8}, {70, 60, 8}, {60, 100, 8}}));
  // Zoom 100 gives a known scale that ZoomTo(2) halves. For example, a wind span of 10 at zoom one
  // must become 5.
  window->Action(QStringLiteral("mniZoom100"))->trigger();
  const TTargetGraphData atOne = window->GraphData();
  window->ZoomTo(2);
  const TTargetGraphData atTwo = window->GraphData();
  const TRealPoint mean = window->GetRecord()->Shots().AdjustedGroupMean().Adjustment();
  // With a zero mean the centring checks below would pass whatever the axes showed.
  ASSERT_NE(mean.X, 0.0);
  EXPECT_NEAR(atTwo.WindMax - atTwo.WindMin, (atOne.WindMax - atOne.WindMin) / 2, 1e-9);
  EXPECT_NEAR(atTwo.ElevationMax - atTwo.ElevationMin, (atOne.ElevationMax - atOne.ElevationMin) / 2, 1e-9);
  // At zoom two the axes centre on the group's adjusted mean, not on the aiming mark.
  EXPECT_NEAR((atTwo.WindMin + atTwo.WindMax) / 2, mean.X, 1e-9);
  EXPECT_NEAR((atTwo.ElevationMin + atTwo.ElevationMax) / 2, mean.Y, 1e-9);
  // So the corrected line lies on the graphs, the sights on the card notwithstanding.
  for (const QPointF &point : atOne.ElevationCorrected)
    if (point.x() > 0) {
      EXPECT_GE(point.y(), atOne.ElevationMin);
      EXPECT_LE(point.y(), atOne.ElevationMax);
    }
  for (const QPointF &point : atOne.WindCorrected)
    if (point.y() > 0) {
      EXPECT_GE(point.x(), atOne.WindMin);
      EXPECT_LE(point.x(), atOne.WindMax);
    }
  // The charts show the same ranges, and three shots after the starting point.
  QCategoryAxis *wind = ValueAxis(window->WindGraph(), Qt::Horizontal);
  ASSERT_NE(wind, nullptr);
  EXPECT_NEAR(wind->min(), atTwo.WindMin, 1e-9);
  EXPECT_NEAR(wind->max(), atTwo.WindMax, 1e-9);
  // Four points: the starting point plus the three shots.
  EXPECT_EQ(atTwo.WindFall.size(), 4u);
  // Without the corrected series the axes centre on the aiming mark.
  window->Action(QStringLiteral("mniPlotCorrectedShot"))->trigger();
  // With corrected plotting off, the wind axis is symmetric about zero.
  EXPECT_NEAR(window->GraphData().WindMin, -window->GraphData().WindMax, 1e-9);
  // Switches corrected plotting back on, as SetUp set it.
  window->Action(QStringLiteral("mniPlotCorrectedShot"))->trigger();
}

TEST_F(TargetOptions, ExplorerListsRingsInnermostFirstAndReopensWhereItWas) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  ASSERT_TRUE(TMOAExplorer::IsMOAExplorer());
  TMOAExplorer *explorer = TMOAExplorer::MOAExplorer();
  QTableWidget *grid = explorer->findChild<QTableWidget *>(QStringLiteral("sgMOAList"));
  // Rows are numbered from 1, and their angles must rise strictly, so the innermost ring comes
  // first.
  ASSERT_EQ(grid->rowCount(), 5);
  // Starts below any angle, so the first row passes the rising check.
  double previous = -1;
  for (int row = 0; row < grid->rowCount(); ++row) {
    EXPECT_EQ(grid->item(row, 0)->text(), QString::number(row + 1));
    const double angle = grid->item(row, 1)->text().toDouble();
    EXPECT_GT(angle, previous);
    previous = angle;
  }
  EXPECT_EQ(explorer->RangeList()->currentText(), QStringLiteral("Test 300"));
  explorer->move(310, 220);
  const QPoint where = explorer->pos();
  // Triggering the action a second time closes the explorer; processEvents lets the close finish
  // before the check.
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(TMOAExplorer::IsMOAExplorer());
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  ASSERT_TRUE(TMOAExplorer::IsMOAExplorer());
  // The reopened explorer must come back at the spot where it was moved, not at a default place.
  EXPECT_EQ(TMOAExplorer::MOAExplorer()->pos(), where);
  // The minimum and maximum widths are equal, so the explorer's width is fixed.
  EXPECT_EQ(TMOAExplorer::MOAExplorer()->minimumWidth(), TMOAExplorer::MOAExplorer()->maximumWidth());
}

TEST_F(TargetOptions, RecordStatisticsInMillimetresAndTheCopyText) {
  // The shots lie at (-2,0), (2,0) and (0,3), with their mean at (0,1). Their squared distances
  // from the mean are 5, 5 and 4, which sum to 14, so SDR is sqrt(14/2) = 2.646. The x values
  // alone give sqrt(8/2) = 2 for SDH.
  TTarget *window = Open(AddRecord(AddForm(0, 3), {{-2, 0}, {2, 0}, {0, 3}}));
  TRecordStatistics dialog;
  dialog.SetData(*window->GetRecord());
  // Index 0 shows the figures in millimetres; index 1, set at the end, shows them with a minute
  // mark.
  dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"))->setCurrentIndex(0);
  EXPECT_EQ(dialog.Field(tsSDR)->text(), QStringLiteral("2.646"));
  EXPECT_EQ(dialog.Field(tsSDH)->text(), QStringLiteral("2.000"));
  EXPECT_EQ(dialog.Field(tsDIA)->text(), QStringLiteral("5.000"));
  EXPECT_TRUE(dialog.Field(tsNMS)->text().endsWith(u'%'));
  EXPECT_TRUE(dialog.Field(tsCCA)->text().endsWith(u'\''));
  dialog.findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
  const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  // The copied text has fifteen non-empty lines: the first is SDR and the eleventh is Prod.
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines.first(), QStringLiteral("SDR: \t2.646"));
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Prod: \t")));
  dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"))->setCurrentIndex(1);
  EXPECT_TRUE(dialog.Field(tsSDR)->text().endsWith(u'\''));
}

} // namespace
} // namespace TargetTest
