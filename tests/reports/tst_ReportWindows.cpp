// The report windows as a shooter meets them: plot sheets printed into a PDF file on a machine
// without a printer, the statistics graph over the cards' dates at one range with its whole legend,
// statistics in inches, and a report page whose shot numbers read on white paper.

#include "recordwindow/TargetFixture.h"

#include "reports/uGraphStats.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uRecordReport.h"
#include "reports/uSaveWizard.h"
#include "support/Screenshots.h"

#include <QChart>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace TargetTest {
namespace {

class ReportWindows : public TTargetTestBase {
protected:
  // Another range of the database, a copy of the fixture's under another name.
  QString AddOtherRange(const QString &name) {
    const TRange *first = Database->Ranges()->ByGuid(Range)->Data();
    TProviderRangeItem *item = Database->Ranges()->AddNew();
    item->Data()->AssignContents(*first);
    item->Data()->SetName(name);
    Database->Commit();
    return item->Data()->PrimaryKey();
  }
};

// With no printer installed, "Print to PDF file" is offered and chosen; the sheets go into the file
// the user names, through the device-safe writer.
TEST_F(ReportWindows, PlotSheetsPrintIntoAPdfFileWithoutAPrinter) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    GTEST_SKIP() << "this machine has a printer";
  const QUuid guid = AddRecord(AddForm(2, 10));
  std::unique_ptr<TProviderDetailsSql> records =
      Database->DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)));
  TPlotSheetDialog dialog(*Database);
  dialog.SetData(*records->FullRecord(0)->Data());
  EXPECT_EQ(dialog.Printers()->count(), 1);
  EXPECT_EQ(dialog.Printers()->currentText(), QStringLiteral("Print to PDF file"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  TestSupport::SaveScreenshot(dialog, QStringLiteral("plot-sheets-print-to-pdf.png"));

  // Cancelling the file's name prints nothing and keeps the dialog open.
  auto *print = dialog.findChild<QPushButton *>(QStringLiteral("btnPrint"));
  print->click();
  EXPECT_EQ(Script.Asked.back().Kind, QStringLiteral("save"));
  EXPECT_TRUE(dialog.isVisible());

  const QString pdf = Dir.filePath(QStringLiteral("sheets.pdf"));
  Script.Texts.push_back(pdf);
  print->click();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Script.Asked.back().Content.toStdString();
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The statistics graph draws each card at its date: two cards of one day side by side within that
// day, at the record's range unless "All Ranges" or another range is chosen; its legend is whole.
TEST_F(ReportWindows, StatisticsGraphDrawsCardsByDateAtOneRange) {
  const QString form = AddForm(0, 3);
  RecordDate = EncodeDateTime(2024, 5, 18, 10, 30);
  const QUuid first = AddRecord(form, {{-2, 0}, {2, 0}, {0, 3}});
  AddRecord(form, {{-4, 0}, {4, 0}, {0, 3}}); // the same day and hour
  RecordDate = EncodeDateTime(2024, 6, 2, 9, 0);
  AddRecord(form, {{-6, 0}, {6, 0}, {0, 3}});
  const QString home = Range;
  Range = AddOtherRange(QStringLiteral("Long 600"));
  RecordDate = EncodeDateTime(2024, 5, 25, 9, 0);
  AddRecord(form, {{-20, 0}, {20, 0}, {0, 30}});

  TTarget *window = Open(first);
  TGrapher grapher(*Database);
  grapher.SetData(*window->GetRecord());
  grapher.GraphSpace()->setCurrentIndex(2); // millimetres
  grapher.SetStatChecked(tsSDH, true);
  QComboBox *ranges = grapher.GraphRange();
  ASSERT_NE(ranges, nullptr);
  EXPECT_EQ(ranges->itemText(0), QStringLiteral("All Ranges"));
  EXPECT_EQ(ranges->currentData().toString(), home);
  EXPECT_NE(qobject_cast<QDateTimeAxis *>(grapher.Chart()->axes(Qt::Horizontal).value(0)), nullptr);

  const auto points = [&grapher] { return grapher.Series(tsSDH)->points(); };
  const auto dayOf = [](const QPointF &point) { return QDateTime::fromMSecsSinceEpoch(qint64(point.x())).date(); };
  QList<QPointF> line = points();
  ASSERT_EQ(line.size(), 3);
  EXPECT_EQ(dayOf(line[0]), QDate(2024, 5, 18));
  EXPECT_EQ(dayOf(line[1]), QDate(2024, 5, 18));
  EXPECT_EQ(dayOf(line[2]), QDate(2024, 6, 2));
  // Side by side within the day, in their order, not on one point.
  EXPECT_LT(line[0].x(), line[1].x());
  EXPECT_GE(line[1].x() - line[0].x(), 4 * 60 * 60 * 1000.0);
  EXPECT_EQ(std::minmax(line[0].y(), line[1].y()), std::minmax(2.0, 4.0));
  EXPECT_EQ(line[2].y(), 6.0);

  ranges->setCurrentIndex(ranges->findText(QStringLiteral("All Ranges")));
  line = points();
  ASSERT_EQ(line.size(), 4);
  EXPECT_EQ(dayOf(line[2]), QDate(2024, 5, 25));
  ranges->setCurrentIndex(ranges->findText(QStringLiteral("Long 600")));
  line = points();
  ASSERT_EQ(line.size(), 1);
  EXPECT_EQ(line[0].y(), 20.0);
  // "For This Range" draws the record's range whatever the choice beside it.
  grapher.GraphRecords()->setCurrentIndex(1);
  EXPECT_FALSE(ranges->isEnabled());
  EXPECT_EQ(points().size(), 3);
  grapher.GraphRecords()->setCurrentIndex(0);
  ranges->setCurrentIndex(ranges->findData(home));

  // Every measure ticked: each name in the legend stands whole, none cut short.
  for (int i = 0; i < StatCount; ++i)
    grapher.SetStatChecked(TStat(i), true);
  grapher.resize(1000, 560);
  grapher.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grapher));
  QApplication::processEvents();
  QStringList shown;
  for (QGraphicsItem *item : grapher.Chart()->scene()->items())
    if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
      shown.append(text->toPlainText());
  for (int i = 0; i < StatCount; ++i)
    EXPECT_TRUE(shown.contains(StatLongName(TStat(i)))) << StatLongName(TStat(i)).toStdString();
  for (const QString &text : shown)
    EXPECT_FALSE(text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026))) << text.toStdString();
  const QRectF legend = grapher.Chart()->legend()->geometry();
  EXPECT_TRUE(QRectF(QPointF(0, 0), grapher.Chart()->size()).contains(legend));
  for (int i = 0; i < StatCount; ++i)
    grapher.SetStatChecked(TStat(i), false);
  grapher.SetStatChecked(tsSDR, true);
  grapher.SetStatChecked(tsMGR, true);
  grapher.SetStatChecked(tsEXS, true);
  QApplication::processEvents();
  TestSupport::SaveScreenshot(grapher, QStringLiteral("statistics-graph-by-date.png"));
}

