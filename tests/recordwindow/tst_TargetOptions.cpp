// The record windows' shared display choices, the graphs beside the target, the minute-of-angle
// explorer and the record statistics dialog, driven offscreen.

#include "recordwindow/TargetFixture.h"

#include "reports/uGraphStats.h"
#include "reports/uRecordAdvStat.h"
#include "recordwindow/uOptions.h"
#include "painter/uTargetState.h"
#include "recordwindow/uMOAExplorer.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QSpinBox>
#include <QTreeWidget>
#include <QValueAxis>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <random>

namespace TargetTest {
namespace {

// Fixture for the shared display-choice tests; SetUp rewrites the stored choices, and TearDown
// frees the explorer, so no test sees what an earlier one changed.
class TargetOptions : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    // Every test starts from the stored defaults, whatever an earlier one chose.
    TTargetState().Write(settings, QStringLiteral("General"), ProgramSettings().Constants().SettingsSections().Res());
    // These keys are written after the state, so they win over anything it stored under the same
    // names; the grid value here is the one the first grid test expects to find checked as
    // mniGridMinute.
    settings.WriteInteger(QStringLiteral("General"), QStringLiteral("Grid"), 2);
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("ShotAsLetters"), false);
    settings.WriteBool(QStringLiteral("General"), QStringLiteral("PlotSightCorrected"), true);
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    // Both graphs are switched on so each window builds its wind and elevation charts, which
    // several tests read through WindGraph and GraphData.
    settings.WriteBool(res, QStringLiteral("LeftGraph"), true);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), true);
  }
  void TearDown() override {
    // The explorer is a single shared window reached through static calls, so it is freed before
    // the base teardown; otherwise it would still be open, and placed, in the next test.
    TMOAExplorer::FreeMOAExplorer();
    TTargetTestBase::TearDown();
  }
  // Returns the first category axis of the given orientation, or nullptr when the chart has none.
  // Axes of other types are skipped, so a chart with only value axes yields nullptr.
  static QCategoryAxis *ValueAxis(QChartView *view, Qt::Orientation orientation) {
    for (QAbstractAxis *axis : view->chart()->axes(orientation))
      if (auto *category = qobject_cast<QCategoryAxis *>(axis))
        return category;
    return nullptr;
  }
};

TEST_F(TargetOptions, GridChoiceReachesOpenAndLaterWindows) {
  const QString form = AddForm(0, 10);
  TTarget *first = Open(AddRecord(form));
  TTarget *second = Open(AddRecord(form));
  // Checks the starting point: a window opened from the SetUp settings shows the minute grid, so
  // the later change to none is visible.
  ASSERT_TRUE(second->Action(QStringLiteral("mniGridMinute"))->isChecked());
  // Changing the choice in one window must reach the other open window, both its menu check and
  // its painter's options.
  first->Action(QStringLiteral("mniGridNone"))->trigger();
  for (TTarget *window : {first, second}) {
    EXPECT_TRUE(window->Action(QStringLiteral("mniGridNone"))->isChecked());
    EXPECT_FALSE(window->FormPainter()->PaintOptions() & tpoGrid);
  }
  // A window opened after the change reads the choice back from the stored settings.
  TTarget *later = Open(AddRecord(form));
  EXPECT_TRUE(later->Action(QStringLiteral("mniGridNone"))->isChecked());
  EXPECT_FALSE(later->FormPainter()->PaintOptions() & tpoGrid);
}

TEST_F(TargetOptions, LettersRepaintBothWindows) {
  const QString form = AddForm(0, 10);
  TTarget *first = Open(AddRecord(form, {{0, 0}, {30, 40}}));
  TTarget *second = Open(AddRecord(form, {{10, 10}}));
  // The letters choice is shared the same way, so the window that was not clicked must also paint
  // its shots as letters.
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
  // SaveStateData runs while the window still has its normal size, so the stored width and height
  // are 820 by 640 rather than the maximised size.
  window->SaveStateData();
  window->showMaximized();
  QApplication::processEvents();
  window->close();
  QApplication::processEvents();
  TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
  const QString res = ProgramSettings().Constants().SettingsSections().Res();
  // After closing the maximised window, the flag is stored as set but the previous size is kept,
  // as the next three checks show.
  EXPECT_TRUE(settings.ReadBool(res, QStringLiteral("Target-Maximised"), false));
  EXPECT_EQ(settings.ReadInteger(res, QStringLiteral("Target-Width"), 0), 820);
  EXPECT_EQ(settings.ReadInteger(res, QStringLiteral("Target-Height"), 0), 640);
  // The flag is cleared so that later windows are not opened maximised from this stored value.
  settings.WriteBool(res, QStringLiteral("Target-Maximised"), false);
}

