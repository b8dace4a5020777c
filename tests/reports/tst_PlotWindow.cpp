/*
 * Tests the plot window and its dialogs against a new SQLite database in a temporary directory,
 * filled with sample data for two shooters and 24 records from a fixed seed. Each test builds a
 * TPlot, a TPlotShotSelectDialog or a TPlotSheetDialog, finds child widgets and actions by object
 * name, and drives them. It then checks the plot, the widgets, or the files written. Questions the
 * code would put to the user go through TDialogs' script, installed in SetUp and removed in
 * TearDown. Its Texts and Results queues supply the answers, and Asked records every question put.
 */
#include "reports/uPlot.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uPlotShotSelect.h"

#include "support/TestSupport.h"

#include "foundation/uSettings.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlotWindowTest : public ::testing::Test {
protected:
  // The program foundation is set up once for the suite, before any test runs.
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Dir is a fixture member, so each test gets its own directory and database file.
    Database = std::make_unique<TShootSqlDatabase>(Dir.filePath(QStringLiteral("plot.db")));
    Database->Initialise();
    TSampleDataOptions options;
    options.Shooters = 2;
    options.Records = 24;
    options.Seed = 5;
    GenerateSampleData(*Database, options);
    // The script is a fixture member, so TearDown uninstalls it before the fixture, and the script
    // with it, is destroyed.
    TDialogs::InstallScript(&Script);
  }
  void TearDown() override { TDialogs::InstallScript(nullptr); }

  const TShooter &FirstShooter() const { return *Database->Shooters()->Data(0); }
  // Counts the details rows whose shooterGuid equals the shooter's primary key, the figure the
  // plot's record count must match.
  int RecordsOf(const TShooter &shooter) const {
    return Database->DetailsInterface()
        .GetRecordset(TSqlWhere::Equals(QStringLiteral("shooterGuid"), shooter.PrimaryKey()))
        ->Count();
  }

  QTemporaryDir Dir;
  std::unique_ptr<TShootSqlDatabase> Database;
  TDialogs::Script Script;
};

} // namespace

TEST_F(PlotWindowTest, PlotsAShootersRecordsOnTheGenericMediumRange) {
  TPlot window(*Database, ProgramSettings());
  window.show();
  window.Execute(FirstShooter().Guid());
  // Pending events are handled before the widgets' text and sizes are read.
  QApplication::processEvents();

  auto *ranges = window.findChild<QComboBox *>(QStringLiteral("cmbRange"));
  ASSERT_NE(ranges, nullptr);
  EXPECT_EQ(ranges->itemText(0), GenericCloseUpName);
  EXPECT_EQ(ranges->itemText(1), GenericMediumName);
  EXPECT_EQ(ranges->itemText(2), GenericWideShotName);
  // The combo lists close-up, medium, then wide, the reverse of the order MakeGenericPlotRanges
  // returns, and the medium range is chosen at start.
  EXPECT_EQ(ranges->currentIndex(), 1);
  EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbShooter"))->currentText(), FirstShooter().Name());
  EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbPositionType"))->currentText(),
            QStringLiteral("Corrected Mean Deviation"));

  const QString status = window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("%1 records, ").arg(RecordsOf(FirstShooter())))) << status.toStdString();
  EXPECT_EQ(window.Plot().RecordCount(), RecordsOf(FirstShooter()));
  EXPECT_GT(window.Plot().ShotCount(), 0);

  // The paint box keeps the card square inside the panel.
  const QWidget *box = window.findChild<QWidget *>(QStringLiteral("pbPlot"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->width(), box->height());
  // The painter draws at exactly the square box's size, which the saved picture later matches.
  EXPECT_EQ(window.Plot().Painter().Dimensions(), box->size());

  // The screen's records come first in the shooter list.
  const auto records = Database->DetailsInterface().GetRecordset(QStringLiteral("1 = 1"));
  // Executing with a recordset rather than one shooter's guid puts RecordsOnScreenEntry first in
  // the shooter list and plots every record in the set.
  window.Execute(*records);
  EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbShooter"))->itemText(0), TPlot::RecordsOnScreenEntry);
  EXPECT_EQ(window.Plot().RecordCount(), records->Count());
}

TEST_F(PlotWindowTest, ZoomStepsStopAtBothEnds) {
  TPlot window(*Database, ProgramSettings());
  auto *label = window.findChild<QLabel *>(QStringLiteral("lblZoom"));
  struct TCase {
    double From;
    bool In;
    double Expected;
  };
  // Zooming in or out moves to the next fixed step: 1.1 goes in to 1.25 and out to 1, and 5 goes
  // out to 4. At 16 zooming in stays at 16, and at 0.25 zooming out stays at 0.25.
  const TCase cases[] = {{1.1, true, 1.25}, {1, true, 1.25}, {16, true, 16}, {0.25, false, 0.25},
                         {1.1, false, 1},   {2.2, false, 2}, {5, false, 4}};
  for (const TCase &c : cases) {
    window.SetZoom(c.From);
    c.In ? window.ZoomIn() : window.ZoomOut();
    EXPECT_DOUBLE_EQ(window.Plot().Painter().Zoom(), c.Expected) << c.From << " " << c.In;
  }
  window.SetZoom(0.25);
  // The label shows the zoom as a percentage: 0.25 is "25%".
  EXPECT_EQ(label->text(), QStringLiteral("25%"));
}

