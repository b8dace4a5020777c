// A condition given with --where is SQL typed by the user: it may read the records and nothing
// more. Whatever it tries beyond that is refused with a message, and the database file stays
// byte for byte as it was.

#include "cli/CliFixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray Digest(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

TEST_F(CliTest, AConditionCanOnlyRead) {
  const QString db = Db("c.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "3", "--records", "40"}).ExitCode, 0);
  const QByteArray before = Digest(db);

  struct Case {
    const char *condition;
    const char *refusal; // what the message says was tried
  };
  const Case hostile[] = {
      {"(SELECT count(*) FROM pragma_optimize(0x10002)) >= 0", "to run the pragma optimize"},
      {"(SELECT count(*) FROM pragma_journal_mode('off')) >= 0", "to run the pragma journal_mode"},
      {"(SELECT count(*) FROM pragma_table_info('tblRecords')) >= 0", "to run the pragma table_info"},
      {"load_extension('no such library') IS NULL", "to call the function load_extension"},
      {"guid IN (SELECT value FROM json_each('[1]'))", "to read the table json_each"},
      {"1 = 1; DELETE FROM tblRecords", "cannot be used"},
      {"1 = 1); DROP TABLE tblRecords; SELECT (1", "it is more than one condition"},
      {"1 = 1) --", "cannot be used"},
  };
  const QStringList commands[] = {
      {"list"},
      {"summary", "shooter"},
      {"scatter", Db("plot.png")},
  };
  for (const QStringList &command : commands) {
    for (const Case &c : hostile) {
      SCOPED_TRACE(command.first().toStdString() + ": " + c.condition);
      QStringList args{"--database", db, command.first(), "--where", c.condition};
      args += command.mid(1);
      const TRun run = RunCli(args);
      EXPECT_EQ(run.ExitCode, 2) << run.Out.toStdString();
      EXPECT_TRUE(run.Err.contains(c.refusal)) << run.Err.toStdString();
      EXPECT_TRUE(run.Err.contains(QStringLiteral("The condition \"%1\"").arg(c.condition))) << run.Err.toStdString();
      EXPECT_EQ(Digest(db), before);
    }
  }
  EXPECT_FALSE(QFile::exists(Db("plot.png")));

  // Reading the program's own tables, with subqueries and the engine's functions, is what a
  // condition is for.
  const QStringList reading = {
      "guid IN (SELECT recordGuid FROM tblRecordsTags WHERE tagId IN (SELECT id FROM tblTags))",
      "(SELECT count(*) FROM sqlite_master) > 0",
      "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) SELECT count(*) FROM n) = 3 "
      "AND time(date, 'unixepoch') >= '00:00:00' AND shooterGuid IN (SELECT guid FROM tblShooters WHERE name LIKE "
      "'%')",
  };
  for (const QString &condition : reading) {
    for (const QStringList &command : commands) {
      QStringList args{"--database", db, command.first(), "--where", condition};
      args += command.mid(1);
      const TRun run = RunCli(args);
      EXPECT_EQ(run.ExitCode, 0) << condition.toStdString() << ": " << run.Err.toStdString();
    }
  }
  EXPECT_EQ(Digest(db), before);
}

} // namespace