TEST_F(TargetOptions, ZoomHalvesTheValueAxesAndCorrectedShiftsByTheMean) {
  // Shots high and right, with elevation on the sights so the corrected fall differs.
  TTarget *window = Open(AddRecord(AddForm(0, 5), {{50, 80, 1}, {70, 60, 1}, {60, 100, 1}}));
  // Zoom 100 gives the baseline ranges, against which zoom 2 must show half the width on each
  // axis.
  window->Action(QStringLiteral("mniZoom100"))->trigger();
  const TTargetGraphData atOne = window->GraphData();
  window->ZoomTo(2);
  const TTargetGraphData atTwo = window->GraphData();
  const TRealPoint mean = window->GetRecord()->Shots().AdjustedGroupMean().Adjustment();
  // A zero mean would make the centring checks pass trivially, since the axes would then centre on
  // zero anyway.
  ASSERT_NE(mean.X, 0.0);
  EXPECT_NEAR(atTwo.WindMax - atTwo.WindMin, (atOne.WindMax - atOne.WindMin) / 2, 1e-9);
  EXPECT_NEAR(atTwo.ElevationMax - atTwo.ElevationMin, (atOne.ElevationMax - atOne.ElevationMin) / 2, 1e-9);
  EXPECT_NEAR((atTwo.WindMin + atTwo.WindMax) / 2, mean.X, 1e-9);
  EXPECT_NEAR((atTwo.ElevationMin + atTwo.ElevationMax) / 2, mean.Y, 1e-9);
  // The charts show the same ranges, and three shots after the starting point.
  QCategoryAxis *wind = ValueAxis(window->WindGraph(), Qt::Horizontal);
  ASSERT_NE(wind, nullptr);
  EXPECT_NEAR(wind->min(), atTwo.WindMin, 1e-9);
  EXPECT_NEAR(wind->max(), atTwo.WindMax, 1e-9);
  EXPECT_EQ(atTwo.WindFall.size(), 4u);
  // Without the corrected series the axes centre on the aiming mark.
  window->Action(QStringLiteral("mniPlotCorrectedShot"))->trigger();
  // With the corrected series off, the wind axis is symmetric about the aiming mark, so its
  // minimum is minus its maximum.
  EXPECT_NEAR(window->GraphData().WindMin, -window->GraphData().WindMax, 1e-9);
  // The choice is triggered back so the shared setting is restored to its SetUp value.
  window->Action(QStringLiteral("mniPlotCorrectedShot"))->trigger();
}

TEST_F(TargetOptions, CorrectedSeriesStayOnTheAxesWithLargeSightSettings) {
  // A group in the middle of the card, shot with 13.5' of elevation and 3' of windage on the sights.
  TTarget *window = Open(AddRecord(AddForm(0, 4), {{5, 10, 13.5}, {-5, -10, 13.5}, {10, -5, 13.5}, {-10, 5, 13.5}}));
  const TTargetGraphData data = window->GraphData();
  // Four shots plus the starting point give five points. The loop starts at 1 because the starting
  // point is not one of the corrected shots.
  ASSERT_EQ(data.ElevationCorrected.size(), 5u);
  for (std::size_t i = 1; i < data.ElevationCorrected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(data.ElevationCorrected[i].y(), data.ElevationMin);
    EXPECT_LE(data.ElevationCorrected[i].y(), data.ElevationMax);
    EXPECT_GE(data.WindCorrected[i].x(), data.WindMin);
    EXPECT_LE(data.WindCorrected[i].x(), data.WindMax);
  }
}

