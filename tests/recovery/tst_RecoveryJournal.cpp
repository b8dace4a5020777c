// The recovery journal of the record window: what a journal holds and reads back, which journals are
// offered (only those of programs that have ended, only this database's) and restoring, which
// writes what the window's commit would have written.

#include "foundation/uErrors.h"
#include "interchange/uXMLImport.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "recovery/uRecoveryJournal.h"
#include "support/CardDatabase.h"
#include "support/ProgramFoundation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

// Above any process id the system hands out: the program that wrote such a journal has ended.
constexpr qint64 EndedProcess = 99999999;

QStringList Labels(const TRawShots &shots) {
  QStringList labels;
  for (int i = 0; i < shots.Count(); ++i)
    labels.append(shots.Items(i)->Number().Display());
  return labels;
}

class JournalTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void SetUp() override { Prepare(); }

  // A fresh folder with a database: a shooter, a form of two sighters and ten shots, a range and a
  // record shot with 1 minute left and 12.5 minutes up, with two attributes.
  void Prepare() {
    Record.reset();
    Recordset.reset();
    Database.reset();
    Dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(Dir->isValid());
    Database = std::make_unique<TShootSqlDatabase>(Dir->filePath("Vantoro.db"));
    Guid = TestSupport::AddCardToShoot(*Database);
  }

  // The record as its window holds it: two sighters and four shots placed, one of them removed
  // again (its number stays unused), a sight change, a call, a miss and a comment, none of it saved.
  TShootRecord &Card() {
    if (!Record) {
      Recordset =
          Database->DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(Guid)));
      Record = Recordset->FullRecord(0);
      TShootDetails &details = *Record->Data()->Details();
      TRawShots &shots = details.Shots();
      const TRealPoint sights = RealPoint(details.Windage(), details.Elevation());
      const TPoint positions[] = {{40, 40}, {-40, -40}, {0, 0}, {15, 0}, {-15, 0}, {0, 15}};
      for (int i = 0; i < 6; ++i)
        shots.AddFired(i < 2, sights)->SetPosition(positions[i]);
      shots.Items(4)->SetSights(RealPoint(-1, 13.25));
      shots.Items(4)->SetCallString("High-Left");
      shots.Items(5)->SetIsMiss(true);
      shots.Delete(3);
      details.SetComment("Gusty from the left");
    }
    return *Record->Data();
  }

  // The journal of the card as a program that has since ended would have left it.
  QString LeaveJournal(TJournalEdits edits, const TJournalAttributes &attributes = {{"A", "1"}, {"B", "3"}},
                       const QString &databaseFile = QString()) {
    TRecoveryJournal journal(databaseFile.isEmpty() ? Database->FileName() : databaseFile, Guid);
    journal.Write(Card(), attributes, edits);
    QString ended = journal.FileName();
    ended.replace(QStringLiteral("~%1.xml").arg(QCoreApplication::applicationPid()),
                  QStringLiteral("~%1.xml").arg(EndedProcess));
    EXPECT_TRUE(QFile::rename(journal.FileName(), ended));
    return ended;
  }

  std::unique_ptr<TProviderDetailsSql> Stored() const {
    return Database->DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(Guid)));
  }

  std::unique_ptr<QTemporaryDir> Dir;
  std::unique_ptr<TShootSqlDatabase> Database;
  QUuid Guid;
  std::unique_ptr<TProviderDetailsSql> Recordset;
  std::shared_ptr<TProviderRecordItem> Record;
};

