// The save and print wizards driven offscreen over a real record window: the page flow with its
// checks and messages, the files written, the printed PDF and cancelling.

#include "recordwindow/TargetFixture.h"

#include "reports/uPrintWizard.h"
#include "reports/uSaveWizard.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace TargetTest {
namespace {

class ReportWizards : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    const QString res = ProgramSettings().Constants().SettingsSections().Res();
    TLocalSettings &settings = ProgramSettings().LocalSettings(QStringLiteral("TTarget"));
    settings.WriteBool(res, QStringLiteral("LeftGraph"), true);
    settings.WriteBool(res, QStringLiteral("BottomGraph"), true);
    Window = Open(AddRecord(AddForm(0, 6), {{10, 20, 0.25}, {-30, 5}, {0, -40, 0.5}, {60, 10}, {-5, 0}},
                            {MakeTagLine("Rifle", "7.62")}));
    TSaveWizard::SetOpenFolder([this](const QString &folder) { Opened.append(folder); });
  }
  void TearDown() override {
    TSaveWizard::SetOpenFolder({});
    TTargetTestBase::TearDown();
  }

  template <class TWizard> void Next(TWizard &wizard) { QTest::mouseClick(wizard.NextButton(), Qt::LeftButton); }

  // The last message asked, as "title|instruction".
  QString LastMessage() const {
    if (Script.Asked.empty())
      return QString();
    return Script.Asked.back().Title + u'|' + Script.Asked.back().Instruction;
  }

  static void ChooseOnly(TReportWizard &wizard, std::initializer_list<TReportItem> items) {
    // Twice: a box another one holds (the print wizard's information under the shots) is free
    // only once that one is cleared.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < riCount; ++i) {
        QCheckBox *box = wizard.ItemBox(TReportItem(i));
        const bool wanted = std::find(items.begin(), items.end(), TReportItem(i)) != items.end();
        if (box->isChecked() != wanted && box->isEnabled())
          QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
      }
  }

  static void Screenshot(QWidget &widget, const QString &name) {
    const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
    }
  }

  TTarget *Window = nullptr;
  QStringList Opened;
};

