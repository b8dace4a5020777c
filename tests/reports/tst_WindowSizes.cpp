// No window or dialog of the program may need more than a 1366 x 720 screen at scale 1: each one
// is opened offscreen and shrunk as far as it goes. Long content scrolls inside instead. And the
// record statistics dialog on a 1366 x 768 screen, at scale 1 and 1.5 (the ctest entry
// test_window_sizes_scaled runs this binary again with QT_SCALE_FACTOR=1.5).

#include "recordwindow/TargetFixture.h"

#include "conversion/uDbConversion.h"
#include "conversion/uDbConversionDialog.h"
#include "databasewindow/uCylindra.h"
#include "editors/uDefaultAttributes.h"
#include "foundation/uErrors.h"
#include "editors/uDisciplineSupport.h"
#include "editors/uForm.h"
#include "editors/uRange.h"
#include "editors/uRecordEditor.h"
#include "interchange/uExportDialog.h"
#include "interchange/uImport.h"
#include "interchange/uProgress.h"
#include "recordwindow/uCoordinates.h"
#include "recordwindow/uDateTimeSelect.h"
#include "recordwindow/uMOAExplorer.h"
#include "recordwindow/uOptions.h"
#include "recordwindow/uPlaceCall.h"
#include "reports/uCSVOptions.h"
#include "reports/uGraphStats.h"
#include "reports/uPlot.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uPlotShotSelect.h"
#include "reports/uPrintWizard.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uSaveWizard.h"
#include "shell/uAbout.h"
#include "shell/uHelpWindow.h"
#include "shell/uRestoreBackup.h"
#include "shell/uWindowPlacement.h"
#include "support/Screenshots.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

namespace TargetTest {
namespace {

const QSize Largest(1366, 720);

class WindowSizes : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    ProgramSettings().SetShownWelcome(true);
    Record = Open(AddRecord(AddForm(2, 10), {{10, 20, 0.25}, {-30, 5}, {0, -40, 0.5}, {60, 10}, {-5, 0}}));
  }
  void TearDown() override {
    SetAvailableGeometrySource({});
    TTargetTestBase::TearDown();
  }

  // The smallest size the window can be given: shown, then asked to be 1 x 1.
  static QSize Smallest(QWidget &window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(1, 1);
    QApplication::processEvents();
    return window.size();
  }

  TTarget *Record = nullptr;
};

TEST_F(WindowSizes, EveryWindowFitsA1366By720Screen) {
  TRange range;
  range.SetName(QStringLiteral("Test"));
  range.SetWidth(1000);
  range.SetHeight(1000);
  range.SetDistance(274320);
  TShootSqlDatabase &db = *Database;
  const struct {
    const char *Name;
    std::function<QWidget *()> Make;
  } windows[] = {
      {"record window", [&]() -> QWidget * { return nullptr; }},
      {"database window", [&] { return new TCylindra(db, ProgramSettings()); }},
      {"record editor", [&] { return new TRecordEditorDialog(nullptr, &db); }},
      {"range editor", [&] { return new TRangeEditorDialog(nullptr, &db); }},
      {"form editor", [&] { return new TFormEditorDialog(nullptr, &db); }},
      {"disciplines", [&] { return new TDisciplineSupportDialog(nullptr, &db); }},
      {"default attributes", [&] { return new TDefaultAttributesDialog(nullptr, &db); }},
      {"record statistics",
       [&] {
         auto *dialog = new TRecordStatisticsDialog;
         dialog->SetData(*Record->GetRecord());
         return dialog;
       }},
      {"statistics graph", [&] { return new TGrapher(db); }},
      {"plot window", [&] { return new TPlot(db, ProgramSettings()); }},
      {"plot sheets", [&] { return new TPlotSheetDialog(db); }},
      {"plot shot selection", [&] { return new TPlotShotSelectDialog; }},
      {"save wizard", [&] { return new TSaveWizard; }},
      {"print wizard", [&] { return new TPrintWizard; }},
      {"CSV options", [&] { return new TCsvOptionsDialog; }},
      {"import", [&] { return new TImportDialog(db); }},
      {"export", [&] { return new TExportDialog(db); }},
      {"progress", [&] { return new TProgressDialog(nullptr); }},
      // The conversion dialog starts its run as it is shown and closes itself when the run succeeds,
      // which may be before it is on the screen: a run that fails keeps it open to be measured.
      {"conversion",
       [&] {
         auto *dialog = new TDbConversionDialog(db);
         dialog->SetLogFolder(Dir.filePath(QStringLiteral("log")));
         dialog->SetConfigure([](TDbConversion &) { throw EVantoroError(QStringLiteral("kept open to be measured")); });
         return dialog;
       }},
      {"restore backup", [&] { return new TRestoreBackupDialog({}, Dir.path()); }},
      {"record window options", [&] { return new TTargetOptionsDialog; }},
      {"MOA explorer", [&] { return new TMOAExplorer(db); }},
      {"call", [&] { return new TPlaceCallDialog(range); }},
      {"sighters", [&] { return new TSightersDialog(2); }},
      {"coordinates", [&] { return new TCoordinatesDialog; }},
      {"date and time", [&] { return new TDateTimeDialog; }},
      {"help", [&] { return new THelpWindow; }},
      {"about", [&] { return new TAboutDialog; }},
  };
  for (const auto &entry : windows) {
    SCOPED_TRACE(entry.Name);
    std::unique_ptr<QWidget> owned(entry.Make());
    QWidget *window = owned ? owned.get() : Record;
    const QSize smallest = Smallest(*window);
    EXPECT_LE(smallest.width(), Largest.width()) << entry.Name;
    EXPECT_LE(smallest.height(), Largest.height()) << entry.Name;
    window->hide();
  }
}

// The statistics dialog on a 1366 x 768 screen (less a task bar): it opens wholly on it, its values
// scroll and Copy and Close are in sight. The picture shows the dialog on that screen.
TEST_F(WindowSizes, RecordStatisticsFitsTheScreenWithItsButtonsInSight) {
  const double scale =
      qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
  // The screen in the program's pixels: at 1.5 the same 1366 x 768 screen holds two thirds as many.
  const QRect screen(0, 0, int(1366 / scale), int(768 / scale));
  const QRect available = screen.adjusted(0, 0, 0, -int(40 / scale));
  SetAvailableGeometrySource([available](const QWidget *) { return available; });
  TRecordStatisticsDialog dialog;
  dialog.SetData(*Record->GetRecord());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  EXPECT_TRUE(available.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
  for (const char *name : {"btnCopy", "btnClose", "btnCoverCircle"}) {
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size()))) << name;
  }
  auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("sbStatistics"));
  ASSERT_NE(scroll, nullptr);
  if (scale > 1.0) {
    // On the smaller screen the values do not all fit: they scroll.
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  }

  // The dialog drawn where it lies on the screen, for looking at.
  const QPixmap grabbed = dialog.grab();
  QImage picture(QSize(1366, 768), QImage::Format_RGB32);
  picture.fill(QColor(58, 110, 165));
  QPainter painter(&picture);
  painter.fillRect(QRectF(0, 768 - 40, 1366, 40), QColor(40, 40, 40));
  painter.scale(scale, scale);
  painter.drawPixmap(dialog.geometry().topLeft(), grabbed);
  painter.end();
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  if (!folder.isEmpty()) {
    EXPECT_TRUE(picture.save(QDir(folder).filePath(scale > 1.0 ? QStringLiteral("record-statistics-scale1.5.png")
                                                               : QStringLiteral("record-statistics-scale1.png"))));
  }
}

} // namespace
} // namespace TargetTest
