/*
 * Tests TAppManager's record windows and help lookup. SetUp gives the manager a factory, so every
 * window it opens is a FakeTarget, stored in Created in opening order. Each test then drives the
 * singleton through loading, closing, the settings broadcast and DoHelp. TearDown closes what is
 * left, runs pending events so the deleteLater calls take effect, and frees the singleton, so each
 * test starts with a fresh manager and no factory left over.
 */
#include "shell/uAppManager.h"
#include "shell/uHelpWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A record window stand-in: a plain widget that registers and unregisters like the real one.
class FakeTarget : public QWidget, public ITargetWindow {
public:
  QWidget *Widget() override { return this; }
  void Load(const QUuid &guid, int) override { FGuid = guid; }
  QUuid RecordGuid() const override { return FGuid; }
  TShootRecord *Record() const override { return nullptr; }
  void SetActiveTab(int index) override { ActiveTab = index; }
  void NotifyActivationChange() override {}
  void RebuildTabs() override { ++Rebuilds; }
  void SettingsChange() override { ++SettingChanges; }
  int ActiveTab = -1;
  int Rebuilds = 0;
  int SettingChanges = 0;

protected:
  void closeEvent(QCloseEvent *event) override {
    // Unregistering before the event is accepted makes TargetCount drop within the close() call
    // itself, which the tests check right after closing.
    TAppManager::GetInstance().UnloadTarget(this);
    event->accept();
    // Deletion is deferred, so a pointer in Created stays usable until events are next processed.
    deleteLater();
  }

private:
  QUuid FGuid;
};

class AppManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda captures the fixture, so TearDown must free the manager before the fixture is
    // destroyed.
    TAppManager::GetInstance().SetTargetFactory([this] {
      auto *target = new FakeTarget;
      Created.push_back(target);
      return target;
    });
  }
  void TearDown() override {
    TAppManager::GetInstance().CloseAllTargets();
    // Runs the deleteLater calls of every closed window before the manager is freed.
    QApplication::processEvents();
    TAppManager::FreeInstance();
  }
  TAppManager &Manager() { return TAppManager::GetInstance(); }
  std::vector<FakeTarget *> Created;
};

} // namespace

TEST_F(AppManagerTest, OpeningAnOpenRecordActivatesItsWindow) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  Manager().LoadTarget(a);
  Manager().LoadTarget(b);
  // Loading a GUID that is already open reuses its window, so there are still two windows and two
  // factory calls. It activates window a, which is index 0.
  Manager().LoadTarget(a);
  EXPECT_EQ(Manager().TargetCount(), 2);
  EXPECT_EQ(Created.size(), 2u);
  // FindTarget gives the index in opening order: b was opened second.
  EXPECT_EQ(Manager().FindTarget(b), 1);
  // Every window's tab row follows the activated window.
  EXPECT_EQ(Created[0]->ActiveTab, 0);
  EXPECT_EQ(Created[1]->ActiveTab, 0);
}

TEST_F(AppManagerTest, ClosingAWindowActivatesThePreviousOne) {
  for (int i = 0; i < 3; ++i)
    Manager().LoadTarget(QUuid::createUuid());
  // Closing the first window shifts the others down, so Created[1] now sits at index 0.
  Created[0]->close();
  EXPECT_EQ(Manager().TargetCount(), 2);
  EXPECT_EQ(Created[1]->ActiveTab, 0); // the new first window
  Created[2]->close();
  EXPECT_EQ(Manager().TargetCount(), 1);
  EXPECT_EQ(Created[1]->ActiveTab, 0);
  // Only a lower bound: a change to the set of open windows is expected to rebuild the tabs of
  // each window still open, and extra rebuilds must not fail the test.
  EXPECT_GE(Created[1]->Rebuilds, 3);
}

// Opening records hides the database window; closing the last record window brings it back and
// never ends the program (whatever the old ExitWithLastTarget setting says). "Close All & Exit"
// closes every window and ends the event loop.
TEST_F(AppManagerTest, LastWindowClosedShowsTheDatabaseWindowAndCloseAllExits) {
  QWidget cylindra;
  Manager().SetCylindraFactory([&cylindra] { return &cylindra; });
  Manager().LaunchCylindra();
  // Hidden by the test, so the visibility checks below show what closing windows does.
  cylindra.hide();
  Manager().LoadTarget(QUuid::createUuid());
  Manager().LoadTarget(QUuid::createUuid());
  // With one record window still open, the database window stays hidden.
  Created.back()->close();
  EXPECT_FALSE(cylindra.isVisible());
  Created.front()->close();
  EXPECT_TRUE(cylindra.isVisible());
  EXPECT_EQ(Manager().TargetCount(), 0);

  cylindra.hide();
  Manager().LoadTarget(QUuid::createUuid());
  Manager().LoadTarget(QUuid::createUuid());
  bool ended = false;
  // Queued with a zero timer so it runs inside exec(); called before exec() there would be no
  // running loop to end.
  QTimer::singleShot(0, [] { TAppManager::GetInstance().CloseAllAndExit(); });
  // Should the program not end, the test ends the loop itself after a while and fails.
  QTimer::singleShot(5000, [&ended] {
    ended = true;
    QApplication::exit(1);
  });
  // 0 comes from the exit that CloseAllAndExit causes; 1 would mean the five-second guard fired.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(ended);
  EXPECT_EQ(Manager().TargetCount(), 0);
  // Closing everything this way does not bring the database window back.
  EXPECT_FALSE(cylindra.isVisible());
}

TEST_F(AppManagerTest, SettingChangeReachesEveryWindow) {
  Manager().LoadTarget(QUuid::createUuid());
  Manager().LoadTarget(QUuid::createUuid());
  Manager().TargetsSettingChange();
  EXPECT_EQ(Created[0]->SettingChanges, 1);
  EXPECT_EQ(Created[1]->SettingChanges, 1);
}

TEST_F(AppManagerTest, HelpWalksUpToTheNearestContextAndShowsMissingPagesPlainly) {
  QTemporaryDir helpDir;
  // The trailing slash matters because page names are joined straight onto the folder.
  const QString folder = helpDir.path() + "/";
  QFile page(folder + "stats_definitions.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // Only this page is written, with the MHD anchor that stat 3's context leads to; dboverview.htm
  // is left missing on purpose.
  page.write("<html><body><h1>Definitions</h1><a name=\"MHD\">MHD</a></body></html>");
  page.close();
  Manager().SetHelpFolder(folder);

  QWidget window;
  SetHelpContext(&window, hcDatabaseWindow);
  auto *panel = new QWidget(&window); // context 0: the window's topic applies
  auto *label = new QWidget(panel);
  SetHelpContext(label, HelpContextOfStat(3));

  // The label has its own context, so its page is opened directly.
  Manager().DoHelp(label);
  EXPECT_EQ(Manager().HelpWindow()->CurrentPage(), folder + "stats_definitions.htm");
  EXPECT_TRUE(Manager().HelpWindow()->Browser()->toPlainText().contains("Definitions"));

  // The panel has context 0, so the lookup climbs to the window's hcDatabaseWindow. Its page is
  // absent, so CurrentPage still names it while the browser shows a not-found text.
  Manager().DoHelp(panel);
  EXPECT_EQ(Manager().HelpWindow()->CurrentPage(), folder + "dboverview.htm");
  EXPECT_TRUE(Manager().HelpWindow()->Browser()->toPlainText().contains("help page not found"));
}