TEST_F(ReportWizards, SavePageFlowChecksEachPage) {
  TSaveWizard wizard(Window);
  wizard.SetReport(Window->Report());
  wizard.show();
  EXPECT_EQ(wizard.windowTitle(), "Vantoro - Save Wizard");
  EXPECT_EQ(wizard.PageCaption(), "Welcome to the Save Wizard");
  EXPECT_FALSE(wizard.BackButton()->isEnabled());
  Screenshot(wizard, QStringLiteral("save-wizard-welcome.png"));
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Save Items");
  Screenshot(wizard, QStringLiteral("save-wizard-items.png"));

  // No item: an error, and the page stays.
  ChooseOnly(wizard, {});
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Save Wizard - Error|You must select at least one item to save");
  EXPECT_EQ(Script.Asked.back().Icon, diError);
  EXPECT_EQ(wizard.PageIndex(), 1);

  // Only the record plot: straight to the folder.
  ChooseOnly(wizard, {riRecordPlot});
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Save Location");
  wizard.btnBackClick();
  EXPECT_EQ(wizard.PageCaption(), "Save Items");

  // The plot with the wind graph: how they go together, the wind choice taken for them.
  ChooseOnly(wizard, {riRecordPlot, riWindGraph, riRecordStatistics});
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Shooter Plot");
  EXPECT_FALSE(wizard.PlotButton(0)->isEnabled());
  EXPECT_TRUE(wizard.PlotButton(1)->isChecked());
  EXPECT_FALSE(wizard.PlotButton(2)->isEnabled());
  Screenshot(wizard, QStringLiteral("save-wizard-shooter-plot.png"));
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Statistics Preferences");
  Screenshot(wizard, QStringLiteral("save-wizard-statistics.png"));

  // No statistic: an error; one is enough.
  for (int i = 0; i < StatCount; ++i)
    wizard.StatisticBox(TStat(i))->setChecked(false);
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Save Wizard - Error|You must select at least one statistic to save");
  EXPECT_EQ(wizard.PageIndex(), 3);
  wizard.StatisticBox(tsNMS)->setChecked(true);
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Save Location");
  EXPECT_EQ(wizard.FolderEdit()->text(), GetMyPicturesFolder());
  Screenshot(wizard, QStringLiteral("save-wizard-location.png"));

  // Back from the folder goes to the statistics, and on from there to the plot's choice.
  wizard.btnBackClick();
  EXPECT_EQ(wizard.PageIndex(), 3);
  wizard.btnBackClick();
  EXPECT_EQ(wizard.PageIndex(), 2);
  Next(wizard);
  Next(wizard);

  // A folder below a plain file cannot be made.
  QFile plain(Dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  wizard.FolderEdit()->setText(Dir.filePath("plain/sub"));
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Save Wizard - Error|The folder name is not valid");
  EXPECT_EQ(wizard.PageIndex(), 4);

  // A new folder is made; the rows follow the choice.
  const QString folder = Dir.filePath("reports/new");
  wizard.FolderEdit()->setText(folder);
  Next(wizard);
  ASSERT_EQ(wizard.PageCaption(), "Saving Files");
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(wizard.RowLabel(riElevationGraph)->isHidden());
  EXPECT_TRUE(wizard.RowLabel(riWindGraph)->isHidden());
  EXPECT_FALSE(wizard.RowLabel(riRecordPlot)->isHidden());
  EXPECT_EQ(wizard.RowLabel(riRecordPlot)->text(), "Record Plot && Wind Graph:");
  EXPECT_FALSE(wizard.RowLabel(riRecordStatistics)->isHidden());
  EXPECT_TRUE(wizard.RowLabel(riShotPositions)->isHidden());
  QStringList types;
  for (int i = 0; i < wizard.TypeList(riRecordPlot)->count(); ++i)
    types.append(wizard.TypeList(riRecordPlot)->itemText(i));
  // PNG is the first choice: small, lossless and shown everywhere.
  EXPECT_EQ(types, QStringList({"PNG Image (*.png)", "Windows Bitmap (*.bmp)", "Scalable Vector Graphics (*.svg)",
                                "JPEG Compliant (*.jpg)"}));
  EXPECT_EQ(wizard.TypeList(riRecordPlot)->currentText(), "PNG Image (*.png)");
  wizard.TypeList(riRecordPlot)->setCurrentIndex(1); // the bitmap, to see the question below
  Screenshot(wizard, QStringLiteral("save-wizard-files.png"));

  // An invalid name, then a file that exists: No stays, Yes goes on and saves.
  wizard.FileEdit(riRecordPlot)->setText("plot:1");
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Save Wizard - Error|The file name is not valid");
  EXPECT_EQ(wizard.PageIndex(), 5);
  wizard.FileEdit(riRecordPlot)->setText("plot");
  wizard.FileEdit(riRecordStatistics)->setText("stats");
  QFile existing(folder + "/plot.bmp");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old");
  existing.close();
  Script.Results.push_back(drNo);
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Save Wizard - Question|File \"plot.bmp\" already exists. Replace it?");
  EXPECT_EQ(Script.Asked.back().Buttons, dbYesNo);
  EXPECT_EQ(wizard.PageIndex(), 5);
  Script.Results.push_back(drYes);
  Next(wizard);
  QTRY_COMPARE(wizard.PageCaption(), QString("Save Wizard Complete"));
  EXPECT_EQ(wizard.NextButton()->text(), "Finished");
  EXPECT_FALSE(wizard.CancelButton()->isEnabled());
  EXPECT_FALSE(wizard.BackButton()->isEnabled());
  Screenshot(wizard, QStringLiteral("save-wizard-complete.png"));

  // The caption line, the whole card and the wind graph below it, at the window's sizes.
  const QImage plot(folder + "/plot.bmp");
  const QSize target = ReportTargetSize(Window->Report());
  EXPECT_EQ(plot.size(), QSize(std::max(target.width(), Window->WindGraph()->width()),
                               26 + target.height() + Window->WindGraph()->height()));
  QFile stats(folder + "/stats.txt");
  ASSERT_TRUE(stats.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = stats.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Statistic\tValue (')\r");
  EXPECT_TRUE(lines[1].startsWith("NMS\t"));
  EXPECT_TRUE(lines[1].endsWith("%\r"));

  Next(wizard);
  EXPECT_EQ(Opened, QStringList({folder}));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(ReportWizards, SaveWizardWritesTheWindowsTablesAndAsksBeforeClosing) {
  TSaveWizard wizard(Window);
  wizard.SetReport(Window->Report());
  wizard.show();
  Next(wizard);
  Next(wizard); // every item, the plot with both graphs
  EXPECT_TRUE(wizard.PlotButton(0)->isChecked());
  Next(wizard);
  Next(wizard);
  const QString folder = Dir.filePath("all");
  wizard.FolderEdit()->setText(folder);
  Next(wizard);
  ASSERT_EQ(wizard.PageIndex(), 5);
  EXPECT_EQ(wizard.RowLabel(riRecordPlot)->text(), "Record Plot && Both Graphs:");
  wizard.TypeList(riShotPositions)->setCurrentIndex(2); // comma separated
  wizard.FileEdit(riShotPositions)->setText("shots");
  wizard.TypeList(riRecordInformation)->setCurrentIndex(1); // HTML
  Screenshot(wizard, QStringLiteral("save-wizard-files-every-item.png"));
  Next(wizard);
  QTRY_COMPARE(wizard.PageIndex(), 7);
  // The bar reached its end with the last file.
  EXPECT_EQ(wizard.Progress()->value(), wizard.Progress()->maximum());
  EXPECT_TRUE(QFile::exists(folder + "/shots.csv"));
  EXPECT_TRUE(QFile::exists(folder + "/shots - header.csv"));
  QFile info(folder + "/Record Information.htm");
  ASSERT_TRUE(info.open(QIODevice::ReadOnly));
  const QByteArray html = info.readAll();
  EXPECT_TRUE(html.startsWith("<!DOCTYPE html>\n<html><head>"));
  EXPECT_TRUE(html.contains(">Rifle</td><td style=\"color:#000000\">7.62</td>"));
  const QImage plot(folder + "/Record Plot.png");
  // The whole card, its proportions kept, however the window is shaped.
  const QSize target = ReportTargetSize(Window->Report());
  EXPECT_EQ(target.height(), Window->FormPainter()->Dimensions().height());
  EXPECT_GE(target.width(), Window->FormPainter()->Dimensions().width());
  EXPECT_EQ(plot.size(), QSize(Window->ElevationGraph()->width() + target.width(),
                               26 + target.height() + Window->WindGraph()->height()));

  // index.html links every file the wizard wrote; rendered, it shows the caption and the plot.
  QFile index(folder + "/index.html");
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(index.readAll());
  QStringList linked;
  const QRegularExpression href(QStringLiteral("<a href=\"([^\"]+)\">"));
  for (auto match = href.globalMatch(page); match.hasNext();)
    linked.append(QUrl::fromPercentEncoding(match.next().captured(1).toUtf8()));
  QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  files.removeAll(QStringLiteral("index.html"));
  QStringList sortedLinks = linked;
  sortedLinks.sort();
  EXPECT_EQ(sortedLinks, files);
  QTextBrowser browser;
  browser.setSearchPaths({folder});
  browser.setHtml(page);
  browser.resize(1000, 700);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  EXPECT_TRUE(browser.toPlainText().contains(ReportCaption(Window->Report())));
  TestSupport::SaveScreenshot(browser, QStringLiteral("save-wizard-index.png"));

  // Closing before the last page asks; No keeps the wizard, Yes closes it.
  wizard.hide();
  TSaveWizard second(Window);
  second.SetReport(Window->Report());
  second.show();
  Script.Results.push_back(drNo);
  QTest::mouseClick(second.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(LastMessage(), "Save Wizard - Question|Are you sure you wish to Cancel the wizard?");
  EXPECT_TRUE(second.isVisible());
  Script.Results.push_back(drYes);
  QTest::mouseClick(second.CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(second.isVisible());
  EXPECT_EQ(second.result(), QDialog::Rejected);
}

TEST_F(ReportWizards, PrintWizardPrintsIntoAPdfAndCancels) {
  TPrintWizard wizard(Window);
  wizard.SetReport(Window->Report());
  wizard.show();
  EXPECT_EQ(wizard.windowTitle(), "Vantoro - Print Wizard");
  Next(wizard);
  EXPECT_EQ(wizard.PageCaption(), "Print Items");
  // The shot list brings the record information with it.
  EXPECT_FALSE(wizard.ItemBox(riRecordInformation)->isEnabled());
  QTest::mouseClick(wizard.ItemBox(riShotPositions), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(wizard.ItemBox(riRecordInformation)->isEnabled());
  EXPECT_TRUE(wizard.ItemBox(riRecordInformation)->isChecked());
  QTest::mouseClick(wizard.ItemBox(riShotPositions), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(wizard.ItemBox(riRecordInformation)->isEnabled());
  Screenshot(wizard, QStringLiteral("print-wizard-items.png"));
  ChooseOnly(wizard, {});
  Next(wizard);
  EXPECT_EQ(LastMessage(), "Print Wizard - Error|You must select at least one item to print");
  ChooseOnly(wizard, {riElevationGraph, riWindGraph, riRecordPlot, riRecordInformation, riRecordStatistics});
  Next(wizard);
  ASSERT_EQ(wizard.PageCaption(), "Shooter Plot");
  QTest::mouseClick(wizard.PlotButton(3), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Next(wizard);
  Next(wizard);
  ASSERT_EQ(wizard.PageCaption(), "Printer Setup");
  wizard.Printers()->setCurrentIndex(wizard.Printers()->findText(TPrintWizard::PdfEntry()));
  wizard.CopiesEdit()->setText("2");
  wizard.CollateBox()->setChecked(true);
  Screenshot(wizard, QStringLiteral("print-wizard-setup.png"));

  // Printing into a file asks for it; cancelled, the page stays.
  Next(wizard);
  EXPECT_EQ(Script.Asked.back().Kind, "save");
  EXPECT_EQ(wizard.PageIndex(), 4);
  const QString pdf = Dir.filePath("report.pdf");
  Script.Texts.push_back(pdf);
  Next(wizard);
  ASSERT_EQ(wizard.PageCaption(), "Confirm Printing Items");
  EXPECT_EQ(wizard.ItemLabel(riRecordPlot)->text(), QString::fromUtf8("\u2022  Record Plot:"));
  EXPECT_FALSE(wizard.ItemLabel(riElevationGraph)->isHidden());
  EXPECT_TRUE(wizard.ItemLabel(riShotPositions)->isHidden());
  EXPECT_TRUE(wizard.PrinterLabel()->text().contains("report.pdf"));
  Screenshot(wizard, QStringLiteral("print-wizard-confirm.png"));

  // Cancelled at the first page: nothing written, back on the confirmation.
  QTimer cancel;
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, &wizard, [&] {
    // "< Back" is off while the pages are made.
    if (wizard.PageIndex() == 6 && !wizard.BackButton()->isEnabled()) {
      cancel.stop();
      Screenshot(wizard, QStringLiteral("print-wizard-generating.png"));
      wizard.CancelPrinting();
    }
  });
  cancel.start();
  Next(wizard);
  QTRY_COMPARE(wizard.PageIndex(), 5);
  QTest::qWait(50);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(LastMessage(), "Print Wizard|The printing was cancelled.");
  EXPECT_EQ(Script.Asked.back().Content, "Nothing was printed.");
  EXPECT_TRUE(wizard.NextButton()->isEnabled());

  Next(wizard);
  QTRY_COMPARE(wizard.PageCaption(), QString("Print Wizard Complete"));
  EXPECT_EQ(wizard.Progress()->value(), wizard.Progress()->maximum());
  Screenshot(wizard, QStringLiteral("print-wizard-complete.png"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Five items (elevation, wind, information, plot, statistics), twice.
  EXPECT_EQ(bytes.count("/Type /Page\n"), 10);
  Next(wizard);
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(ReportWizards, TheReportTakesEachGraphLineAsTheWindowDrawsIt) {
  QAction *corrected = Window->Action(QStringLiteral("mniPlotCorrectedShot"));
  ASSERT_NE(corrected, nullptr);
  if (corrected->isChecked())
    corrected->trigger();
  const TRecordReport report = Window->Report();
  EXPECT_TRUE(report.Graphs.FallOfShot);
  EXPECT_FALSE(report.Graphs.Corrected);
  // The fall of shot green, the sight-corrected line blue: neither taken for the other.
  EXPECT_EQ(report.Graphs.FallColour, TColor(32768));
  EXPECT_EQ(report.Graphs.CorrectedColour, TColor(16711680));
  EXPECT_EQ(report.Record, Window->GetRecord());
}

TEST_F(ReportWizards, RecordWindowMenuOpensTheWizards) {
  QAction *save = Window->Action(QStringLiteral("mniSaveWizard"));
  QAction *print = Window->Action(QStringLiteral("mniPrintWizard"));
  ASSERT_TRUE(save && print);
  EXPECT_TRUE(save->isEnabled());
  EXPECT_TRUE(print->isEnabled());
  // Closed straight away by answering the closing question with Yes.
  for (QAction *action : {save, print}) {
    Script.Results.push_back(drYes);
    QTimer::singleShot(0, [] {
      if (auto *wizard = qobject_cast<TReportWizard *>(QApplication::activeModalWidget()))
        wizard->close();
    });
    action->trigger();
    EXPECT_EQ(LastMessage().section(u'|', 1), "Are you sure you wish to Cancel the wizard?");
  }
}

} // namespace
} // namespace TargetTest
