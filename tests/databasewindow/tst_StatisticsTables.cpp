/*
 * Tests the statistics tables by shooter, range and form: how ratios are written as percentages,
 * the message for an empty summary, and the headings, colours, rows and sort values built from a
 * small fixture. It also checks that the command-line summary prints the same tables. That test
 * builds its expectation in-process from the same generated file, so it checks that the two paths
 * agree rather than checking fixed numbers.
 */
#include "databasewindow/uStatisticsTables.h"

#include "statistics/SummaryFixture.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SummaryTest::TSummaryDatabase;

// The shooter table's headings. The range and form tables instead start with their own name
// column, followed by GroupHeadings.
const QStringList ShooterHeadings = {
    "Shooter",    "Records",     "Highest Ratio", "Lowest Ratio", "Average Ratio",
    "Best Range", "Worst Range", "Best Form",     "Worst Form",   "Precision \u03C3 (95%)"};
const QStringList GroupHeadings = {"Records",       "Average Ratio",           "Best Shooter",
                                   "Worst Shooter", "Highest Ratio (Shooter)", "Lowest Ratio (Shooter)"};

} // namespace

TEST(StatisticsTables, RatioTextRoundsLikePrintf) {
  // Exact halves round to the even neighbour: 12.5 gives 12 and 37.5 gives 38. Values just either
  // side of 99.5 fall to 99 and rise to 100.
  const std::vector<std::pair<double, QString>> cases = {
      {1.0, "100%"},  {0.9, "90%"},    {0.95, "95%"},
      {0.994, "99%"}, {0.996, "100%"}, {0.125, "12%"}, // 12.5 exactly: to the even neighbour
      {0.375, "38%"}, {0.0, "0%"},     {0.005, "0%"},  // 0.5 exactly
  };
  for (const auto &[value, expected] : cases)
    EXPECT_EQ(StatisticsRatioText(value), expected) << value;
}

TEST(StatisticsTables, EmptySummaryGivesTheMessage) {
  for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
    // Each kind is tried with no records. MakeStatisticsTable's second argument adds the filter
    // hint to the message.
    const TDataStatistics empty(kind);
    const TStatisticsTable plain = MakeStatisticsTable(empty, false);
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_EQ(plain.EmptyMessage, "There are no complete records to produce statistics on.");
    EXPECT_EQ(MakeStatisticsTable(empty, true).EmptyMessage,
              "There are no complete records to produce statistics on. Check your filter settings.");
  }
}

