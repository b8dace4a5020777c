// Runs the built command-line tool the way a script would.

#include "support/TestSupport.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "sampledata/uSampleData.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestSupport::RunCli;
using TRun = TestSupport::TCliRun;

class CliTest : public ::testing::Test {
protected:
  QString Db(const QString &name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
};

} // namespace

TEST_F(CliTest, GenerateIsDeterministicForASeedAndListShowsEveryRecord) {
  const QStringList generate = {"generate", "--shooters", "4", "--records", "60", "--seed", "11"};
  ASSERT_EQ(RunCli(QStringList{"--database", Db("a.db")} + generate).ExitCode, 0);
  ASSERT_EQ(RunCli(QStringList{"--database", Db("b.db")} + generate).ExitCode, 0);
  const TRun a = RunCli({"--database", Db("a.db"), "list"});
  const TRun b = RunCli({"--database", Db("b.db"), "list"});
  ASSERT_EQ(a.ExitCode, 0) << a.Err.toStdString();
  EXPECT_EQ(a.Out, b.Out);

  const QStringList lines = a.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 61);
  EXPECT_EQ(lines[0], "Form\tShooter\tDate\tRange\tScore\tShots\tRatio\tGUID");
  const QStringList cells = lines[1].split('\t');
  ASSERT_EQ(cells.size(), 8);
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(cells[2]).hasMatch())
      << cells[2].toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^\d+/\d+$)").match(cells[5]).hasMatch());
  EXPECT_TRUE(QRegularExpression(R"(^-?\d+\.\d\d$)").match(cells[6]).hasMatch());
  EXPECT_EQ(cells[7].size(), 38);

  const TRun other =
      RunCli({"--database", Db("c.db"), "generate", "--shooters", "4", "--records", "60", "--seed", "12"});
  ASSERT_EQ(other.ExitCode, 0);
  EXPECT_NE(RunCli({"--database", Db("c.db"), "list"}).Out, a.Out);
}

TEST_F(CliTest, ListTakesACondition) {
  ASSERT_EQ(RunCli({"--database", Db("a.db"), "generate", "--shooters", "3", "--records", "30"}).ExitCode, 0);
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  const TRun one = RunCli({"--database", Db("a.db"), "list", "--where", "guid = '" + guid + "'"});
  EXPECT_EQ(one.Out.split('\n', Qt::SkipEmptyParts).size(), 2);
  const TRun bad = RunCli({"--database", Db("a.db"), "list", "--where", "nosuchcolumn = 1"});
  EXPECT_NE(bad.ExitCode, 0);
  EXPECT_FALSE(bad.Err.isEmpty());
}

TEST_F(CliTest, StatsPrintsTheFifteenMeasuresInOrder) {
  ASSERT_EQ(RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "10"}).ExitCode, 0);
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  for (const char *output : {"mm", "minutes", "adjusted"}) {
    const TRun run = RunCli({"--database", Db("a.db"), "stats", guid, "--output", output});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 15);
    QStringList codes;
    for (const QString &line : lines) {
      const QStringList cells = line.split('\t');
      ASSERT_EQ(cells.size(), 2);
      bool ok = false;
      cells[1].toDouble(&ok); // the C locale's full stop
      EXPECT_TRUE(ok) << line.toStdString();
      codes << cells[0];
    }
    EXPECT_EQ(codes.join(' '), "SDR SDH SDV MHD MVD EXS EHD EVD DIA SUM PROD MGR MSD CCA NMS");
  }
}

TEST_F(CliTest, ErrorsGoToStandardErrorWithANonZeroCode) {
  struct Case {
    QStringList args;
    int exitCode;
    const char *message;
  };
  const Case cases[] = {
      {{"frobnicate"}, 1, "unknown command"},
      {{"generate", "--records", "x"}, 1, "--records must be"},
      {{"stats", "not-a-guid"}, 1, "is not a GUID"},
      {{"stats", "{00000000-0000-0000-0000-000000000001}"}, 2, "No record with the GUID"},
      {{"stats"}, 1, "wrong number of arguments"},
  };
  for (const Case &c : cases) {
    const TRun run = RunCli(QStringList{"--database", Db("e.db")} + c.args);
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.message)) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
  }
  // A file that is not a database is named in the error.
  QFile junk(Db("junk.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  const TRun run = RunCli({"--database", Db("junk.db"), "list"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(run.Err.contains("junk.db")) << run.Err.toStdString();
}

TEST(SampleData, HoldsTheAwkwardCasesOfARealDatabase) {
  QTemporaryDir dir;
  TShootSqlDatabase database(dir.filePath("sample.db"));
  database.Initialise();
  TSampleDataOptions options;
  options.Shooters = 5;
  options.Records = 600;
  options.Seed = 3;
  const TSampleDataSummary summary = GenerateSampleData(database, options);
  EXPECT_EQ(summary.Records, 600);
  EXPECT_EQ(database.Shooters()->Count(), 5);
  EXPECT_GE(database.Ranges()->Count(), 5);

  auto records = database.DetailsInterface().GetRecordset();
  ASSERT_EQ(records->Count(), 600);
  int misses = 0, incomplete = 0, shortSighters = 0, attributes = 0;
  for (int i = 0; i < records->Count(); ++i) {
    const TShootRecord &record = *records->FullRecord(i)->Data();
    const TShootDetails &details = *record.Details();
    for (int s = 0; s < details.Shots().Count(); ++s)
      misses += details.Shots().Items(s)->IsMiss() ? 1 : 0;
    incomplete += details.Shots().ScoredShotCount() != record.Form()->Shots() ? 1 : 0;
    shortSighters += details.Shots().SighterCount() < record.Form()->Sighters() ? 1 : 0;
    const int count = records->RecordTags(i).size();
    EXPECT_TRUE(count >= 2 && count <= 3) << count;
    attributes += count;
  }
  EXPECT_GT(misses, 0);
  EXPECT_GT(incomplete, 0);
  EXPECT_GT(shortSighters, 0);
  EXPECT_EQ(attributes, summary.Attributes);
}

TEST_F(CliTest, ImportPrintsTheAnalysisAndImportsAllOrNothing) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "12", "--seed", "5"}).ExitCode, 0);
  // A dry run prints one line per shooter, range and form and changes nothing.
  const TRun dry = RunCli({"--database", Db("b.db"), "import", Db("a.db"), "--dry-run"});
  ASSERT_EQ(dry.ExitCode, 0) << dry.Err.toStdString();
  EXPECT_TRUE(dry.Out.contains("shooter\t")) << dry.Out.toStdString();
  EXPECT_FALSE(dry.Out.contains("imported\t"));
  const TRun first = RunCli({"--database", Db("b.db"), "import", Db("a.db")});
  ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  EXPECT_TRUE(first.Out.contains("records\t12\t0\t0\t0")) << first.Out.toStdString();
  // Again: everything is there already and nothing is newer.
  const TRun second = RunCli({"--database", Db("b.db"), "import", Db("a.db"), "--resolve", "replace"});
  ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
  EXPECT_TRUE(second.Out.contains("records\t0\t0\t0\t12")) << second.Out.toStdString();
  EXPECT_NE(RunCli({"--database", Db("b.db"), "import", Db("a.db"), "--resolve", "bogus"}).ExitCode, 0);
}