TEST_F(TargetOptions, ExplorerListsRingsInnermostFirstAndReopensWhereItWas) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  ASSERT_TRUE(TMOAExplorer::IsMOAExplorer());
  TMOAExplorer *explorer = TMOAExplorer::MOAExplorer();
  QTableWidget *grid = explorer->findChild<QTableWidget *>(QStringLiteral("sgMOAList"));
  // The explorer lists one row per ring of the form. Column 0 holds the ring number counting from
  // 1, and column 1 its angle, which must rise from row to row.
  ASSERT_EQ(grid->rowCount(), 5);
  // Starting below zero lets the first ring's angle pass the increasing check, whatever
  // non-negative value it has.
  double previous = -1;
  for (int row = 0; row < grid->rowCount(); ++row) {
    EXPECT_EQ(grid->item(row, 0)->text(), QString::number(row + 1));
    const double angle = grid->item(row, 1)->text().toDouble();
    EXPECT_GT(angle, previous);
    previous = angle;
  }
  EXPECT_EQ(explorer->RangeList()->currentText(), QStringLiteral("Test 300"));
  // Moving the explorer and then toggling it off and on checks that it reopens at the stored
  // position, not the default one.
  explorer->move(310, 220);
  const QPoint where = explorer->pos();
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(TMOAExplorer::IsMOAExplorer());
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  ASSERT_TRUE(TMOAExplorer::IsMOAExplorer());
  EXPECT_EQ(TMOAExplorer::MOAExplorer()->pos(), where);
  // Equal minimum and maximum widths mean the explorer cannot be resized sideways.
  EXPECT_EQ(TMOAExplorer::MOAExplorer()->minimumWidth(), TMOAExplorer::MOAExplorer()->maximumWidth());
}

TEST_F(TargetOptions, RecordStatisticsInMillimetresAndTheCopyText) {
  TTarget *window = Open(AddRecord(AddForm(0, 3), {{-2, 0}, {2, 0}, {0, 3}}));
  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  // Index 0 shows the statistics in millimetres. For shots at (-2,0), (2,0) and (0,3), the mean is
  // (0,1). The horizontal squares sum to 8, and 8/2 = 4 gives SDH 2.000. The radial squares sum to
  // 5+5+4 = 14, and 14/2 = 7 gives SDR √7 ≈ 2.646.
  dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"))->setCurrentIndex(0);
  EXPECT_EQ(dialog.Field(tsSDR)->text(), QStringLiteral("2.646"));
  EXPECT_EQ(dialog.Field(tsSDH)->text(), QStringLiteral("2.000"));
  EXPECT_EQ(dialog.Field(tsDIA)->text(), QStringLiteral("5.000"));
  EXPECT_TRUE(dialog.Field(tsNMS)->text().endsWith(u'%'));
  EXPECT_TRUE(dialog.Field(tsCCA)->text().endsWith(u'\''));
  dialog.findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
  // The copy text puts one statistic on each line, as a name, a colon and a tab before the value;
  // empty lines are dropped before counting.
  const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines.first(), QStringLiteral("SDR: \t2.646"));
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Prod: \t")));
  // Switching to index 1 shows the values in minutes, each marked with a trailing apostrophe.
  dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"))->setCurrentIndex(1);
  EXPECT_TRUE(dialog.Field(tsSDR)->text().endsWith(u'\''));
}

TEST_F(TargetOptions, CoverCircleWidensTheDialogAndDrawsTheCircle) {
  TTarget *window = Open(AddRecord(AddForm(0, 3), {{-2, 0}, {2, 0}, {0, 3}}));
  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  dialog.show();
  auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btnCoverCircle"));
  auto *picture = dialog.findChild<QWidget *>(QStringLiteral("pbCoverCircle"));
  ASSERT_TRUE(button && picture);
  // The picture stays hidden until the button opens it. The button then widens the dialog and
  // flips its arrows, and a second click restores both.
  EXPECT_FALSE(picture->isVisible());
  button->click();
  EXPECT_EQ(dialog.width(), 672);
  EXPECT_EQ(button->text(), QStringLiteral("Cover Circle <<"));
  ASSERT_TRUE(picture->isVisible());
  // The circle is drawn in dark red across the middle row of the picture, on both sides.
  const QImage image = picture->grab().toImage();
  int redColumns = 0;
  for (int x = 0; x < image.width(); ++x) {
    // The row 10 pixels above the middle is sampled. A pixel counts as dark red when red is above
    // 120 and both green and blue are below 90.
    const QColor colour = image.pixelColor(x, image.height() / 2 - 10);
    redColumns += colour.red() > 120 && colour.green() < 90 && colour.blue() < 90;
  }
  // At least two red columns are required, since the circle crosses the sampled row once on each
  // side.
  EXPECT_GE(redColumns, 2);
  button->click();
  EXPECT_EQ(dialog.width(), 450);
  EXPECT_EQ(button->text(), QStringLiteral("Cover Circle >>"));
}

