// The help window over the shipped pages: opened at a topic and anchor, back and forward, the side
// panel's contents, index and search, links between pages, one window re-targeted by every request,
// and the ways into it (What's This?, the about box).

#include "shell/uAbout.h"
#include "shell/uAppManager.h"
#include "shell/uHelpWindow.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>

#include <gtest/gtest.h>

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
  void SetUp() override { Manager().SetHelpFolder(TestSupport::BinDir() + QStringLiteral("/Help/")); }
  void TearDown() override {
    QWhatsThis::hideText();
    TAppManager::FreeInstance();
  }
  static TAppManager &Manager() { return TAppManager::GetInstance(); }
  static THelpWindow *Help() { return Manager().HelpWindow(); }
  static QString Page() { return QFileInfo(Help()->CurrentPage()).fileName(); }
  template <class T> static T *Child(const char *name) {
    T *child = Help()->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
};

TEST_F(HelpWindowTest, OpensAtTheTopicAndAnchorOfEachContextInOneWindow) {
  struct Case {
    int Context;
    const char *Page;
    const char *Anchor;
  };
  const Case cases[] = {{HelpContextOfStat(3), "stats_definitions.htm", "MHD"},
                        {hcRecordShotList, "target_overview.htm", "shotlist"},
                        {hcOptionsWindColour, "target_options.htm", "wind_colour"},
                        {hcDatabaseForms, "index.htm", ""}};
  Manager().ShowHelp(hcDatabaseWindow);
  THelpWindow *window = Help();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(Page(), "dboverview.htm");
  EXPECT_TRUE(window->Browser()->toPlainText().contains("The database window"));
  for (const Case &c : cases) {
    Manager().ShowHelp(c.Context);
    QApplication::processEvents();
    EXPECT_EQ(Help(), window) << "a request made a second window";
    EXPECT_EQ(Page(), c.Page) << c.Context;
    EXPECT_EQ(window->CurrentAnchor(), c.Anchor) << c.Context;
  }
  // An anchor far down its page scrolls the page there.
  Manager().ShowHelp(hcStatisticNMS);
  QApplication::processEvents();
  EXPECT_GT(window->Browser()->verticalScrollBar()->value(), 0);
  int helpWindows = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    helpWindows += qobject_cast<THelpWindow *>(top) != nullptr;
  EXPECT_EQ(helpWindows, 1);
}

TEST_F(HelpWindowTest, BackAndForwardWalkThePagesSeen) {
  Manager().ShowHelp(hcDatabaseWindow);
  Manager().ShowHelp(hcRecordShotList);
  auto *back = Child<QToolButton>("tbBack");
  auto *forward = Child<QToolButton>("tbForward");
  ASSERT_TRUE(back && forward);
  EXPECT_TRUE(back->isEnabled());
  EXPECT_FALSE(forward->isEnabled());
  back->click();
  EXPECT_EQ(Page(), "dboverview.htm");
  EXPECT_TRUE(forward->isEnabled());
  forward->click();
  EXPECT_EQ(Page(), "target_overview.htm");
  EXPECT_EQ(Help()->CurrentAnchor(), "shotlist");
  // A link in a page leads to the other page and back returns.
  emit Help()->Browser()->anchorClicked(QUrl(QStringLiteral("target_options.htm#general_hintpause")));
  EXPECT_EQ(Page(), "target_options.htm");
  EXPECT_EQ(Help()->CurrentAnchor(), "general_hintpause");
  back->click();
  EXPECT_EQ(Page(), "target_overview.htm");
  Child<QToolButton>("tbContents")->click();
  EXPECT_EQ(Page(), "index.htm");
}

TEST_F(HelpWindowTest, SidePanelHoldsTheContentsAndTheIndex) {
  Manager().ShowHelp(hcNone);
  auto *contents = Child<QTreeWidget>("tvContents");
  auto *index = Child<QListWidget>("lbIndex");
  ASSERT_TRUE(contents && index);
  EXPECT_GE(contents->topLevelItemCount(), 8);
  EXPECT_GE(index->count(), 50);

  // A chapter of the contents opens its page.
  QTreeWidgetItem *statistics = nullptr;
  for (int i = 0; i < contents->topLevelItemCount(); ++i)
    if (contents->topLevelItem(i)->text(0) == "The fifteen group statistics")
      statistics = contents->topLevelItem(i);
  ASSERT_NE(statistics, nullptr);
  emit contents->itemClicked(statistics, 0);
  EXPECT_EQ(Page(), "stats_definitions.htm");

  // Typing in the index picks the first keyword that holds the text; Enter opens it.
  Manager().ShowHelpIndex();
  EXPECT_EQ(Child<QTabWidget>("tcNavigation")->currentIndex(), int(THelpWindow::hnIndex));
  EXPECT_EQ(Page(), "keywords.htm");
  auto *filter = Child<QLineEdit>("edtIndex");
  QTest::keyClicks(filter, "MGR");
  QTest::keyClick(filter, Qt::Key_Return);
  EXPECT_EQ(Page(), "stats_definitions.htm");
  EXPECT_EQ(Help()->CurrentAnchor(), "MGR");
}

