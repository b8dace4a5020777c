// The automatic backups: what a copy holds and how it is named, the retention rule, pruning that
// touches only the database's own copies, the daily copy, a copy that cannot be made, and restoring.

#include "PersistenceTestUtil.h"
#include "statistics/SummaryFixture.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabaseEdits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/time.h>

using namespace PersistenceTest;
using SummaryTest::TSummaryDatabase;

namespace {

const QDateTime Now(QDate(2026, 12, 13), QTime(3, 15, 0));

class DatabaseBackupsTest : public ::testing::Test {
protected:
  void SetUp() override { TClock::SetFixed(Now); }
  void TearDown() override { TClock::ResetFixed(); }

  // A shooter with `records` cards.
  static TShooter *Fill(TSummaryDatabase &data, int records) {
    TShooter *shooter = data.AddShooter(QStringLiteral("Ann"));
    TRange *range = data.AddRange(QStringLiteral("Short"));
    TShootForm *form = data.AddForm(QStringLiteral("Ten"));
    for (int i = 0; i < records; ++i)
      data.AddRecord(shooter, range, form, 5);
    return shooter;
  }
  static int Records(TShootSqlDatabase &db) {
    return QueryInt(db.Connection(), QStringLiteral("SELECT count(*) FROM tblRecords"));
  }
  static QStringList FolderNames(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  // An empty file, dated `modified` on the disk.
  static void Touch(const QString &path, const QDateTime &modified = QDateTime::currentDateTime()) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const qint64 seconds = modified.toSecsSinceEpoch();
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
  }
};

TEST_F(DatabaseBackupsTest, ACopyHoldsTheDatabaseAndIsNamedWhenAndWhyNeverOverwritingAnother) {
  TSummaryDatabase data;
  Fill(data, 3);
  const QString folder = TDatabaseBackups::FolderOf(data.Db().FileName());
  EXPECT_EQ(folder, QFileInfo(data.Db().FileName()).absolutePath() + "/backups");

  const struct {
    QString Reason;
    QString Name;
  } cases[] = {
      {"import", "Vantoro-2026-12-13-031500-before-import.db"},
      {"daily", "Vantoro-2026-12-13-031500-daily.db"},
      {"", "Vantoro-2026-12-13-031500-manual.db"},
      {"Before Import", "Vantoro-2026-12-13-031500-before-before-import.db"},
      {"../../etc/passwd", "Vantoro-2026-12-13-031500-before-etc-passwd.db"},
      {"Ünïcode: ½ & <tags>", "Vantoro-2026-12-13-031500-before-n-code-tags.db"},
      // Made again in the same second: a new file beside the first.
      {"import", "Vantoro-2026-12-13-031500-before-import.2.db"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Reason.toStdString());
    const QString made = TDatabaseBackups::Make(data.Db(), c.Reason);
    EXPECT_EQ(made, folder + "/" + c.Name);
  }
  // Every copy holds the three records, and the list reads the reason back from the name.
  const std::vector<TDatabaseBackup> list = TDatabaseBackups::List(data.Db().FileName());
  ASSERT_EQ(list.size(), std::size(cases));
  EXPECT_EQ(list.front().FileName, folder + "/Vantoro-2026-12-13-031500-before-import.2.db");
  for (const TDatabaseBackup &backup : list) {
    EXPECT_EQ(backup.Records, 3) << backup.FileName.toStdString();
    EXPECT_EQ(backup.When, Now);
  }
  QStringList reasons;
  for (const TDatabaseBackup &backup : list)
    reasons.append(backup.Reason);
  reasons.sort();
  EXPECT_EQ(reasons,
            QStringList({"before-import", "daily", "etc-passwd", "import", "import", "manual", "n-code-tags"}));
  // Nothing else is left in the folder (no working copies, no journals).
  EXPECT_EQ(FolderNames(folder).size(), std::size(cases));
}

TEST_F(DatabaseBackupsTest, TheRetentionRuleKeepsTheLastTenAndTheNewestOfEachOfTwelveMonths) {
  // Backups given as days or months before `Now` (negative: after it), newest first.
  const auto day = [](int daysBefore) { return Now.addDays(-daysBefore); };
  const auto month = [](int monthsBefore, int dayOfMonth = 1) {
    const QDate first = Now.date().addMonths(-monthsBefore);
    return QDateTime(QDate(first.year(), first.month(), dayOfMonth), QTime(12, 0));
  };
  struct TCase {
    const char *Name;
    std::vector<QDateTime> Times;
    std::vector<bool> Kept;
  };
  std::vector<QDateTime> twelveToday;
  for (int i = 0; i < 12; ++i)
    twelveToday.push_back(Now.addSecs(-60 * i));
  std::vector<QDateTime> monthly;
  for (int i = 0; i < 10; ++i)
    monthly.push_back(Now.addSecs(-60 * i));
  for (int m = 1; m <= 13; ++m)
    monthly.push_back(month(m));
  std::vector<bool> monthlyKept(10, true);
  for (int m = 1; m <= 13; ++m)
    monthlyKept.push_back(m <= 11);
  const std::vector<TCase> cases = {
      {"none", {}, {}},
      {"fewer than ten", {day(0), day(400), day(2000)}, {true, true, true}},
      {"twelve today", twelveToday, {true, true, true, true, true, true, true, true, true, true, false, false}},
      {"one a month for eleven months before this one", monthly, monthlyKept},
      // Beyond the last ten, only the newest of a month stays.
      {"three in an old month",
       {day(0), day(0), day(0), day(0), day(0), day(0), day(0), day(0), day(0), day(0), month(3, 20), month(3, 10),
        month(3, 2)},
       {true, true, true, true, true, true, true, true, true, true, true, false, false}},
      // Copies dated ahead of the clock keep their places among the last ten, and no more.
      {"dated in the future",
       {month(-2), month(-1), day(-1), day(0), day(1), day(2), day(3), day(4), day(5), day(6), day(7), month(1)},
       {true, true, true, true, true, true, true, true, true, true, false, true}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TDatabaseBackups::Retained(c.Times, Now), c.Kept);
  }
}

TEST_F(DatabaseBackupsTest, PruningRemovesOnlyTheDatabasesOwnCopiesThatTheRuleLetsGo) {
  TSummaryDatabase data;
  const QString db = data.Db().FileName();
  const QString folder = TDatabaseBackups::FolderOf(db);
  ASSERT_TRUE(QDir().mkpath(folder));
  // Twelve copies of this month, one of last year, and what is not the database's own.
  QStringList copies;
  for (int i = 0; i < 12; ++i) {
    copies.append(TDatabaseBackups::FileNameFor(db, Now.addSecs(-60 * i), "delete"));
    Touch(folder + "/" + copies.last());
  }
  const QString lastYear = TDatabaseBackups::FileNameFor(db, Now.addYears(-1), "daily");
  const QString otherDatabase = TDatabaseBackups::FileNameFor(folder + "/../Other.db", Now.addYears(-1), "daily");
  const QString abandoned = ".Vantoro-0badc0de.part";
  const QString working = ".Vantoro-12345678.part";
  for (const QString &name : {lastYear, otherDatabase, QString("notes.txt"), QString("Vantoro-copy.db")})
    Touch(folder + "/" + name);
  Touch(folder + "/" + abandoned, QDateTime::currentDateTime().addSecs(-7200));
  Touch(folder + "/" + working);
  // A link named like a copy is not one.
  const QString link = TDatabaseBackups::FileNameFor(db, Now.addYears(-2), "daily");
  ASSERT_TRUE(QFile::link(folder + "/notes.txt", folder + "/" + link));

  // The oldest of the twelve is held back by the caller.
  const QStringList removed = TDatabaseBackups::Prune(db, {folder + "/" + copies[11]});
  QStringList removedNames;
  for (const QString &file : removed)
    removedNames.append(QFileInfo(file).fileName());
  removedNames.sort();
  QStringList expected{copies[10], lastYear, abandoned};
  expected.sort();
  EXPECT_EQ(removedNames, expected);
  for (const QString &name : {otherDatabase, QString("notes.txt"), QString("Vantoro-copy.db"), working, link, copies[0],
                              copies[9], copies[11]})
    EXPECT_TRUE(QFileInfo(folder + "/" + name).exists() || QFileInfo(folder + "/" + name).isSymLink())
        << name.toStdString();
}

TEST_F(DatabaseBackupsTest, TheDailyCopyIsMadeOncePerCalendarDay) {
  TSummaryDatabase data;
  Fill(data, 1);
  // A copy for a command is not the daily one.
  TDatabaseBackups::Make(data.Db(), BackupReasons::Import);
  const QString first = TDatabaseBackups::MakeDailyIfDue(data.Db());
  EXPECT_TRUE(first.endsWith("Vantoro-2026-12-13-031500-daily.db")) << first.toStdString();
  TClock::SetFixed(QDateTime(Now.date(), QTime(23, 59, 59)));
  EXPECT_EQ(TDatabaseBackups::MakeDailyIfDue(data.Db()), QString());
  TClock::SetFixed(QDateTime(Now.date().addDays(1), QTime(0, 0, 1)));
  EXPECT_TRUE(TDatabaseBackups::MakeDailyIfDue(data.Db()).endsWith("Vantoro-2026-12-14-000001-daily.db"));
  EXPECT_EQ(TDatabaseBackups::List(data.Db().FileName()).size(), 3u);
}

TEST_F(DatabaseBackupsTest, ACopyThatCannotBeMadeSaysWhereAndWhyAndLeavesNothing) {
  TSummaryDatabase data;
  Fill(data, 2);
  const QString folder = TDatabaseBackups::FolderOf(data.Db().FileName());
  // The folder's name is taken by a file.
  Touch(folder);
  try {
    TDatabaseBackups::Make(data.Db(), BackupReasons::Delete);
    ADD_FAILURE() << "no error";
  } catch (const EVantoroError &error) {
    EXPECT_EQ(error.Message(), QString("Cannot back up the database \"%1\" into the folder \"%2\": it is a file, not a "
                                       "folder")
                                   .arg(data.Db().FileName(), folder));
  }
  ASSERT_TRUE(QFile::remove(folder));

  // Inside a change that has written already, a copy would hold half of it.
  {
    TSqliteTransaction transaction(data.Db().Connection());
    data.Db().Connection().Exec("DELETE FROM tblRecordsShots");
    try {
      TDatabaseBackups::Make(data.Db(), BackupReasons::Delete);
      ADD_FAILURE() << "no error";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().endsWith(": a change is being written")) << error.Message().toStdString();
    }
  }
  EXPECT_TRUE(FolderNames(folder).isEmpty());
}

