#pragma once

// Helpers of the database window tests: the window on a small database of its own, waiting for
// its timers and its background statistics, and reading what the grid shows.

#include "foundation/uSettings.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"
#include "statistics/SummaryFixture.h"
#include "support/ProgramFoundation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPixmap>
#include <QUuid>
#include <QWidget>
#include <QElapsedTimer>
#include <QTableView>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace CylindraTest {

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()> &condition, int milliseconds = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

// The texts of a node's children, in order.
inline QStringList ChildTexts(const QTreeWidgetItem *node) {
  QStringList texts;
  for (int i = 0; node && i < node->childCount(); ++i)
    texts.append(node->child(i)->text(0));
  return texts;
}

// The constants and settings live in the test's sandbox; every test gets a window on its own
// database, with the dialogs answered by a script.
// Two shooters with two records each.
struct TTwoShooters {
  using TSummaryDatabase = SummaryTest::TSummaryDatabase;

  TSummaryDatabase Db;
  TShooter *Alice = Db.AddShooter("Alice");
  TShooter *Bob = Db.AddShooter("Bob");
  TRange *Short = Db.AddRange("Short");
  TShootForm *Ten = Db.AddForm("Ten");
  QStringList AliceRecords{Db.AddRecord(Alice, Short, Ten, 9), Db.AddRecord(Alice, Short, Ten, 8)};
  QStringList BobRecords{Db.AddRecord(Bob, Short, Ten, 7), Db.AddRecord(Bob, Short, Ten, 6)};
};

// Saves a picture of the widget when VANTORO_SCREENSHOTS names a folder (for looking at it).
inline void SaveScreenshot(QWidget &widget, const QString &name) {
  // Layouts settle in posted events (the status bar's labels among them).
  QApplication::processEvents();
  const QPixmap picture = widget.grab();
  EXPECT_FALSE(picture.isNull());
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  if (!folder.isEmpty())
    picture.save(QDir(folder).filePath(name));
}

class TCylindraTestBase : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void SetUp() override {
    TDialogs::InstallScript(&Script);
    ProgramSettings().SetShownWelcome(true);
  }

  void TearDown() override {
    TDialogs::InstallScript(nullptr);
    TAppManager::FreeInstance();
  }

  // Opens the window on the database and waits until its tree is built. The test owns the window
  // and lets it go before the database.
  std::unique_ptr<TCylindra> Open(TShootSqlDatabase &database) {
    auto window = std::make_unique<TCylindra>(database, ProgramSettings());
    Window = window.get();
    window->show();
    EXPECT_TRUE(WaitFor([this] { return Window->NodeCategories() != nullptr; }));
    return window;
  }

  void Select(QTreeWidgetItem *node) { Window->Tree()->setCurrentItem(node); }
  // Selects whole rows of the record list.
  void SelectRows(const QList<int> &rows) {
    QItemSelectionModel *selection = Window->Grid()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(GridModel()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Selects a category node and waits for its statistics table (or message).
  void SelectStatistics(QTreeWidgetItem *node) {
    Select(node);
    EXPECT_TRUE(WaitFor([this] { return !Window->StatisticsRunning(); }));
  }

  QAbstractItemModel *GridModel() const { return Window->Grid()->model(); }
  QString Cell(int row, int column) const { return GridModel()->index(row, column).data().toString(); }
  QVariant CellRole(int row, int column, int role) const { return GridModel()->index(row, column).data(role); }
  QStringList Headings() const {
    QStringList headings;
    for (int column = 0; column < GridModel()->columnCount(); ++column)
      headings.append(GridModel()->headerData(column, Qt::Horizontal).toString());
    return headings;
  }
  // The grid row showing the record with this GUID text; -1 when none.
  int RowOf(const QString &guid) const {
    for (int row = 0; row < GridModel()->rowCount(); ++row)
      if (Cell(row, TRecordListModel::rlcGuid) == guid)
        return row;
    return -1;
  }

  TDialogs::Script Script;
  TCylindra *Window = nullptr;
};

// A record window stand-in that registers and unregisters like the real one.
class TFakeTarget : public QWidget, public ITargetWindow {
public:
  QWidget *Widget() override { return this; }
  void Load(const QUuid &guid, int) override { FGuid = guid; }
  QUuid RecordGuid() const override { return FGuid; }
  TShootRecord *Record() const override { return nullptr; }
  void SetActiveTab(int) override {}
  void NotifyActivationChange() override {}
  void RebuildTabs() override {}
  void SettingsChange() override {}

protected:
  void closeEvent(QCloseEvent *event) override {
    TAppManager::GetInstance().UnloadTarget(this);
    QWidget::closeEvent(event);
    deleteLater();
  }

private:
  QUuid FGuid;
};

} // namespace CylindraTest