// Inches beside millimetres and minutes: the record statistics dialog and the statistics graph give
// every length as its millimetres over 25.4.
TEST_F(ReportWindows, StatisticsInInches) {
  TTarget *window = Open(AddRecord(AddForm(0, 5), {{10, 20}, {-30, 5}, {0, -40}, {60, 10}, {-5, 0}}));
  TRecordStatisticsDialog dialog;
  dialog.SetData(*window->GetRecord());
  auto *statsAs = dialog.findChild<QComboBox *>(QStringLiteral("cmbStatsAs"));
  statsAs->setCurrentIndex(0);
  ASSERT_EQ(statsAs->currentText(), QStringLiteral("Fall of Shot (mm)"));
  std::array<double, StatCount> millimetres{};
  for (int i = 0; i < StatCount; ++i)
    millimetres[std::size_t(i)] = dialog.Field(TStat(i))->text().toDouble();
  const QString angle = dialog.Field(tsCCA)->text();
  const int inches = statsAs->findText(QStringLiteral("Fall of Shot (in)"));
  ASSERT_GE(inches, 0);
  statsAs->setCurrentIndex(inches);
  for (TStat stat : {tsSDR, tsSDH, tsSDV, tsMHD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR}) {
    SCOPED_TRACE(StatCode(stat).toStdString());
    EXPECT_GT(millimetres[stat], 1.0);
    EXPECT_NEAR(dialog.Field(stat)->text().toDouble(), millimetres[stat] / 25.4, 0.001);
  }
  EXPECT_EQ(dialog.Field(tsCCA)->text(), angle);
  EXPECT_TRUE(dialog.CopyText().contains(QStringLiteral("SDR: \t") + dialog.Field(tsSDR)->text()));

  TGrapher grapher(*Database);
  grapher.SetData(*window->GetRecord());
  grapher.GraphSpace()->setCurrentIndex(grapher.GraphSpace()->findText(QStringLiteral("Fall of Shot (in)")));
  grapher.SetStatChecked(tsSDR, true);
  ASSERT_EQ(grapher.Series(tsSDR)->count(), 1);
  EXPECT_NEAR(grapher.Series(tsSDR)->at(0).y(), millimetres[tsSDR] / 25.4, 0.001);
  EXPECT_EQ(grapher.Chart()->axes(Qt::Vertical).first()->titleText(), QStringLiteral("Value (Inches)"));

  // The save and print wizards offer inches beside minutes and millimetres.
  TSaveWizard wizard(window);
  wizard.SetReport(window->Report());
  EXPECT_EQ(wizard.Choice().Output, soMinutes);
  auto *inchesButton = wizard.findChild<QRadioButton *>(QStringLiteral("rbInches"));
  ASSERT_NE(inchesButton, nullptr);
  inchesButton->setChecked(true);
  EXPECT_EQ(wizard.Choice().Output, soInches);
  EXPECT_EQ(StatisticsTable(wizard.Report(), wizard.Choice()).Rows.front()[3].Text, QStringLiteral("in"));
}

// A report page of the record plot with the shots drawn as their numbers, from the record window's
// report: the numbers read on white paper, and the caption line names the card.
TEST_F(ReportWindows, ReportPageShowsLegibleShotNumbers) {
  std::vector<TShotDef> shots;
  for (int i = 0; i < 10; ++i)
    shots.push_back({(i % 5 - 2) * 22, (i / 5) * 30 - 15});
  TTarget *window = Open(AddRecord(AddForm(0, 10), shots));
  TRecordReport report = window->Report();
  report.Target.Options |= tpoShotsAsLetters;
  report.Target.Zoom = 4.0; // as the window was zoomed: the page shows the whole card all the same
  const TRecordPlotLayout layout = RecordPlotLayout(report, false, false);
  QImage page(layout.Size * 2, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    painter.scale(2, 2);
    DrawRecordPlot(painter, report, layout, RGBToColor(255, 255, 255), 2.0);
  }
  // The numbers in the page's shot table take the same darkened colours (the pixels of the drawn
  // numbers are counted in test_record_report).
  for (const auto &row : ShotsTable(report).Rows)
    EXPECT_GE(ColourContrast(row[0].Colour, RGBToColor(255, 255, 255)), 3.5);
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(page.save(QDir(folder).filePath(QStringLiteral("report-page-shot-numbers.png"))));
  }
}

} // namespace
} // namespace TargetTest