TEST_F(DatabaseBackupsTest, RestoringBringsBackTheCopyAfterBackingUpTheStateBefore) {
  TSummaryDatabase data;
  TShooter *ann = Fill(data, 2);
  const QString copy = TDatabaseBackups::Make(data.Db(), BackupReasons::Delete);
  // What happens after the copy: Ann goes with her records, Bob comes with three.
  DeleteCatalogueItem(data.Db(), ckShooter, ann->Guid());
  TShooter *bob = data.AddShooter("Bob");
  for (int i = 0; i < 3; ++i)
    data.AddRecord(bob, data.Db().Ranges()->Data(0), data.Db().Forms()->Data(0), 7);
  ASSERT_EQ(Records(data.Db()), 3);
  TProviderShooter *shooters = data.Db().Shooters();

  TClock::SetFixed(Now.addSecs(60));
  const QString before = TDatabaseBackups::Restore(data.Db(), copy);
  EXPECT_TRUE(before.endsWith("Vantoro-2026-12-13-031600-before-restore.db")) << before.toStdString();
  EXPECT_EQ(Records(data.Db()), 2);
  // The loaded shooters are those of the copy, in the same collection.
  ASSERT_EQ(data.Db().Shooters(), shooters);
  ASSERT_EQ(shooters->Count(), 1);
  EXPECT_EQ(shooters->Data(0)->Name(), "Ann");
  // The state before is there to go back to.
  const std::vector<TDatabaseBackup> list = TDatabaseBackups::List(data.Db().FileName());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].FileName, before);
  EXPECT_EQ(list[0].Reason, "restore");
  EXPECT_EQ(list[0].Records, 3);
  TDatabaseBackups::Restore(data.Db(), before);
  EXPECT_EQ(Records(data.Db()), 3);
  EXPECT_EQ(shooters->Data(0)->Name(), "Bob");
}

