// backup, backups and restore from the command line.

#include "cli/CliFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The list prints one newline more than it has records, so 12 records give 13 newlines and a count
// of 12.
int RecordCount(const QString &db) { return int(RunCli({"--database", db, "list"}).Out.count('\n')) - 1; }

} // namespace

TEST_F(CliTest, BackupListAndRestoreFromTheCommandLine) {
  const QString db = Db("mine.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "2", "--records", "12", "--seed", "3"}).ExitCode, 0);
  const TRun made = RunCli({"--database", db, "backup", "--reason", "Club match"});
  ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
  // The backup command prints the path of the copy it made on standard output.
  const QString copy = made.Out.trimmed();
  EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(db).absolutePath() + "/backups");
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("mine-")) << copy.toStdString();
  // The reason "Club match" becomes "club-match" in the file name, after "-before-".
  EXPECT_TRUE(copy.endsWith("-before-club-match.db")) << copy.toStdString();

  // More records after the copy; the list shows the copy's own count.
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "1", "--records", "5", "--seed", "4"}).ExitCode, 0);
  ASSERT_EQ(RecordCount(db), 17);
  const TRun listed = RunCli({"--database", db, "backups"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err.toStdString();
  // One backup exists, so the list is one line of four tab-separated cells: the reason, the record
  // count at copy time, then the path.
  const QStringList cells = listed.Out.trimmed().split('\t');
  ASSERT_EQ(cells.size(), 4) << listed.Out.toStdString();
  EXPECT_EQ(cells[1], "club-match");
  // The copy was made before the second generate, so it still counts 12, not 17.
  EXPECT_EQ(cells[2], "12");
  EXPECT_EQ(cells[3], copy);

  // Restored by the name the list gives; the state before is backed up first.
  const TRun restored = RunCli({"--database", db, "restore", QFileInfo(copy).fileName()});
  ASSERT_EQ(restored.ExitCode, 0) << restored.Err.toStdString();
  EXPECT_EQ(RecordCount(db), 12);
  // The first line names the copy restored and the second the backup taken beforehand, whose path
  // is the text after its first tab.
  const QStringList lines = restored.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "restored\t" + copy);
  const QString before = lines[1].section('\t', 1);
  EXPECT_TRUE(before.endsWith("-before-restore.db")) << before.toStdString();
  const TRun back = RunCli({"--database", db, "restore", before});
  ASSERT_EQ(back.ExitCode, 0) << back.Err.toStdString();
  EXPECT_EQ(RecordCount(db), 17);
  // Three backups now exist: the club-match copy and one taken before each of the two restores.
  EXPECT_EQ(RunCli({"--database", db, "backups"}).Out.count('\n'), 3);
}

TEST_F(CliTest, ABackupOrRestoreThatCannotHappenFailsAndChangesNothing) {
  const QString db = Db("mine.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "1", "--records", "4", "--seed", "3"}).ExitCode, 0);
  // A plain file named "backups" takes the folder's place, so no backup can be written.
  QFile blocker(Db("backups"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const TRun backup = RunCli({"--database", db, "backup"});
  EXPECT_EQ(backup.ExitCode, 2);
  EXPECT_EQ(backup.Out, "");
  EXPECT_TRUE(backup.Err.contains("into the folder \"" + Db("backups") + "\": it is a file, not a folder"))
      << backup.Err.toStdString();
  // The restore backs up first, so it stops there too.
  ASSERT_TRUE(QFile::copy(db, Db("copy.db")));
  const TRun restore = RunCli({"--database", db, "restore", Db("copy.db")});
  EXPECT_EQ(restore.ExitCode, 2);
  EXPECT_TRUE(restore.Err.contains("it is a file, not a folder")) << restore.Err.toStdString();

  const TRun missing = RunCli({"--database", db, "restore", Db("nothing.db")});
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_TRUE(missing.Err.contains("Cannot restore from \"" + Db("nothing.db") + "\": the file does not exist"))
      << missing.Err.toStdString();
  // None of the failed runs changed the four generated records.
  EXPECT_EQ(RecordCount(db), 4);
  // A restore with no file exits 1, unlike the 2 of the failures above.
  EXPECT_EQ(RunCli({"--database", db, "restore"}).ExitCode, 1);
}