TEST_F(JournalTest, ReadsBackTheCardAsTheWindowHeldIt) {
  const QString file = LeaveJournal({true, true});
  const TJournalCard card = RecoveryJournal::Read(file);
  const TShootDetails &held = *Card().Details();
  EXPECT_TRUE(card.Details->ContentsEqual(held, reoIgnoreId));
  EXPECT_EQ(Labels(card.Details->Shots()), QStringList({"A", "B", "1", "3", "4"}));
  EXPECT_EQ(card.Details->Shots().SightersDone(), held.Shots().SightersDone());
  EXPECT_TRUE(card.Details->Shots().SightersDone());
  EXPECT_EQ(card.Attributes, (TJournalAttributes{{"A", "1"}, {"B", "3"}}));
  EXPECT_TRUE(card.Edits.Record);
  EXPECT_TRUE(card.Edits.Attributes);
  EXPECT_EQ(card.Shooter, "Ann Example");
  EXPECT_EQ(card.Range, "Test 300");
  EXPECT_EQ(card.Form, "Prone 2+10");
  EXPECT_EQ(card.ShotCount(), 5);

  // The journal is an interchange document that the reader takes as it is.
  TXMLImport reader;
  ASSERT_TRUE(reader.Execute(saFile, file));
  ASSERT_EQ(reader.Details().Count(), 1);
  EXPECT_EQ(reader.Details().Data(0)->Guid(), Guid);
  EXPECT_EQ(reader.Details().Data(0)->Shots().Count(), 5);
}

