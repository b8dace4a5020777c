// Runs the built command-line tool the way a script would.

#include "cli/CliFixture.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Two databases generated with the same seed must list byte for byte alike, and a third with
// another seed must not. Sixty records give a header line plus 60 rows. The first row is checked
// cell by cell: the date is "yyyy-mm-dd hh:mm:ss", shots are two counts joined by "/", the ratio
// has exactly two decimals and may be negative, and the GUID is 38 characters, the braced form
// also used in the error cases below.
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
  // The GUID is taken from the first data row, so the condition must match exactly that record:
  // the header plus one row.
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  const TRun one = RunCli({"--database", Db("a.db"), "list", "--where", "guid = '" + guid + "'"});
  EXPECT_EQ(one.Out.split('\n', Qt::SkipEmptyParts).size(), 2);
  // An unknown column must fail with a non-zero code and a message on standard error, not an empty
  // list.
  const TRun bad = RunCli({"--database", Db("a.db"), "list", "--where", "nosuchcolumn = 1"});
  EXPECT_NE(bad.ExitCode, 0);
  EXPECT_FALSE(bad.Err.isEmpty());
  // An empty or blank condition is no condition, in every command that takes one.
  const TRun all = RunCli({"--database", Db("a.db"), "list"});
  for (const char *empty : {"", "  "}) {
    // Both an empty and a blank condition must give the same output as no condition at all. The
    // summary command must also accept them.
    const TRun run = RunCli({"--database", Db("a.db"), "list", "--where", empty});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, all.Out);
    const TRun summary = RunCli({"--database", Db("a.db"), "summary", "form", "--where", empty});
    EXPECT_EQ(summary.ExitCode, 0) << summary.Err.toStdString();
  }
}

TEST_F(CliTest, StatsPrintsTheFifteenMeasuresInOrder) {
  ASSERT_EQ(RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "10"}).ExitCode, 0);
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  // Each output space must print the same 15 lines of code and value, in this fixed order. A value
  // that does not parse as a number fails the test.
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

// Each precision value with its interval, tab-separated; the circular values are sigma times their
// constants in every output space.
TEST_F(CliTest, StatsPrecisionPrintsValuesWithIntervals) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "10", "--seed", "4"}).ExitCode, 0);
  const QStringList row = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t');
  const QString guid = row[7];
  for (const char *output : {"mm", "minutes", "adjusted"}) {
    SCOPED_TRACE(output);
    const TRun run = RunCli({"--database", Db("a.db"), "stats", guid, "--precision", "--output", output});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QMap<QString, QStringList> values;
    for (const QString &line : run.Out.split('\n', Qt::SkipEmptyParts)) {
      const QStringList cells = line.split('\t');
      // Each line holds a code, a value and the interval's low and high ends, so an absent bound
      // shows as an empty cell rather than a missing one.
      ASSERT_EQ(cells.size(), 4) << line.toStdString();
      values[cells[0]] = cells.mid(1);
    }
    for (const char *code : {"SIGMA", "MR", "CEP", "CEP_ELLIPTICAL", "R90", "R95", "CENTRE_X", "CENTRE_Y", "ES5",
                             "ES10", "FLIER", "RING OUTSIDE", "EXPECTED_PER_SHOT", "EXPECTED_CARD", "ACTUAL_CARD"})
      EXPECT_TRUE(values.contains(code)) << code;
    const double sigma = values["SIGMA"][0].toDouble();
    const double low = values["SIGMA"][1].toDouble();
    const double high = values["SIGMA"][2].toDouble();
    // The interval must strictly enclose the estimate.
    EXPECT_LT(low, sigma);
    EXPECT_LT(sigma, high);
    // CEP is checked against sigma and the high end of R90 against the high end of sigma, so the
    // intervals carry the same constants as the values.
    EXPECT_NEAR(values["CEP"][0].toDouble(), 1.1774100225154747 * sigma, 1e-9 * sigma);
    EXPECT_NEAR(values["R90"][2].toDouble(), 2.1459660262893472 * high, 1e-9 * high);
    // CEP_ELLIPTICAL has no low bound, and its cell is left empty.
    EXPECT_TRUE(values["CEP_ELLIPTICAL"][1].isEmpty());
  }
}

