// The precision parts of the record window and its dialogs, driven offscreen: the "Precision" group
// of the record statistics dialog, the View menu's CEP, R90 and centre-ellipse overlays shared by
// every record window, and the sigma measures of the statistics graph. Pictures for the
// documentation are written when VANTORO_SCREENSHOT_DIR names a folder.

#include "recordwindow/TargetFixture.h"

#include "reports/uGraphStats.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uRecordPrecisionPanel.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>

#include <cmath>
#include <random>

namespace TargetTest {
namespace {

// The reference's five-shot group E1, in whole millimetres about the aiming mark.
const std::vector<TShotDef> E1 = {{-7, 13}, {0, 19}, {15, -5}, {-5, -11}, {7, -1}};

// Every test here starts with the CEP, R90 and centre-ellipse overlays off, so the overlay test's
// first trigger of each View action is known to switch it on.
class TargetPrecision : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    // These are the same "General" keys in the TTarget local settings that the overlay test reads
    // back after each trigger.
    for (const char *key : {"CEPCircle", "R90Circle", "CentreEllipse"})
      settings.WriteBool(QStringLiteral("General"), QString::fromLatin1(key), false);
  }
};

// The statistics dialog on the E1 group, shown in millimetres: each precision value is followed by
// its interval in parentheses, joined by an en dash.
TEST_F(TargetPrecision, DialogShowsEachValueWithItsIntervalAndReading) {
  TTarget *window = Open(AddRecord(AddForm(0, 5), E1));
  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  auto *statsAs = dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"));
  // Index 0 gives the millimetre texts expected below. Index 1, chosen later, gives minutes.
  statsAs->setCurrentIndex(0);
  TRecordPrecisionPanel *panel = dialog.Precision();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->title(), QStringLiteral("Precision"));
  struct Case {
    const char *Code;
    QString Value;
  };
  // Each code names a line edit "edtPrec" plus the code, so "SIGMA" is found as edtPrecSIGMA. The
  // centre ellipse reads as two axes joined by a multiplication sign, followed by an angle in
  // degrees.
  const Case cases[] = {
      {"SIGMA", QStringLiteral("11.30 mm (7.40\u201320.99 mm)")},
      {"CEP", QStringLiteral("13.31 mm (8.71\u201324.71 mm)")},
      {"R90", QStringLiteral("24.25 mm (15.88\u201345.04 mm)")},
      {"CEP_ELLIPTICAL", QStringLiteral("12.46 mm")},
      {"CENTRE_ELLIPSE", QStringLiteral("29.69 \u00D7 18.47 mm at 112\u00B0")},
      {"FLIER", QStringLiteral("none (farthest shot 2), p = 1.000")},
  };
  for (const Case &c : cases) {
    QLineEdit *value = dialog.findChild<QLineEdit *>(QStringLiteral("edtPrec") + QString::fromLatin1(c.Code));
    ASSERT_TRUE(value) << c.Code;
    EXPECT_EQ(value->text(), c.Value) << c.Code;
  }
  // The reading rounds the interval ends to one decimal. For example, 7.40 and 20.99 become 7.4
  // and 21.0.
  EXPECT_EQ(panel->Reading(QStringLiteral("SIGMA"))->text(),
            QStringLiteral("95% sure the rifle's \u03C3 is between 7.4 mm and 21.0 mm."));
  // E1's centre is the mean of its shots: x = (-7+0+15-5+7)/5 = 2 and y = (13+19-5-11-1)/5 = 3.
  // That gives 2.0 mm right and 3.0 mm high, and the sight correction is the opposite of each.
  EXPECT_TRUE(panel->Reading(QStringLiteral("CENTRE_X"))
                  ->text()
                  .startsWith(QStringLiteral(
                      "Group centre 2.0 mm right, 3.0 mm high. Sight correction 2.0 mm left, 3.0 mm down.")));
  // E1 has five shots, all of them scored, so the expected-card reading counts five.
  EXPECT_TRUE(panel->Reading(QStringLiteral("EXPECTED_CARD"))->text().contains(QStringLiteral("from 5 scored shots")));

  // Minutes: the same values converted, with the minute mark.
  statsAs->setCurrentIndex(1);
  // In minutes, the minute mark comes right before the interval's closing parenthesis.
  EXPECT_TRUE(panel->Value(QStringLiteral("SIGMA"))->text().endsWith(QStringLiteral("')")));
  EXPECT_TRUE(panel->Reading(QStringLiteral("SIGMA"))->text().endsWith(QStringLiteral("'.")));
  // The copy text stays the fifteen measures.
  dialog.findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
  // Splitting on newlines and skipping empty lines leaves one line per measure.
  EXPECT_EQ(QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts).size(), 15);
}