TEST_F(PlotWindowTest, WindMenuKeepsOneItemOfEachPairTicked) {
  TPlot window(*Database, ProgramSettings());
  auto *left = window.findChild<QAction *>(QStringLiteral("actUpwindLeft"));
  auto *right = window.findChild<QAction *>(QStringLiteral("actUpwindRight"));
  auto *hide = window.findChild<QAction *>(QStringLiteral("actHideZeroWindage"));
  auto *show = window.findChild<QAction *>(QStringLiteral("actShowZeroWindage"));
  ASSERT_TRUE(left && right && hide && show);
  // At start upwind is on the right and zero-windage shots are shown.
  EXPECT_TRUE(right->isChecked());
  EXPECT_TRUE(show->isChecked());
  left->trigger();
  EXPECT_TRUE(left->isChecked());
  EXPECT_FALSE(right->isChecked());
  EXPECT_TRUE(window.Plot().Options().UpwindLeft);
  // Clicking the ticked item again leaves it ticked.
  left->trigger();
  EXPECT_TRUE(left->isChecked());
  hide->trigger();
  EXPECT_TRUE(hide->isChecked());
  EXPECT_FALSE(show->isChecked());
}

TEST_F(PlotWindowTest, SaveWritesKnownFormatsAndRefusesOthers) {
  TPlot window(*Database, ProgramSettings());
  window.show();
  window.Execute(FirstShooter().Guid());
  QApplication::processEvents();
  // "Save..." is the second action of the export menu; the assertion on its text guards that
  // index.
  auto *save = window.findChild<QMenu *>(QStringLiteral("mnuExport"))->actions().at(1);
  ASSERT_EQ(save->text(), QStringLiteral("Save..."));

  const QString png = Dir.filePath(QStringLiteral("plot.png"));
  // The queued text answers the file-name question that Save asks.
  Script.Texts.push_back(png);
  save->trigger();
  EXPECT_EQ(QImage(png).size(), window.Plot().Painter().Dimensions());

  const QString gif = Dir.filePath(QStringLiteral("plot.gif"));
  Script.Texts.push_back(gif);
  save->trigger();
  EXPECT_FALSE(QFile::exists(gif));
  // Three questions in all: one file name for each save and an error message for the refused gif.
  ASSERT_EQ(Script.Asked.size(), 3u);
  EXPECT_EQ(Script.Asked.back().Kind, QStringLiteral("message"));
  EXPECT_EQ(Script.Asked.back().Icon, diError);
}

TEST_F(PlotWindowTest, ShotSelectionAsksBeforeShowingNothing) {
  TPlotShotSelectDialog dialog;
  const auto records = Database->DetailsInterface().GetRecordset(QStringLiteral("1 = 1"));
  dialog.SetRecordset(records.get());
  dialog.show();
  dialog.findChild<QAbstractButton *>(QStringLiteral("rbNumber"))->click();
  auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lbSelection"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->count(), 0);
  EXPECT_TRUE(list->isEnabled());

  // With "Number" chosen and nothing ticked, OK asks first; answering No keeps the dialog open and
  // leaves the selection as pstAll.
  Script.Results.push_back(drNo);
  dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Title, QStringLiteral("Shot Selection - Nothing Selected"));
  EXPECT_EQ(dialog.Selection().SelectionType(), pstAll);

  // After Select All, OK closes the dialog and the selection takes every line of the number list.
  dialog.findChild<QPushButton *>(QStringLiteral("btnSelectAll"))->click();
  dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Selection().SelectionType(), pstNumber);
  EXPECT_EQ(dialog.Selection().Count(), list->count());
  EXPECT_TRUE(dialog.Selection().AnySelected());
}

TEST_F(PlotWindowTest, PlotSheetDialogPrintsTheRecordsRangeAndForm) {
  const auto records = Database->DetailsInterface().GetRecordset(QStringLiteral("1 = 1"));
  const std::shared_ptr<TProviderRecordItem> record = records->FullRecord(0);
  TPlotSheetDialog dialog(*Database);
  dialog.SetData(*record->Data());
  EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cmbRange"))->currentText(), record->Data()->Range()->Name());
  EXPECT_EQ(dialog.ChosenForm(), record->Data()->Form());
  auto *rings = dialog.findChild<QTableWidget *>(QStringLiteral("sgRings"));
  ASSERT_EQ(rings->rowCount(), record->Data()->Range()->Rings().Count());
  // Black is shown, and printed, light grey.
  const std::unique_ptr<TRange> printed = dialog.PrintedRange();
  for (int i = 0; i < printed->Rings().Count(); ++i) {
    EXPECT_NE(printed->Rings()[i]->RingColour(), 0u) << i;
    if (record->Data()->Range()->Rings()[i]->RingColour() == 0) {
      EXPECT_EQ(printed->Rings()[i]->RingColour(), RGBToColor(192, 192, 192)) << i;
    }
  }
  // Four sheets per page unless changed.
  EXPECT_EQ(dialog.SheetsPerPage(), 4);

  auto *copies = dialog.findChild<QLineEdit *>(QStringLiteral("edtCopies"));
  copies->setText(QStringLiteral("3"));
  const QString pdf = Dir.filePath(QStringLiteral("sheets.pdf"));
  dialog.Printers()->setCurrentIndex(dialog.Printers()->findText(QStringLiteral("Print to PDF file")));
  Script.Texts.push_back(pdf);
  // Three copies go to a PDF file named by the queued text. A printer that makes the copies itself
  // gets one page, otherwise three pages are drawn.
  dialog.findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const int pages = QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type /Page\\b")));
  EXPECT_EQ(pages, dialog.Printer().supportsMultipleCopies() ? 1 : 3);
}