TEST_F(TargetOptions, OptionsReachEveryWindowAndTheSettings) {
  const QString form = AddForm(0, 5);
  TTarget *first = Open(AddRecord(form, {{10, 20}, {30, 40}}));
  TTarget *second = Open(AddRecord(form, {{0, 0}}));
  // The real dialog gives back what it was given, and what its controls were set to.
  TOptionsData offered;
  // The hook replaces the shown dialog. The lambda records what it was offered, builds the real
  // dialog offscreen, checks that SetData round-trips, and then sets the line width, the
  // fall-of-shot colour and the calculation choice.
  TTarget::SetOptionsDialog([&offered](QWidget *, const TOptionsData &values) {
    offered = values;
    TTargetOptionsDialog dialog;
    dialog.SetData(values);
    EXPECT_EQ(dialog.Data().LineWidth, values.LineWidth);
    EXPECT_EQ(dialog.Data().ColourFallOfShot, values.ColourFallOfShot);
    dialog.findChild<QSpinBox *>(QStringLiteral("udLineWidth"))->setValue(5);
    dialog.SetColourFallOfShot(RGBToColor(255, 0, 0));
    dialog.findChild<QComboBox *>(QStringLiteral("cmbMoACalculation"))->setCurrentIndex(1);
    return std::optional<TOptionsData>(dialog.Data());
  });
  first->Action(QStringLiteral("mniOptions"))->trigger();
  // The hook is cleared at once, so later triggers do not call a lambda that holds a reference to
  // this test's local variable.
  TTarget::SetOptionsDialog({});
  // The offered width is the stored default, from before the dialog's change to 5.
  EXPECT_EQ(offered.LineWidth, 2);
  // Calculation index 1 in the dialog becomes the conventional-minutes setting.
  EXPECT_EQ(ProgramSettings().MoAConvention(), mmConventionalMinutes);
  for (TTarget *window : {first, second}) {
    int red = 0;
    for (QAbstractSeries *series : window->WindGraph()->chart()->series()) {
      const auto *line = qobject_cast<QLineSeries *>(series);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->pen().width(), 5);
      red += line->pen().color() == QColor(255, 0, 0);
    }
    EXPECT_EQ(red, 1); // the fall of shot; the corrected series keeps its colour
  }
  // A window opened later draws the same way.
  TTarget *later = Open(AddRecord(form));
  EXPECT_EQ(qobject_cast<QLineSeries *>(later->WindGraph()->chart()->series().first())->pen().width(), 5);
  // The convention is set back so later tests compute in true minutes.
  ProgramSettings().SetMoAConvention(mmTrueMinutes);
}

