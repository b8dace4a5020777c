// The record window's unsaved card: it is copied into its recovery journal while it is unsaved and
// the copy goes once the card is saved or discarded; at start-up a card left behind is offered back.

#include "recordwindow/TargetFixture.h"

#include "persistence/uSqlite.h"
#include "recovery/uRecoveryJournal.h"
#include "shell/uRecoveryPrompt.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "recordwindow/uTargetShotList.h"

#include <QAction>
#include <QFile>

namespace TargetTest {
namespace {

class TargetJournal : public TTargetTestBase {
protected:
  int StoredShotCount(const QUuid &guid) {
    return Database->DetailsInterface()
        .GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)))
        ->Data(0)
        ->Shots()
        .Count();
  }

  // Waits until the window's journal reads and passes `check`.
  static bool JournalShows(TTarget *window, const std::function<bool(const TJournalCard &)> &check) {
    return QTest::qWaitFor(
        [&] {
          try {
            return check(RecoveryJournal::Read(window->JournalFileName()));
          } catch (const EVantoroError &) {
            return false;
          }
        },
        10000);
  }
};

// The copy follows the card while it is unsaved and goes when it is saved or discarded; a card that
// could not be saved keeps its copy while its window stays open.
TEST_F(TargetJournal, JournalFollowsTheUnsavedCard) {
  const QUuid guid = AddRecord(AddForm(0, 10), {}, {MakeTagLine("A", "1"), MakeTagLine("B", "2")});
  TTarget *window = Open(guid);
  const QString journal = window->JournalFileName();
  ASSERT_FALSE(journal.isEmpty());
  EXPECT_TRUE(journal.startsWith(Dir.filePath("recovery/Vantoro.db~")));
  EXPECT_FALSE(QFile::exists(journal));

  ClickTarget(window, 0, 0);
  ASSERT_TRUE(JournalShows(window, [](const TJournalCard &card) { return card.ShotCount() == 1; }));
  window->DetailsModel()->setData(window->DetailsModel()->index(drFirstAttribute + 1, 1), "3");
  ASSERT_TRUE(JournalShows(window, [](const TJournalCard &card) {
    return card.Edits.Attributes && card.Attributes == TJournalAttributes{{"A", "1"}, {"B", "3"}};
  }));

  // Saved: gone, and back with the next change.
  window->Action("mniCommit")->trigger();
  EXPECT_FALSE(QFile::exists(journal));
  ClickTarget(window, 60, 0);
  ASSERT_TRUE(JournalShows(window, [](const TJournalCard &card) { return card.ShotCount() == 2; }));

  // Not saved, window kept open: the copy stays; closed without saving: gone.
  {
    const auto other = LockDatabase();
    Script.Results = {drCancel};
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(TAppManager::GetInstance().TargetCount(), 1);
    EXPECT_TRUE(QFile::exists(journal));
    Script.Results = {drNo, drYes};
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(TAppManager::GetInstance().TargetCount(), 0);
    EXPECT_FALSE(QFile::exists(journal));
    other->Exec(QStringLiteral("ROLLBACK"));
  }
  EXPECT_EQ(Labels(Open(guid)), QStringList({"1"}));
}

// At start-up a card left by a program that ended is offered: restored and opened, discarded after
// a second question, or kept for the next start.
TEST_F(TargetJournal, UnsavedCardIsOfferedAtStartUp) {
  struct TCase {
    const char *Name;
    std::deque<TDialogResult> Answers;
    bool Restored;
    bool Kept;
  };
  const TCase cases[] = {
      {"restore", {drYes}, true, false},
      {"keep", {drCancel}, false, true},
      {"discard", {drNo, drYes}, false, false},
      {"discard declined", {drNo, drNo}, false, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QUuid guid = AddRecord(AddForm(0, 10));
    // The card as a window of a program that has since ended left it: three shots, unsaved.
    QString file;
    {
      std::unique_ptr<TProviderDetailsSql> recordset =
          Database->DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)));
      std::shared_ptr<TProviderRecordItem> record = recordset->FullRecord(0);
      for (int i = 0; i < 3; ++i)
        record->Data()->Details()->Shots().AddFired(false, RealPoint(0, 10))->SetPosition(TPoint{i * 10, 0});
      TRecoveryJournal journal(Database->FileName(), guid);
      journal.Write(*record->Data(), {}, {true, false});
      file = journal.FileName();
      file.replace(QStringLiteral("~%1.xml").arg(QCoreApplication::applicationPid()), QStringLiteral("~99999999.xml"));
      ASSERT_TRUE(QFile::rename(journal.FileName(), file));
    }
    Script.Asked.clear();
    Script.Results = c.Answers;
    OfferUnsavedCards(*Database);
    ASSERT_FALSE(Script.Asked.empty());
    EXPECT_EQ(Script.Asked[0].Instruction, "Vantoro closed without saving 1 card: restore it?");
    const QString &content = Script.Asked[0].Content;
    EXPECT_TRUE(content.contains("Ann Example") && content.contains("3 shots") &&
                content.contains("Test 300, Form 0+10"))
        << content.toStdString();
    QApplication::processEvents();
    TAppManager &manager = TAppManager::GetInstance();
    EXPECT_EQ(manager.FindTarget(guid) >= 0, c.Restored);
    if (c.Restored) {
      EXPECT_EQ(Labels(static_cast<TTarget *>(manager.Targets(manager.FindTarget(guid))->Widget())),
                QStringList({"1", "2", "3"}));
    }
    EXPECT_EQ(StoredShotCount(guid), c.Restored ? 3 : 0);
    const TJournalScan scan = RecoveryJournal::Find(Database->FileName());
    EXPECT_EQ(scan.Cards.size(), c.Kept ? 1u : 0u);
    for (const TJournalCard &card : scan.Cards)
      RecoveryJournal::Discard(card);
    manager.CloseAllTargets();
    QApplication::processEvents();
  }
}

} // namespace
} // namespace TargetTest
