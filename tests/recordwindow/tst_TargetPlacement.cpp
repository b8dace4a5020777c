// Where a record window opens (wholly on the screen, where the last one was) and F1 in it.

#include "TargetFixture.h"

#include "shell/uHelpWindow.h"
#include "shell/uWindowPlacement.h"
#include "support/TestSupport.h"

#include <QFileInfo>

namespace {

using namespace TargetTest;

class TargetPlacement : public TTargetTestBase {
protected:
  void TearDown() override {
    SetAvailableGeometrySource({});
    TTargetTestBase::TearDown();
  }

  // Opens the record without giving the window a size of its own.
  TTarget *OpenAsStored(const QUuid &guid) {
    TAppManager &manager = TAppManager::GetInstance();
    manager.LoadTarget(guid);
    auto *window = static_cast<TTarget *>(manager.Targets(manager.FindTarget(guid))->Widget());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    return window;
  }

  static TLocalSettings &Settings() { return ProgramSettings().LocalSettings(QStringLiteral("TTarget")); }
  static QString Res() { return ProgramSettings().Constants().SettingsSections().Res(); }
};

// A window stored 820 pixels tall at y 195 on a screen of 1000 usable pixels would lose its status
// bar below the screen's edge; a stored size larger than the screen is shrunk to it.
TEST_F(TargetPlacement, OpensWhollyOnTheAvailableGeometry) {
  const QRect available(0, 0, 1400, 1000);
  SetAvailableGeometrySource([available](const QWidget *) { return available; });
  const QRect stored[] = {{100, 195, 983, 820}, {900, 600, 983, 801}, {-300, -50, 1474, 1202}, {50, 60, 983, 801}};
  const QString form = AddForm(0, 10);
  for (const QRect &place : stored) {
    SCOPED_TRACE(place.y());
    Settings().WriteInteger(Res(), QStringLiteral("Target-Left"), place.x());
    Settings().WriteInteger(Res(), QStringLiteral("Target-Top"), place.y());
    Settings().WriteInteger(Res(), QStringLiteral("Target-Width"), place.width());
    Settings().WriteInteger(Res(), QStringLiteral("Target-Height"), place.height());
    TTarget *window = OpenAsStored(AddRecord(form));
    const QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Shrunk only where larger than the screen, moved only as far as the screen needs.
    EXPECT_EQ(window->size(), place.size().boundedTo(available.size() - border));
    const QRect wanted(place.topLeft(), place.size() + border);
    EXPECT_EQ(frame.left(), wanted.left() < 0 ? 0 : std::min(wanted.left(), available.right() + 1 - frame.width()));
    EXPECT_EQ(frame.top(), wanted.top() < 0 ? 0 : std::min(wanted.top(), available.bottom() + 1 - frame.height()));
    window->close();
    QApplication::processEvents();
  }
}

TEST_F(TargetPlacement, PositionIsRememberedForTheNextWindow) {
  SetAvailableGeometrySource([](const QWidget *) { return QRect(0, 0, 1600, 1000); });
  const QString form = AddForm(0, 10);
  TTarget *first = OpenAsStored(AddRecord(form));
  first->resize(900, 650);
  first->move(140, 90);
  QApplication::processEvents();
  const QPoint where = first->pos();
  first->close();
  QApplication::processEvents();
  TTarget *second = OpenAsStored(AddRecord(form));
  EXPECT_EQ(second->pos(), where);
  EXPECT_EQ(second->size(), QSize(900, 650));
}

// F1 opens the help page of the record window (or of the part of it that has the focus), not the
// contents.
TEST_F(TargetPlacement, F1OpensTheRecordWindowsPage) {
  TAppManager &manager = TAppManager::GetInstance();
  manager.SetHelpFolder(TestSupport::BinDir() + QStringLiteral("/Help/"));
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{10, 10}}));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->PaintBox()->setFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  QApplication::processEvents();
  ASSERT_NE(manager.HelpWindow(), nullptr);
  EXPECT_EQ(QFileInfo(manager.HelpWindow()->CurrentPage()).fileName(), QStringLiteral("target_overview.htm"));
  manager.HelpWindow()->close();
}

} // namespace