TEST_F(JournalTest, NeverReadsWhatIsNoJournal) {
  const QString folder = RecoveryJournal::Folder(Database->FileName());
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString prefix = folder + "/Vantoro.db~" + GuidToText(Guid) + QStringLiteral("~%1").arg(EndedProcess);
  struct TCase {
    const char *Name;
    QByteArray Content;
  };
  const TCase cases[] = {
      {"garbage", "not xml at all"},
      {"no journal element", "<?xml version=\"1.0\"?><vantoro version=\"2\"><records/></vantoro>"},
      {"torn", "<?xml version=\"1.0\"?><vantoro version=\"2\"><journal sightersDone=\"true\"/><records><rec"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QFile file(prefix + ".xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Content);
    file.close();
    EXPECT_THROW(RecoveryJournal::Read(file.fileName()), EVantoroError);
    const TJournalScan scan = RecoveryJournal::Find(Database->FileName());
    EXPECT_TRUE(scan.Cards.empty());
    ASSERT_EQ(scan.Unreadable.size(), 1u);
    EXPECT_TRUE(scan.Unreadable[0].Message.contains(file.fileName()));
    EXPECT_TRUE(file.exists());
  }
  // A folder where a journal should be is not read.
  ASSERT_TRUE(QFile::remove(prefix + ".xml"));
  ASSERT_TRUE(QDir().mkpath(prefix + ".xml"));
  EXPECT_THROW(RecoveryJournal::Read(prefix + ".xml"), EVantoroError);
}

// Only the cards of programs that have ended are offered, and only those of this database.
TEST_F(JournalTest, FindsTheJournalsOfEndedProgramsOfThisDatabase) {
  const QString folder = RecoveryJournal::Folder(Database->FileName());
  LeaveJournal({true, false});
  // Another database in the same folder.
  const QString other = LeaveJournal({true, false}, {}, Dir->filePath("Other.db"));
  // A window of this program with the card open.
  TRecoveryJournal open(Database->FileName(), QUuid::createUuid());
  open.Write(Card(), {}, {true, false});
  // Another running program holds its lock: its card is left alone. A lock that nobody holds is
  // that of a program that has ended.
  const qint64 running = EndedProcess - 1;
  const qint64 ended = EndedProcess - 2;
  const auto copyAs = [&](qint64 process) {
    QString name = open.FileName();
    name.replace(QStringLiteral("~%1.xml").arg(QCoreApplication::applicationPid()),
                 QStringLiteral("~%1.xml").arg(process));
    ASSERT_TRUE(QFile::copy(open.FileName(), name));
  };
  // A pipe where a lock should be is no lock of ours, and is never opened (that would wait for ever).
  const qint64 piped = EndedProcess - 3;
  copyAs(running);
  copyAs(ended);
  copyAs(piped);
  ASSERT_EQ(::mkfifo(qPrintable(folder + QStringLiteral("/%1.lock").arg(piped)), 0600), 0);
  QFile held(folder + QStringLiteral("/%1.lock").arg(running));
  ASSERT_TRUE(held.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
  QFile stale(folder + QStringLiteral("/%1.lock").arg(ended));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  TJournalScan scan = RecoveryJournal::Find(Database->FileName());
  ASSERT_EQ(scan.Cards.size(), 3u);
  for (const TJournalCard &card : scan.Cards) {
    EXPECT_TRUE(card.ProcessId == EndedProcess || card.ProcessId == ended || card.ProcessId == piped) << card.ProcessId;
    EXPECT_TRUE(card.FileName.contains("/Vantoro.db~"));
  }
  ASSERT_EQ(scan.Open.size(), 2u);
  EXPECT_TRUE(scan.Unreadable.empty());
  // Nor is another database's card ever written into this one.
  TJournalCard foreign = RecoveryJournal::Read(other);
  EXPECT_THROW(RecoveryJournal::Restore(*Database, foreign), EVantoroError);
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_EQ(Stored()->Data(0)->Shots().Count(), 0);

  // Once its program's card is dealt with, the lock of an ended program goes; a held one stays.
  for (const TJournalCard &card : scan.Cards)
    RecoveryJournal::Discard(card);
  RecoveryJournal::Find(Database->FileName());
  EXPECT_FALSE(QFile::exists(stale.fileName()));
  EXPECT_TRUE(QFile::exists(held.fileName()));
  held.close();
  open.Clear();
  EXPECT_FALSE(QFile::exists(open.FileName()));
}

// Restoring writes what the window would have committed, in one transaction, and removes the
// journal; what cannot be restored is kept.
TEST_F(JournalTest, RestoreWritesWhatTheWindowWouldHaveCommitted) {
  struct TCase {
    const char *Name;
    TJournalEdits Edits;
    bool DeleteRecord = false;
    bool DeleteShooter = false;
    int ExpectShots;
    QStringList ExpectTags;
  };
  const QStringList loaded = {MakeTagLine("A", "1"), MakeTagLine("B", "2")};
  const QStringList edited = {MakeTagLine("A", "1"), MakeTagLine("B", "3")};
  const TCase cases[] = {
      {"shots edited", {true, false}, false, false, 5, loaded},
      {"attributes edited", {false, true}, false, false, 0, edited},
      {"record deleted since", {true, false}, true, false, 5, edited},
      {"record and shooter deleted since", {true, true}, true, true, -1, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare();
    const QString file = LeaveJournal(c.Edits);
    if (c.DeleteRecord) {
      std::unique_ptr<TProviderDetailsSql> stored = Stored();
      stored->ItemAt(0)->Delete();
      Database->DetailsInterface().CommitRecordset(*stored);
      Database->TagsInterface().ReplaceRecordTags(GuidToText(Guid), {});
    }
    if (c.DeleteShooter) {
      Database->Shooters()->ItemAt(0)->Delete();
      Database->Commit();
    }
    TJournalScan scan = RecoveryJournal::Find(Database->FileName());
    ASSERT_EQ(scan.Cards.size(), 1u);
    if (c.ExpectShots < 0) {
      EXPECT_THROW(RecoveryJournal::Restore(*Database, scan.Cards[0]), EVantoroError);
      EXPECT_EQ(Stored()->Count(), 0);
      // Kept, now as this program's, and offered again once it has ended.
      EXPECT_TRUE(QFile::exists(scan.Cards[0].FileName));
      continue;
    }
    RecoveryJournal::Restore(*Database, scan.Cards[0]);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(scan.Cards[0].FileName));
    const std::unique_ptr<TProviderDetailsSql> stored = Stored();
    ASSERT_EQ(stored->Count(), 1);
    const TShootDetails &details = *stored->Data(0);
    EXPECT_EQ(details.Shots().Count(), c.ExpectShots);
    if (c.ExpectShots > 0) {
      EXPECT_TRUE(details.Shots().ContentsEqual(Card().Details()->Shots()));
      EXPECT_TRUE(details.Shots().SightersDone());
      EXPECT_EQ(details.Comment(), "Gusty from the left");
    }
    EXPECT_EQ(Database->TagsInterface().GetRecordTags(GuidToText(Guid)), c.ExpectTags);
    EXPECT_TRUE(RecoveryJournal::Find(Database->FileName()).Cards.empty());
  }
}

} // namespace
