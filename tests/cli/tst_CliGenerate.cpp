// Two runs of generate with the same seed at the same moment: one stores the data, the other waits
// for it, sees it and refuses; no GUID is stored twice.

#include "cli/CliFixture.h"

#include "persistence/uSqlite.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

TEST_F(CliTest, GenerateRunsStartedTogetherNeverStoreASeedTwice) {
  const QString db = Db("race.db");
  // The database exists before the race, as the user's own does.
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "1", "--records", "0", "--seed", "1"}).ExitCode, 0);
  const QStringList generate{"--database", db, "generate", "--shooters", "3", "--records", "500", "--seed", "7"};
  std::array<std::unique_ptr<QProcess>, 2> runs;
  for (auto &run : runs) {
    run = std::make_unique<QProcess>();
    run->setProgram(QStringLiteral(VANTORO_BIN_DIR "/vantoro-cli"));
    run->setArguments(generate);
  }
  for (auto &run : runs)
    run->start();
  int succeeded = 0;
  for (auto &run : runs) {
    ASSERT_TRUE(run->waitForFinished(120000));
    const QString err = QString::fromUtf8(run->readAllStandardError());
    if (run->exitCode() == 0)
      ++succeeded;
    else
      EXPECT_TRUE(err.contains("already holds the data of seed 7")) << err.toStdString();
  }
  EXPECT_EQ(succeeded, 1);

  TSqliteConnection connection(db);
  for (const char *table : {"tblRecords", "tblShooters", "tblForms", "tblRanges"}) {
    TSqliteStatement twice(connection, QStringLiteral("SELECT count(*) FROM (SELECT guid FROM %1 GROUP BY guid "
                                                      "HAVING count(*) > 1)")
                                           .arg(QString::fromLatin1(table)));
    ASSERT_TRUE(twice.Step());
    EXPECT_EQ(twice.ColumnInt(0), 0) << table;
  }
  TSqliteStatement records(connection, QStringLiteral("SELECT count(*) FROM tblRecords"));
  ASSERT_TRUE(records.Step());
  EXPECT_EQ(records.ColumnInt(0), 500);
}

} // namespace