TEST_F(TargetOptions, GrapherDrawsCompleteRecordsOldestFirstPerCategory) {
  const QString form = AddForm(0, 3);
  RecordDate = EncodeDateTime(2024, 1, 1);
  // Dates are set before each record is added, so the grapher's oldest-first order can be checked.
  // The 2023 record (SDH 4) comes before the 2024 one (SDH 2).
  const QUuid newer = AddRecord(form, {{-2, 0}, {2, 0}, {0, 3}});
  RecordDate = EncodeDateTime(2023, 1, 1);
  AddRecord(form, {{-4, 0}, {4, 0}, {0, 3}});
  RecordDate = EncodeDateTime(2022, 1, 1);
  AddRecord(form, {{-9, 0}, {9, 0}}); // incomplete: left out
  // Shooter now names Bob, so his 2025 record, with SDH 6, is left out of the first shooter's
  // graph. Later, Shooter also builds the database-screen condition.
  Shooter = AddShooter(QStringLiteral("Bob Other"));
  RecordDate = EncodeDateTime(2025, 1, 1);
  AddRecord(form, {{-6, 0}, {6, 0}, {0, 3}});

  TTarget *window = Open(newer);
  TGrapher grapher(*Database);
  grapher.SetData(*window->GetRecord());
  // No statistic is ticked yet, so the chart starts with no series.
  EXPECT_TRUE(grapher.Chart()->series().isEmpty());
  // Space index 2 plots in millimetres and index 1 in minutes, as the axis titles checked below
  // show.
  grapher.GraphSpace()->setCurrentIndex(2);
  grapher.SetStatChecked(tsSDH, true);
  const auto points = [&grapher] {
    QList<double> values;
    for (const QPointF &point : grapher.Series(tsSDH)->points())
      values.append(point.y());
    return values;
  };
  EXPECT_EQ(points(), QList<double>({4.0, 2.0}));
  EXPECT_EQ(grapher.Chart()->axes(Qt::Vertical).first()->titleText(), QStringLiteral("Value (Millimetres)"));
  EXPECT_TRUE(grapher.Chart()->legend()->isVisible());
  grapher.GraphRecords()->setCurrentIndex(2); // "For This Form": both shooters
  EXPECT_EQ(points(), QList<double>({4.0, 2.0, 6.0}));
  grapher.GraphSpace()->setCurrentIndex(1);
  EXPECT_EQ(grapher.Chart()->axes(Qt::Vertical).first()->titleText(), QStringLiteral("Value (Minutes)"));
  grapher.SetStatChecked(tsSDH, false);
  EXPECT_TRUE(grapher.Chart()->series().isEmpty());
  // The database screen's records, by its condition.
  grapher.SetData(QStringLiteral("shooterGuid = '%1' ORDER BY [shooter]").arg(Shooter));
  EXPECT_EQ(grapher.GraphRecords()->currentText(), QStringLiteral("[Records on Database Screen]"));
  grapher.GraphSpace()->setCurrentIndex(2);
  grapher.SetStatChecked(tsSDH, true);
  EXPECT_EQ(points(), QList<double>({6.0}));

  // "Save..." writes the picture in the format of the name's extension, the vector one as SVG.
  QAction *save = nullptr;
  for (QAction *action : grapher.findChildren<QAction *>())
    if (action->text() == QStringLiteral("Save..."))
      save = action;
  ASSERT_NE(save, nullptr);
  for (const QString &name : {QStringLiteral("graph.svg"), QStringLiteral("graph.png")}) {
    // Script.Texts supplies the file name that the save dialog would have asked for.
    Script.Texts = {Dir.filePath(name)};
    save->trigger();
    QFile file(Dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray head = file.read(200);
    // SVG is recognised by its tag in the first 200 bytes, and PNG by its signature bytes.
    EXPECT_TRUE(name.endsWith(QStringLiteral("svg")) ? head.contains("<svg") : head.startsWith("\x89PNG"));
  }
}

// Pictures for the documentation, written only when VANTORO_SCREENSHOTS names a folder: a record
// window with both graphs and the explorer, a shooter's statistics graph over a few hundred
// records, and the record statistics dialog with its covering circle.
TEST_F(TargetOptions, Screenshots) {
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  // The test is skipped rather than failed when no folder is named, so normal runs write no files.
  if (folder.isEmpty())
    GTEST_SKIP() << "VANTORO_SCREENSHOTS is not set";
  const QString form = AddForm(0, 10);
  // The fixed seed makes the random groups, and so the pictures, the same on every run.
  std::mt19937 random(7);
  std::normal_distribution<double> spread(0.0, 1.0);
  QUuid last;
  for (int i = 0; i < 300; ++i) {
    // A shooter who slowly tightens up, with the odd bad day.
    const double sigma = 55.0 - i * 0.1 + (i % 37 == 0 ? 30.0 : 0.0);
    std::vector<TShotDef> shots;
    for (int k = 0; k < 10; ++k)
      shots.push_back({int(std::lround(sigma * spread(random))), int(std::lround(sigma * spread(random))), 1});
    // Each record is dated later than the one before, so the last one added, which is opened, is
    // the newest.
    RecordDate = EncodeDateTime(2020, 1, 1) + i * 3;
    last = AddRecord(form, shots);
  }
  TTarget *window = Open(last);
  window->resize(1000, 780);
  window->Action(QStringLiteral("mniMoAExplorer"))->trigger();
  QApplication::processEvents();
  QWidget *explorer = TMOAExplorer::MOAExplorer();
  ASSERT_NE(explorer, nullptr);
  const QPixmap target = window->grab();
  const QPixmap side = explorer->grab();
  // The pixmap fits the window and the explorer side by side with a 12-pixel gap, which the grey
  // fill shows between them.
  QPixmap both(target.width() + side.width() + 12, std::max(target.height(), side.height()));
  both.fill(QColor(90, 90, 90));
  {
    // The painter lives in its own block, so it has finished with the pixmap before the pixmap is
    // saved.
    QPainter painter(&both);
    painter.drawPixmap(0, 0, target);
    painter.drawPixmap(target.width() + 12, 0, side);
  }
  EXPECT_TRUE(both.save(folder + QStringLiteral("/record-window-graphs-explorer.png")));

  TGrapher grapher(*Database);
  grapher.SetData(*window->GetRecord());
  grapher.SetStatChecked(tsSDR, true);
  grapher.SetStatChecked(tsEXS, true);
  grapher.resize(900, 560);
  grapher.show();
  QApplication::processEvents();
  EXPECT_TRUE(grapher.grab().save(folder + QStringLiteral("/statistics-graph-shooter.png")));

  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  dialog.show();
  // The covering circle is opened before the grab, so the saved picture shows the wider dialog
  // with the circle.
  dialog.findChild<QPushButton *>(QStringLiteral("btnCoverCircle"))->click();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/record-statistics.png")));
}

} // namespace
} // namespace TargetTest