TEST_F(CliTest, SummaryPrecisionPoolsEachShootersRecordsAtTheRange) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "3", "--records", "40", "--seed", "3"}).ExitCode, 0);
  // The range of the first listed record is chosen, so at least one shooter has records there.
  const QString range = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[3];
  const TRun run = RunCli({"--database", Db("a.db"), "summary", "shooter", "--precision", "--range", range});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "Shooter\tRecords\tShots\tSigma\tLow\tHigh");
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split('\t');
    ASSERT_EQ(cells.size(), 6) << lines[i].toStdString();
    // Each row counts at least two shots per record, and sigma lies strictly inside its interval.
    EXPECT_GE(cells[2].toInt(), 2 * cells[1].toInt());
    EXPECT_LT(cells[4].toDouble(), cells[3].toDouble());
    EXPECT_LT(cells[3].toDouble(), cells[5].toDouble());
  }
  const TRun mm =
      RunCli({"--database", Db("a.db"), "summary", "shooter", "--precision", "--range", range, "--output", "mm"});
  ASSERT_EQ(mm.ExitCode, 0);
  // Changing the output space may change the values but not the number of rows.
  EXPECT_EQ(mm.Out.count('\n'), run.Out.count('\n'));

  const TRun noRange = RunCli({"--database", Db("a.db"), "summary", "shooter", "--precision"});
  // Across these tests, code 1 is given for wrong arguments and code 2 for a failure against the
  // data. Precision without a range is an argument error, while an unknown range name is a data
  // failure.
  EXPECT_EQ(noRange.ExitCode, 1);
  EXPECT_TRUE(noRange.Err.contains("--precision needs --range NAME")) << noRange.Err.toStdString();
  const TRun unknown = RunCli({"--database", Db("a.db"), "summary", "shooter", "--precision", "--range", "Nowhere"});
  EXPECT_EQ(unknown.ExitCode, 2);
  EXPECT_TRUE(unknown.Err.contains("No range named Nowhere")) << unknown.Err.toStdString();
  EXPECT_EQ(RunCli({"--database", Db("a.db"), "summary", "range", "--precision"}).ExitCode, 1);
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
  // Every error must leave standard output empty, so a script reading it never takes the message
  // for data.
  for (const Case &c : cases) {
    const TRun run = RunCli(QStringList{"--database", Db("e.db")} + c.args);
    EXPECT_EQ(run.ExitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.message)) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
  }
  // A file that is not a database is named in the error.
  QFile junk(Db("junk.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' are not an SQLite file. Opening them must fail with code 2 and name the
  // file.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  const TRun run = RunCli({"--database", Db("junk.db"), "list"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(run.Err.contains("junk.db")) << run.Err.toStdString();
}

TEST_F(CliTest, RefusesWhatWouldHarmTheUsersDataOrNeverFinish) {
  struct Case {
    QStringList args;
    const char *message;
  };
  const Case cases[] = {
      // An empty database name never means the user's own database.
      {{"--database", "", "generate", "--records", "1"}, "--database needs a file name"},
      {{"--database=", "list"}, "--database needs a file name"},
      // Absurd counts are refused before any work.
      {{"--database", Db("c.db"), "generate", "--shooters", "2000000000"}, "--shooters must be"},
      {{"--database", Db("c.db"), "generate", "--records", "2000000000"}, "--records must be"},
      {{"--database", Db("c.db"), "generate", "--records", "1000", "--shots-per-record", "1000000"}, "must not exceed"},
  };
  // Every case must be refused with code 1 before the database is touched. The final check proves
  // that c.db was never created.
  for (const Case &c : cases) {
    const TRun run = RunCli(c.args);
    EXPECT_EQ(run.ExitCode, 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(c.message)) << run.Err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Db("c.db")));
}