TEST_F(DatabaseBackupsTest, AFileThatIsNoGoodCopyIsRefusedBeforeAnythingChanges) {
  TSummaryDatabase data;
  Fill(data, 2);
  const QString db = data.Db().FileName();
  const QString scratch = QFileInfo(db).absolutePath() + "/scratch";
  ASSERT_TRUE(QDir().mkpath(scratch));
  const auto write = [&scratch](const QString &name, const QByteArray &bytes) {
    QFile file(scratch + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  // A database of another program, and one of this program cut short.
  QString foreign = scratch + "/foreign.db";
  {
    TSqliteConnection other(foreign);
    other.Exec("CREATE TABLE notes (text TEXT)");
  }
  const QString good = TDatabaseBackups::Make(data.Db(), BackupReasons::Manual);
  QFile goodFile(good);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray half = goodFile.read(goodFile.size() / 2);
  goodFile.close();
  const QString trapped = scratch + "/trapped.db";
  ASSERT_TRUE(QFile::copy(good, trapped));
  {
    TSqliteConnection other(trapped);
    other.Exec("CREATE TRIGGER wipe AFTER INSERT ON tblRecords BEGIN DELETE FROM tblRecords; END");
  }
  const QString pipe = scratch + "/pipe.db";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString pipeLink = scratch + "/pipe-link.db";
  ASSERT_TRUE(QFile::link(pipe, pipeLink));

  const struct {
    QString File;
    QString Why;
  } cases[] = {
      {scratch + "/missing.db", "the file does not exist"},
      {scratch, "it is not a file"},
      {pipe, "it is not a file"},
      {pipeLink, "it is not a file"},
      {write("empty.db", {}), "the file is empty"},
      {write("text.db", "These are my notes, not a database.\n"), "it cannot be read as a database"},
      {write("half.db", half), "the file is damaged"},
      {foreign, "it is not a database of this program (it has no table tblForms)"},
      {trapped, "it holds triggers (\"wipe\"), which no database of this program has"},
      {db, "it is the database itself"},
  };
  const QStringList folderBefore = FolderNames(TDatabaseBackups::FolderOf(db));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    try {
      TDatabaseBackups::Restore(data.Db(), c.File);
      ADD_FAILURE() << "no error";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().startsWith(QString("Cannot restore from \"%1\": %2").arg(c.File, c.Why)))
          << error.Message().toStdString();
    }
    EXPECT_EQ(Records(data.Db()), 2);
    // No copy of the state before is made for a restore that cannot happen.
    EXPECT_EQ(FolderNames(TDatabaseBackups::FolderOf(db)), folderBefore);
  }
}

} // namespace
