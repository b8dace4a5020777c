// vantoro-cli recover: a program killed in the middle of a card, and the card restored without a
// display; while the program runs, its card is left alone.

#include "cli/CliFixture.h"

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "recovery/uRecoveryJournal.h"
#include "support/CardDatabase.h"
#include "support/ProgramFoundation.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class CliRecover : public CliTest {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  QUuid MakeDatabase(const QString &file) {
    TShootSqlDatabase database(file);
    return TestSupport::AddCardToShoot(database);
  }

  QStringList Lines(const QString &text) { return text.split('\n', Qt::SkipEmptyParts); }
};

// The holder process is started with the database path and the card's GUID as its two arguments.
TEST_F(CliRecover, CardOfAKilledProgramIsRestored) {
  const QString db = Db("Vantoro.db");
  const QUuid guid = MakeDatabase(db);
  const QString header = "Shooter\tDate\tRange\tForm\tShots\tGUID";

  // A program with the card open in its window: six shots, a sight change, a comment and an
  // attribute, none of it saved.
  QProcess holder;
  holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  holder.start(TestSupport::BinDir() + "/test_journal_holder", {db, GuidToText(guid)});
  ASSERT_TRUE(holder.waitForStarted());
  QString said;
  // Reads until a whole line has come, waiting up to 120000 ms for each read; if a wait times out,
  // the loop ends and the startsWith check below fails, showing whatever was read.
  while (!said.contains('\n') && holder.waitForReadyRead(120000))
    said += QString::fromUtf8(holder.readAllStandardOutput());
  ASSERT_TRUE(said.startsWith("journalled ")) << said.toStdString();
  // "journalled " is 11 characters long, so mid(11) leaves the journal's path, and trimmed drops
  // the newline.
  const QString journal = said.mid(11).trimmed();
  EXPECT_TRUE(journal.startsWith(QDir(FDir.path()).filePath("recovery/Vantoro.db~")));

  // While it runs, the card is its own.
  const TRun busy = RunCli({"--database", db, "recover", "--apply"});
  EXPECT_EQ(busy.ExitCode, 0) << busy.Err.toStdString();
  EXPECT_EQ(Lines(busy.Out), QStringList({header, "restored\t0"}));
  EXPECT_TRUE(busy.Err.contains("open in a running Vantoro")) << busy.Err.toStdString();
  EXPECT_TRUE(QFile::exists(journal));

  // Killing the holder leaves its journal behind with no running program to own it, so from here
  // on the card can be recovered.
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished());

  // Another database beside it has nothing to recover.
  const TRun other = RunCli({"--database", Db("Other.db"), "recover"});
  EXPECT_EQ(Lines(other.Out), QStringList({header}));

  const TRun listed = RunCli({"--database", db, "recover"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err.toStdString();
  const QString row = "Ann Example\t2024-05-18 10:30:00\tTest 300\tProne 2+10\t6\t" + GuidToText(guid);
  EXPECT_EQ(Lines(listed.Out), QStringList({header, row}));

  // The journal is read before --apply because applying removes it, as the empty recovery folder
  // checked below shows.
  const TJournalCard card = RecoveryJournal::Read(journal);
  const TRun applied = RunCli({"--database", db, "recover", "--apply"});
  ASSERT_EQ(applied.ExitCode, 0) << applied.Err.toStdString();
  EXPECT_EQ(Lines(applied.Out), QStringList({header, row, "restored\t1"}));
  // A second listing after --apply is empty, so the same card is not offered for restoring twice.
  EXPECT_EQ(Lines(RunCli({"--database", db, "recover"}).Out), QStringList({header}));
  EXPECT_TRUE(QDir(QDir(FDir.path()).filePath("recovery")).entryList({"*.xml"}, QDir::Files).isEmpty());

  // The database is opened again in this process and the record is found by the card's GUID.
  TShootSqlDatabase database(db);
  database.Initialise();
  std::unique_ptr<TProviderDetailsSql> records =
      database.DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)));
  ASSERT_EQ(records->Count(), 1);
  const TShootDetails &details = *records->Data(0);
  const TRawShots &shots = details.Shots();
  ASSERT_EQ(shots.Count(), 6);
  EXPECT_TRUE(shots.ContentsEqual(card.Details->Shots()));
  // Where the clicks fell, to the nearest pixel of the target.
  const struct {
    const char *Label;
    int X, Y;
    double Elevation;
  } expected[] = {{"A", 40, 40, 12.5}, {"B", -40, -40, 12.5}, {"1", 0, 0, 12.5},
                  {"2", 15, 0, 12.5},  {"3", -15, 0, 13},     {"4", 0, 15, 13}};
  // Positions may differ by up to 3 units from the table. Sight settings must match exactly, with
  // -1 across for every shot.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shots.Items(i)->Number().Display(), expected[i].Label);
    EXPECT_NEAR(shots.Items(i)->Position().X, expected[i].X, 3);
    EXPECT_NEAR(shots.Items(i)->Position().Y, expected[i].Y, 3);
    EXPECT_EQ(shots.Items(i)->Sights(), RealPoint(-1, expected[i].Elevation));
  }
  EXPECT_TRUE(shots.SightersDone());
  EXPECT_EQ(details.Comment(), "Gusty from the left");
  // The record's tags are exactly these two lines, in this order.
  EXPECT_EQ(database.TagsInterface().GetRecordTags(details.PrimaryKey()),
            QStringList({MakeTagLine("A", "1"), MakeTagLine("B", "3")}));
}

} // namespace
