// vantoro-cli import as a script sees it: exit codes, messages that name the right file, and a
// database that holds only what the import reports.

#include "cli/CliFixture.h"

#include "persistence/uSqlite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The tool run with a deadline: a command that waits for ever fails the test instead of holding it.
struct TTimedRun : TRun {
  bool Finished = false;
};

TTimedRun RunCliWithin(const QStringList &args, int milliseconds) {
  QProcess process;
  process.start(TestSupport::BinDir() + QStringLiteral("/vantoro-cli"), args);
  TTimedRun run;
  run.Finished = process.waitForFinished(milliseconds);
  if (!run.Finished) {
    process.kill();
    process.waitForFinished();
  }
  run.ExitCode = process.exitCode();
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

} // namespace

// Another program reading the database through the commit: the import fails with the reason and
// a non-zero exit code, and the database holds nothing new.
TEST_F(CliTest, ImportThatCannotBeSavedFailsAndChangesNothing) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "12", "--seed", "5"}).ExitCode, 0);
  ASSERT_EQ(RunCli({"--database", Db("b.db"), "generate", "--shooters", "1", "--records", "3", "--seed", "9"}).ExitCode,
            0);
  const QString before = RunCli({"--database", Db("b.db"), "list"}).Out;
  TRun run;
  {
    TSqliteConnection reader(Db("b.db"));
    reader.Exec(QStringLiteral("BEGIN; SELECT count(*) FROM tblRecords;"));
    run = RunCli({"--database", Db("b.db"), "import", Db("a.db")});
    reader.Exec(QStringLiteral("COMMIT"));
  }
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(run.Err.contains("could not be saved")) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(Db("b.db"))) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("another program")) << run.Err.toStdString();
  EXPECT_FALSE(run.Out.contains("imported\t")) << run.Out.toStdString();
  EXPECT_EQ(RunCli({"--database", Db("b.db"), "list"}).Out, before);
}

// Records whose form is nowhere: the import is refused and names them, unless --skip-unresolved
// leaves them out; nothing <invalid> is ever stored.
TEST_F(CliTest, ImportRefusesRecordsThatPointNowhereUnlessTheyAreLeftOut) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "12", "--seed", "5"}).ExitCode, 0);
  {
    TSqliteConnection source(Db("a.db"));
    source.Exec(QStringLiteral("UPDATE tblRecords SET formGuid = '' WHERE id IN (SELECT id FROM tblRecords LIMIT 2)"));
  }
  const TRun refused = RunCli({"--database", Db("c.db"), "import", Db("a.db")});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_TRUE(refused.Err.contains("2 records in \"" + Db("a.db") + "\"")) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains("form not given")) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains("--skip-unresolved")) << refused.Err.toStdString();
  EXPECT_EQ(RunCli({"--database", Db("c.db"), "list"}).Out.split('\n', Qt::SkipEmptyParts).size(), 1);

  const TRun skipped = RunCli({"--database", Db("c.db"), "import", Db("a.db"), "--skip-unresolved"});
  ASSERT_EQ(skipped.ExitCode, 0) << skipped.Err.toStdString();
  EXPECT_TRUE(skipped.Out.contains("records\t10\t0\t0\t0\t2")) << skipped.Out.toStdString();
  const TRun list = RunCli({"--database", Db("c.db"), "list"});
  EXPECT_EQ(list.Out.split('\n', Qt::SkipEmptyParts).size(), 11);
  EXPECT_FALSE(list.Out.contains("<invalid>"));
}

// Anything but a regular file is refused by its kind, at once and by name: a named pipe is never
// opened, a device never read.
TEST_F(CliTest, ImportRefusesPipesDevicesAndFoldersAtOnce) {
  struct TCase {
    QString File;
    const char *Expected;
  };
  std::vector<TCase> cases;
  const QString fifo = Db("pipe.vtdbxml");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  cases.push_back({fifo, "a named pipe"});
  ASSERT_TRUE(QDir().mkpath(Db("folder.db")));
  cases.push_back({Db("folder.db"), "is a folder"});
  // The endless device of the system, made in the test's own folder (root only).
  const QString device = Db("zero.db");
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
    ASSERT_TRUE(QFile::link(device, Db("link.db")));
    cases.push_back({device, "a device"});
    cases.push_back({Db("link.db"), "a device"});
  }
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    const TTimedRun run = RunCliWithin({"--database", Db("mine.db"), "import", c.File}, 30000);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(c.File)) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Expected)) << run.Err.toStdString();
  }
}

// A damaged source, or one that only borrows the program's table names, is named for what it is;
// the user's own database is not blamed.
TEST_F(CliTest, ImportBlamesTheSourceNotTheDatabase) {
  ASSERT_EQ(RunCli({"--database", Db("other.db"), "generate", "--shooters", "3", "--records", "200"}).ExitCode, 0);
  ASSERT_EQ(RunCli({"--database", Db("mine.db"), "generate", "--shooters", "1", "--records", "2"}).ExitCode, 0);
  {
    QFile other(Db("other.db"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    QFile bad(Db("bad.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(other.read(4096));
  }
  {
    TSqliteConnection names(Db("names.db"));
    for (const char *table :
         {"vantoro", "tblForms", "tblRanges", "tblRangesRings", "tblShooters", "tblRecords", "tblRecordsShots"})
      names.Exec(QStringLiteral("CREATE TABLE %1 (x TEXT)").arg(QString::fromLatin1(table)));
  }
  struct TCase {
    QString File;
    const char *Expected;
  };
  for (const TCase &c : {TCase{Db("bad.db"), "is damaged"}, TCase{Db("names.db"), "is not a Vantoro database"}}) {
    SCOPED_TRACE(c.File.toStdString());
    const TRun run = RunCli({"--database", Db("mine.db"), "import", c.File});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(c.File)) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Expected)) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains(Db("mine.db"))) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains("newer")) << run.Err.toStdString();
  }
}