// With a single shot, each listed measure shows the same "not enough shots" text instead of a
// number.
TEST_F(TargetPrecision, DialogSaysNotEnoughShots) {
  TTarget *window = Open(AddRecord(AddForm(0, 5), {{3, 4}}));
  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  for (const char *code : {"SIGMA", "CEP", "CEP_ELLIPTICAL", "CENTRE_ELLIPSE", "FLIER", "RINGS", "EXPECTED_CARD"})
    EXPECT_EQ(dialog.Precision()->Value(QString::fromLatin1(code))->text(), QStringLiteral("not enough shots")) << code;
}

// A View action triggered in one window checks the action in every open window, sets the painter
// option and stores the setting. A window opened afterwards starts with all three overlays on.
TEST_F(TargetPrecision, ViewMenuOverlaysReachEveryWindowAndAreKept) {
  const QString form = AddForm(0, 5);
  TTarget *first = Open(AddRecord(form, E1));
  TTarget *second = Open(AddRecord(form, {{0, 0}, {30, 40}, {-20, 10}}));
  // The drawing is captured before any overlay is on, so the later comparison shows the overlays
  // changed what is painted.
  const QImage before = first->FormPainter()->Image();
  struct Case {
    const char *Action;
    TTargetPaintOption Option;
    const char *Key;
  };
  const Case cases[] = {{"mniCEPCircle", tpoCEPCircle, "CEPCircle"},
                        {"mniR90Circle", tpoR90Circle, "R90Circle"},
                        {"mniCentreEllipse", tpoCentreEllipse, "CentreEllipse"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Action);
    first->Action(QString::fromLatin1(c.Action))->trigger();
    for (TTarget *window : {first, second}) {
      EXPECT_TRUE(window->Action(QString::fromLatin1(c.Action))->isChecked());
      EXPECT_TRUE(window->FormPainter()->PaintOptions() & c.Option);
    }
    EXPECT_TRUE(ProgramSettings()
                    .LocalSettings(QStringLiteral("TTarget"))
                    .ReadBool(QStringLiteral("General"), QString::fromLatin1(c.Key), false));
  }
  EXPECT_NE(first->FormPainter()->Image(), before);
  TTarget *later = Open(AddRecord(form, E1));
  for (const Case &c : cases)
    EXPECT_TRUE(later->FormPainter()->PaintOptions() & c.Option) << c.Action;
  first->Action(QStringLiteral("mniCEPCircle"))->trigger();
  // Triggering CEP again in the first window turns it off, and that also reaches the window opened
  // after the settings were stored.
  EXPECT_FALSE(later->FormPainter()->PaintOptions() & tpoCEPCircle);
}