// Shooters A (0.9, 1.0) and B (0.8) at one range with one form.
TEST(StatisticsTables, RowsAndColours) {
  TSummaryDatabase db;
  TShooter *a = db.AddShooter("A");
  TShooter *b = db.AddShooter("B");
  TRange *range = db.AddRange("Short");
  TRange *other = db.AddRange("Long");
  TShootForm *form = db.AddForm("Ten");
  // With form Ten, scores 9, 8, 10 and 7 give ratios of 90%, 80%, 100% and 70%.
  db.AddRecord(a, range, form, 9);
  db.AddRecord(b, range, form, 8);
  db.AddRecord(a, range, form, 10);
  db.AddRecord(b, other, form, 7);

  TShootStatistics statistics(db.Db(), QString());
  const TStatisticsTable ranges = MakeStatisticsTable(statistics.ForRange(), false);
  EXPECT_EQ(ranges.Headings, QStringList{"Range"} + GroupHeadings);
  EXPECT_EQ(ranges.Colours,
            (std::vector<TStatisticsCellColour>{sccNone, sccNone, sccNone, sccGreen, sccRed, sccGreen, sccRed}));
  EXPECT_TRUE(ranges.EmptyMessage.isEmpty());
  // In range-provider order.
  QList<QStringList> expected = {{"Short", "3", "90%", "A", "B", "100% (A)", "80% (B)"},
                                 {"Long", "1", "70%", "B", "B", "70% (B)", "70% (B)"}};
  // The fixture does not fix the provider's order, so the expected rows swap if Long comes first.
  if (db.Db().Ranges()->ItemAt(0)->Data() == other)
    std::swap(expected[0], expected[1]);
  ASSERT_EQ(ranges.RowCount(), 2);
  EXPECT_EQ(ranges.Rows[0], expected[0]);
  EXPECT_EQ(ranges.Rows[1], expected[1]);
  const int shortRow = expected[0][0] == "Short" ? 0 : 1;
  // Sort values keep the raw numbers behind the text: a count of 3, the 0.9 average and a highest
  // ratio of 1.0.
  EXPECT_EQ(ranges.SortValues[std::size_t(shortRow)][1].toInt(), 3);
  EXPECT_NEAR(ranges.SortValues[std::size_t(shortRow)][2].toDouble(), 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(ranges.SortValues[std::size_t(shortRow)][5].toDouble(), 1.0);

  const TStatisticsTable forms = MakeStatisticsTable(statistics.ForForm(), true);
  EXPECT_EQ(forms.Headings, QStringList{"Form"} + GroupHeadings);
  ASSERT_EQ(forms.RowCount(), 1);
  // All four records use Ten, so the average is (0.9 + 0.8 + 1.0 + 0.7) / 4 = 0.85, shown as 85%.
  EXPECT_EQ(forms.Rows[0], QStringList({"Ten", "4", "85%", "A", "B", "100% (A)", "70% (B)"}));

  const TStatisticsTable shooters = MakeStatisticsTable(statistics.ForShooter(), false);
  EXPECT_EQ(shooters.Headings, ShooterHeadings);
  EXPECT_EQ(shooters.Colours, (std::vector<TStatisticsCellColour>{sccNone, sccNone, sccGreen, sccRed, sccNone, sccGreen,
                                                                  sccRed, sccGreen, sccRed, sccNone}));
  ASSERT_EQ(shooters.RowCount(), 2);
  // In the order of the shooters' GUIDs.
  // Every hit of the fixture is in one hole: sigma 0, pooled at the range with the most shots.
  const QString noSpread = QStringLiteral("0.000' (0.000'\u20130.000') at Short");
  const QStringList rowA = {"A", "2", "100%", "90%", "95%", "Short", "Short", "Ten", "Ten", noSpread};
  const QStringList rowB = {"B", "2", "80%", "70%", "75%", "Short", "Long", "Ten", "Ten", noSpread};
  // The rows follow the order of the shooters' primary keys, compared here.
  EXPECT_EQ(shooters.Rows[0], a->PrimaryKey() < b->PrimaryKey() ? rowA : rowB);
  EXPECT_EQ(shooters.Rows[1], a->PrimaryKey() < b->PrimaryKey() ? rowB : rowA);
  for (const auto &row : shooters.SortValues)
    EXPECT_EQ(row.size(), 10u);
}

// The command-line tool prints the same tables, tab-separated, from a generated database.
TEST(StatisticsTables, CommandLineSummary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Vantoro.db");
  // Puts the temporary database path before every command and returns the exit code and standard
  // output. Standard error is handed back only when asked for.
  const auto run = [&path](const QStringList &args, QString *err = nullptr) {
    const TestSupport::TCliRun result = TestSupport::RunCli(QStringList{"--database", path} + args);
    if (err)
      *err = result.Err;
    return std::make_pair(result.ExitCode, result.Out);
  };
  // The fixed seed makes the generated file repeatable. The expected tables are computed from that
  // same file.
  ASSERT_EQ(run({"generate", "--shooters", "4", "--records", "80", "--seed", "5"}).first, 0);

  // The same tables computed here, from the same file.
  std::vector<QStringList> expected[3];
  {
    // In its own block, so this database object is destroyed before the command-line runs read the
    // file.
    TShootSqlDatabase database(path);
    database.Initialise();
    TShootStatistics statistics(database, QString());
    for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
      const TStatisticsTable table = MakeStatisticsTable(statistics.For(kind), false);
      ASSERT_FALSE(table.IsEmpty());
      // expected is indexed by the enum value, so skShooter, skRange and skForm must be 0, 1 and
      // 2, as categories also needs. The first row of each entry is the headings.
      expected[kind].push_back(table.Headings);
      for (const QStringList &row : table.Rows)
        expected[kind].push_back(row);
    }
  }
  const char *categories[] = {"shooter", "range", "form"};
  for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
    SCOPED_TRACE(categories[kind]);
    QString err;
    const auto [code, out] = run({"summary", categories[kind]}, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    // Each output line, split on tabs, must match the heading row and then each data row, in
    // order.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), int(expected[kind].size()));
    for (int i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].split('\t'), expected[kind][std::size_t(i)]);
  }

  // A condition that leaves no record: the message alone, with the hint about the filter.
  const auto [code, out] = run({"summary", "range", "--where", "1 = 0 OR 0"});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, "There are no complete records to produce statistics on. Check your filter settings.\n");
  // A condition with OR stays one condition: "0 OR 1" must not widen the per-shooter queries for
  // the best and worst range and form to every shooter's records.
  QStringList shooterLines;
  for (const QStringList &row : expected[skShooter])
    shooterLines << row.join('\t');
  EXPECT_EQ(run({"summary", "shooter", "--where", "0 OR 1"}).second.split('\n', Qt::SkipEmptyParts), shooterLines);
  // An unknown category and a missing one both exit with 1.
  EXPECT_EQ(run({"summary", "target"}).first, 1);
  EXPECT_EQ(run({"summary"}).first, 1);
}