TEST_F(CliTest, GenerateWritesAllOrNothingAndRefusesARepeatedSeed) {
  const QString db = Db("g.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "2", "--records", "5", "--seed", "5"}).ExitCode, 0);
  // Row counts of the five tables the generator fills, joined into one string. A count that
  // returns no row gives -1.
  const auto counts = [&] {
    TSqliteConnection connection(db);
    QStringList result;
    for (const char *table : {"tblRanges", "tblForms", "tblShooters", "tblRecords", "tblRecordsShots"}) {
      TSqliteStatement count(connection, QStringLiteral("SELECT count(*) FROM ") + table);
      result << QString::number(count.Step() ? count.ColumnInt64(0) : -1);
    }
    return result.join(' ');
  };
  const QString before = counts();

  // The same seed again would store every GUID twice: refused, nothing written.
  const TRun again = RunCli({"--database", db, "generate", "--shooters", "2", "--records", "5", "--seed", "5"});
  // The repeated seed is refused as a data failure, and the message names the seed. The counts
  // must match those taken after the first run.
  EXPECT_EQ(again.ExitCode, 2);
  EXPECT_TRUE(again.Err.contains("seed 5")) << again.Err.toStdString();
  EXPECT_EQ(counts(), before);

  // A failure late in the run (the shots are stored after shooters, forms and ranges) leaves none
  // of them behind.
  {
    TSqliteConnection connection(db);
    // The trigger aborts every insert of a shot. A run with a new seed then fails only after its
    // shooters, forms and ranges are stored.
    connection.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblRecordsShots "
                                   "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
  }
  const TRun failed = RunCli({"--database", db, "generate", "--shooters", "2", "--records", "5", "--seed", "6"});
  EXPECT_EQ(failed.ExitCode, 2);
  EXPECT_TRUE(failed.Err.contains("refused by test")) << failed.Err.toStdString();
  // The trigger's message reaches standard error, and none of the failed run's rows remain in any
  // of the five tables.
  EXPECT_EQ(counts(), before);
}

TEST_F(CliTest, ControlCharactersAreEscapedInTabSeparatedOutput) {
  const QString db = Db("t.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "1", "--records", "12"}).ExitCode, 0);
  {
    TSqliteConnection connection(db);
    TSqliteStatement rename(connection, QStringLiteral("UPDATE tblShooters SET name = ?"));
    // Every shooter gets a name holding a tab, a newline, a carriage return, a backslash and an
    // escape character. Unescaped, these would split cells or lines or send a terminal control
    // sequence.
    rename.BindText(1, QStringLiteral("A\tB\nC\rD\\E\x1b[31mF"));
    rename.Execute();
  }
  // The escapes expected: \t, \n, \r, a doubled backslash and \x1b.
  const QString escaped = QStringLiteral("A\\tB\\nC\\rD\\\\E\\x1b[31mF");
  const TRun list = RunCli({"--database", db, "list"});
  ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
  const QStringList lines = list.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 13);
  // Twelve records must still give 13 lines of 8 cells each, with the escaped name in the shooter
  // column.
  for (const QString &line : lines.mid(1)) {
    ASSERT_EQ(line.split('\t').size(), 8) << line.toStdString();
    EXPECT_EQ(line.split('\t')[1], escaped);
  }
  const TRun summary = RunCli({"--database", db, "summary", "shooter"});
  ASSERT_EQ(summary.ExitCode, 0) << summary.Err.toStdString();
  // The summary must carry the escaped name and no raw escape character.
  EXPECT_FALSE(summary.Out.contains(QChar(0x1b)));
  EXPECT_TRUE(summary.Out.contains(escaped)) << summary.Out.toStdString();
}

TEST_F(CliTest, AFailedWriteToStandardOutputIsAnError) {
  ASSERT_EQ(RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "300"}).ExitCode, 0);
  // A device that is always full, made here rather than the system's own.
  const QString full = Db("full");
  // The test fails with "mknod needs root" when the device cannot be made.
  ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0) << "mknod needs root";
  for (const QStringList &command : {QStringList{"list"}, QStringList{"summary", "shooter"}}) {
    QProcess process;
    process.setStandardOutputFile(full);
    // The tool is run directly, not through RunCli, so that its standard output goes to the full
    // device.
    process.start(QStringLiteral(VANTORO_BIN_DIR "/vantoro-cli"), QStringList{"--database", Db("a.db")} + command);
    ASSERT_TRUE(process.waitForFinished(120000));
    // Both a list and a summary must notice that standard output cannot be written, and report it
    // with code 2 and a message.
    EXPECT_EQ(process.exitCode(), 2) << command.join(' ').toStdString();
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("cannot write to standard output"));
  }
}