TEST_F(HelpWindowTest, SearchFindsThePagesThatHoldEveryWord) {
  Manager().ShowHelp(hcNone);
  const QStringList found = Help()->Search(QStringLiteral("covering circle"));
  EXPECT_TRUE(found.contains("The fifteen group statistics"));
  EXPECT_TRUE(Help()->Search(QStringLiteral("upwind downwind")).contains("The scatter plot"));
  EXPECT_TRUE(Help()->Search(QStringLiteral("covering zzqxv")).isEmpty());
  EXPECT_EQ(Child<QLabel>("lblSearch")->text(), "No page holds all of these words.");

  // Choosing a result opens the page with the word found there.
  Help()->Search(QStringLiteral("Upwind"));
  auto *results = Child<QListWidget>("lbSearchResults");
  ASSERT_GE(results->count(), 1);
  emit results->itemClicked(results->item(0));
  EXPECT_EQ(Page(), "plotter_overview.htm");
  EXPECT_EQ(Help()->Browser()->textCursor().selectedText().toLower(), "upwind");
}

TEST_F(HelpWindowTest, WhatsThisGivesTheShortTextAndLinksToTheTopic) {
  QWidget window;
  window.setWindowTitle("Record Statistics");
  SetHelpContext(&window, hcRecordStatistics);
  auto *field = new QLineEdit(&window);
  field->setToolTip("Mean horizontal deviation of the group");
  SetHelpContext(field, HelpContextOfStat(3));
  auto *plain = new QLabel(&window); // no context of its own: the window's topic
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ASSERT_TRUE(Manager().ShowWhatsThis(field, window.mapToGlobal(QPoint(10, 10))));
  QApplication::processEvents();
  QWidget *popup = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowType() == Qt::Popup)
      popup = top;
  ASSERT_NE(popup, nullptr) << "no What's This text was shown";
  // The link of the text comes back to the control as a click event.
  QWhatsThisClickedEvent click(QStringLiteral("vantoro-help:%1").arg(int(HelpContextOfStat(3))));
  QApplication::sendEvent(field, &click);
  ASSERT_NE(Help(), nullptr);
  EXPECT_EQ(Page(), "stats_definitions.htm");
  EXPECT_EQ(Help()->CurrentAnchor(), "MHD");

  EXPECT_TRUE(Manager().ShowWhatsThis(plain, window.mapToGlobal(QPoint(10, 10))));
  QWidget orphan;
  EXPECT_FALSE(Manager().ShowWhatsThis(&orphan, QPoint()));
}

TEST_F(HelpWindowTest, AboutBoxLeadsToTheContents) {
  TAboutDialog about;
  auto *help = about.findChild<QPushButton *>(QStringLiteral("btnHelp"));
  ASSERT_NE(help, nullptr);
  help->click();
  ASSERT_NE(Help(), nullptr);
  EXPECT_EQ(Page(), "index.htm");
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(HelpWindowTest, KeywordNamesThePageOfAWindowOutsideTheContextTable) {
  QWidget dialog;
  SetHelpKeyword(&dialog, HelpPageTopic(hpImport));
  auto *button = new QPushButton(&dialog);
  Manager().DoHelp(button);
  EXPECT_EQ(Page(), "db_import.htm");
}

} // namespace

namespace {

// The window's picture: its size, dark text on a light page, and a different picture for another
// page. Saved into VANTORO_SCREENSHOT_DIR for the documentation when that names a folder.
QImage ExpectPicture(QWidget &window, const QString &name) {
  const QImage picture = TestSupport::GrabChecked(window, name, "VANTORO_SCREENSHOT_DIR");
  const TestSupport::TToneCounts tones = TestSupport::CountTones(picture, 2, 80, 200);
  EXPECT_GT(tones.Dark, 200) << name.toStdString() << ": no text drawn";
  EXPECT_GT(tones.Light, tones.Dark) << name.toStdString() << ": no page drawn";
  return picture;
}

// Pictures of the help window at the record window's topic and at the statistics page.
TEST_F(HelpWindowTest, Screenshots) {
  Manager().ShowHelp(hcRecordWindow);
  THelpWindow *window = Help();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::qWait(100);
  const QImage record = ExpectPicture(*window, QStringLiteral("help-window-record.png"));
  Manager().ShowHelp(hcGrapherItems);
  QTest::qWait(100);
  const QImage statistics = ExpectPicture(*window, QStringLiteral("help-window-statistics.png"));
  EXPECT_NE(record, statistics) << "the second page drew nothing new";
}

} // namespace

namespace {

// The help window is put away as a browser page is: Escape or Ctrl+W, wherever the focus is.
TEST_F(HelpWindowTest, EscapeAndCtrlWCloseTheWindow) {
  const QKeySequence keys[] = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  for (const QKeySequence &key : keys) {
    SCOPED_TRACE(key.toString().toStdString());
    Manager().ShowHelp(hcDatabaseWindow);
    THelpWindow *window = Help();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->Browser()->setFocus();
    QTest::keySequence(window, key);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
  }
}

} // namespace