// Three records on one form, with the graph opened on the third. The sigma series has one point
// per record, so its first point is E1's own sigma, and the band around it is its interval.
TEST_F(TargetPrecision, GraphDrawsSigmaWithItsBand) {
  const QString form = AddForm(0, 5);
  AddRecord(form, E1);
  AddRecord(form, {{-10, 6}, {4, 16}, {9, -8}, {-3, -12}, {5, 3}});
  TTarget *window = Open(AddRecord(form, E1));
  TGrapher grapher(*Database);
  // The expected values are in millimetres, which needs this index.
  grapher.GraphSpace()->setCurrentIndex(2); // millimetres
  grapher.SetData(*window->GetRecord());
  grapher.SetPrecisionChecked(TGrapher::pmSigma, true);
  grapher.SetPrecisionChecked(TGrapher::pmPooledSigma, true);
  QLineSeries *sigma = grapher.PrecisionSeries(TGrapher::pmSigma);
  ASSERT_EQ(sigma->count(), 3);
  // This is E1's sigma: 11.301280 rounds to the dialog's 11.30, and the band ends 7.399261 and
  // 20.986219 round to 7.40 and 20.99.
  EXPECT_NEAR(sigma->at(0).y(), 11.301280, 1e-5);
  QAreaSeries *band = grapher.PrecisionBand(TGrapher::pmSigma);
  EXPECT_NEAR(band->lowerSeries()->at(0).y(), 7.399261, 1e-5);
  EXPECT_NEAR(band->upperSeries()->at(0).y(), 20.986219, 1e-5);
  // The second point pools E1 with the second group: the reference's pooled example.
  QLineSeries *pooled = grapher.PrecisionSeries(TGrapher::pmPooledSigma);
  ASSERT_EQ(pooled->count(), 3);
  // The second pooled point combines E1 with the second five-shot group.
  EXPECT_NEAR(pooled->at(1).y(), 10.439142, 1e-5);
  EXPECT_NEAR(grapher.PrecisionBand(TGrapher::pmPooledSigma)->upperSeries()->at(1).y(), 15.641476, 1e-5);
  EXPECT_TRUE(grapher.Chart()->series().contains(band));
  // Unchecking a measure removes its band from the chart as well as hiding the line.
  grapher.SetPrecisionChecked(TGrapher::pmSigma, false);
  EXPECT_FALSE(grapher.Chart()->series().contains(band));
}

TEST_F(TargetPrecision, Screenshots) {
  // Without a folder the test is skipped, so ordinary runs write no pictures.
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOT_DIR");
  if (folder.isEmpty())
    GTEST_SKIP() << "VANTORO_SCREENSHOT_DIR is not set";
  const std::vector<TShotDef> group = {{12, 30},  {-18, 8},   {25, -6}, {4, -22},  {-9, 41},
                                       {30, 18},  {-26, -12}, {8, 5},   {-3, 27},  {16, -30},
                                       {-14, 20}, {21, 2},    {-6, -8}, {35, -18}, {0, 14}};
  TTarget *window = Open(AddRecord(AddForm(0, 15), group));
  for (const char *action : {"mniCEPCircle", "mniR90Circle", "mniCentreEllipse"})
    window->Action(QString::fromLatin1(action))->trigger();
  // A fixed size keeps each picture the same size from run to run.
  window->resize(983, 801);
  QApplication::processEvents();
  window->ZoomToAimingMark();
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(folder + "/record-window-precision.png"));

  // A shooter who tightens up over sixty cards: each card's sigma and the pool of the last ten.
  const QString ten = AddForm(0, 10);
  // The fixed seed makes the sixty cards the same on every run. Sigma falls by 0.35 mm per card,
  // from 40 mm on card 0 to 40 - 59 × 0.35 = 19.35 mm on card 59.
  std::mt19937 random(11);
  std::normal_distribution<double> spread(0.0, 1.0);
  QUuid last;
  for (int i = 0; i < 60; ++i) {
    const double sigma = 40.0 - i * 0.35;
    std::vector<TShotDef> shots;
    for (int k = 0; k < 10; ++k)
      shots.push_back({int(std::lround(sigma * spread(random))), int(std::lround(sigma * spread(random)))});
    last = AddRecord(ten, shots);
  }
  // Only the last card is opened. The graph gets its earlier points from the other records on the
  // same form, as in the three-record test above.
  TTarget *card = Open(last);
  TGrapher grapher(*Database);
  grapher.SetData(*card->GetRecord());
  grapher.SetPrecisionChecked(TGrapher::pmSigma, true);
  grapher.SetPrecisionChecked(TGrapher::pmPooledSigma, true);
  grapher.resize(900, 560);
  grapher.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grapher));
  QApplication::processEvents();
  EXPECT_TRUE(grapher.grab().save(folder + "/statistics-graph-precision.png"));

  TRecordStatisticsDialog dialog;
  // The dialog shows the fifteen-shot group from the first picture, in minutes, not the last of
  // the sixty cards.
  dialog.SetData(*window->GetRecord());
  dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"))->setCurrentIndex(1);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(folder + "/record-statistics-precision.png"));
}

} // namespace
} // namespace TargetTest