// Runs the sample-data generator in-process rather than through the tool.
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
  // Five shooters must be stored exactly. Ranges are only required to number at least five.
  EXPECT_GE(database.Ranges()->Count(), 5);

  auto records = database.DetailsInterface().GetRecordset();
  ASSERT_EQ(records->Count(), 600);
  int misses = 0, incomplete = 0, shortSighters = 0, attributes = 0;
  for (int i = 0; i < records->Count(); ++i) {
    const TShootRecord &record = *records->FullRecord(i)->Data();
    const TShootDetails &details = *record.Details();
    for (int s = 0; s < details.Shots().Count(); ++s)
      misses += details.Shots().Items(s)->IsMiss() ? 1 : 0;
    // A record is counted as incomplete when its scored shots differ from its form's shot count.
    // It is counted as short of sighters when it has fewer sighters than the form asks.
    incomplete += details.Shots().ScoredShotCount() != record.Form()->Shots() ? 1 : 0;
    shortSighters += details.Shots().SighterCount() < record.Form()->Sighters() ? 1 : 0;
    const int count = records->RecordTags(i).size();
    // Each record must carry two or three tags, and their total must equal the count the generator
    // reports.
    EXPECT_TRUE(count >= 2 && count <= 3) << count;
    attributes += count;
  }
  // The generated data must include at least one miss, one incomplete record and one record short
  // of sighters.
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
  // A dry run must print analysis lines for shooters but no "imported" lines.
  EXPECT_TRUE(dry.Out.contains("shooter\t")) << dry.Out.toStdString();
  EXPECT_FALSE(dry.Out.contains("imported\t"));
  const TRun first = RunCli({"--database", Db("b.db"), "import", Db("a.db")});
  ASSERT_EQ(first.ExitCode, 0) << first.Err.toStdString();
  // The first import into the empty database must report all 12 records in the first column of the
  // records line.
  EXPECT_TRUE(first.Out.contains("records\t12\t0\t0\t0")) << first.Out.toStdString();
  // Again: everything is there already and nothing is newer.
  const TRun second = RunCli({"--database", Db("b.db"), "import", Db("a.db"), "--resolve", "replace"});
  ASSERT_EQ(second.ExitCode, 0) << second.Err.toStdString();
  // Importing the same file again, with replace as the resolution, must move all 12 records to the
  // last column.
  EXPECT_TRUE(second.Out.contains("records\t0\t0\t0\t12")) << second.Out.toStdString();
  // An unknown resolution must be refused.
  EXPECT_NE(RunCli({"--database", Db("b.db"), "import", Db("a.db"), "--resolve", "bogus"}).ExitCode, 0);
}

TEST_F(CliTest, ReportWritesTheSaveWizardsFilesOrThePrintWizardsPdf) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "2", "--records", "10", "--seed", "3"}).ExitCode, 0);
  const QString guid = RunCli({"--database", Db("a.db"), "list"}).Out.split('\n')[1].split('\t')[7];
  const QString folder = FDir.filePath("report");
  const TRun files = RunCli({"--database", Db("a.db"), "report", guid, folder, "--format", "csv", "--pictures", "jpg"});
  ASSERT_EQ(files.ExitCode, 0) << files.Err.toStdString();
  // The wizard's first choices: the plot joined with both graphs, then every table.
  const QStringList written = files.Out.split('\n', Qt::SkipEmptyParts);
  // Output lists the files written, one per line, in this fixed order: the record information,
  // both shot-position files, the plot, the statistics and an index page. Each must be non-empty.
  EXPECT_EQ(written, QStringList({folder + "/Record Information.csv", folder + "/Shot Positions.csv",
                                  folder + "/Shot Positions - header.csv", folder + "/Record Plot.jpg",
                                  folder + "/Record Statistics.csv", folder + "/index.html"}));
  for (const QString &file : written)
    EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
  const QImage plot(folder + "/Record Plot.jpg");
  // The plot's width must be 110 + 600 pixels.
  EXPECT_EQ(plot.width(), 110 + 600);

  const QString pdf = FDir.filePath("report.pdf");
  // A target path ending in ".pdf" writes a PDF instead of a folder of files. Only the file's
  // opening bytes are checked.
  const TRun paper = RunCli({"--database", Db("a.db"), "report", guid, pdf});
  ASSERT_EQ(paper.ExitCode, 0) << paper.Err.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));

  // An unknown format and a picture type given with a PDF target are argument errors (code 1). An
  // unknown GUID is a data failure (code 2).
  EXPECT_EQ(RunCli({"--database", Db("a.db"), "report", guid, folder, "--format", "doc"}).ExitCode, 1);
  EXPECT_EQ(RunCli({"--database", Db("a.db"), "report", guid, pdf, "--pictures", "png"}).ExitCode, 1);
  const TRun missing = RunCli({"--database", Db("a.db"), "report", "{00000000-0000-0000-0000-000000000001}", folder});
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_TRUE(missing.Err.contains("No record with the GUID")) << missing.Err.toStdString();
}
