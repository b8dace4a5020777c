/*
 * Checks the CSV export of shot records: a headings line, then one line per record, with every
 * cell quoted. Each line has ten base columns, then six columns per shot group (sighters first,
 * headed S1-, S2- and so on), then the optional statistics columns, then one column per attribute.
 * An empty run leaves a trailing comma. The options decide whether sighters appear and how many
 * shot groups are written, and the tests check that record lines keep their groups in step with
 * the headings. The saved file adds a byte-order mark and CR LF line ends, and numbers follow the
 * current locale.
 */
#include "reports/uOutputCSV.h"

#include "interchange/InterchangeFixtures.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

// The cells of one line: every cell is quoted, quotes inside are doubled.
QStringList Cells(const QString &line) {
  // Walks the line one quoted cell at a time; commas inside a cell need no handling, because only
  // quote marks are looked at.
  QStringList cells;
  qsizetype i = 0;
  while (i < line.size()) {
    EXPECT_EQ(line[i], u'"') << "unquoted cell at " << i << " of " << line.toStdString();
    QString cell;
    for (++i; i < line.size(); ++i) {
      if (line[i] == u'"') {
        // A doubled quote stands for one quote in the cell; a single quote ends the cell.
        if (i + 1 < line.size() && line[i + 1] == u'"') {
          cell += u'"';
          ++i;
        } else {
          break;
        }
      } else {
        cell += line[i];
      }
    }
    cells.append(cell);
    i += 2; // the closing quote and the comma
  }
  // Example: "a","b", yields a, b and then an empty cell, so a line ending in an empty run still
  // counts that column.
  if (line.endsWith(u','))
    cells.append(QString()); // the line ends with an empty run (no attributes)
  return cells;
}

// Shooter through Complete: the columns before the first shot group.
const int BaseColumns = 10;

TEST(OutputCSV, WritesHeadingsAndRecordsWithEveryCellQuoted) {
  TLocaleScope locale(QLocale::c());
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 1, 2);
  const QUuid range = data.AddTargetRange();
  data.AddRecord(shooter, form, range,
                 {{40, -120, true, false, 0.25, 1.5, ""}, {0, 0, false, false, 0, 0, "V"}, {60, 0}},
                 {{"Rifle", "Swing"}}, [](TShootDetails &card) {
                   card.SetElevation(1.5);
                   card.SetComment(QStringLiteral("say \"hi\"\nbye"));
                 });
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  TOutputCSV output(*records);
  // Options {true, false, -1} bring in the sighter groups and leave out the statistics, so the
  // headings end with the attribute column Rifle.
  const QStringList lines = output.MakeLines(TCSVOptions{true, false, -1});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral(
                          "\"Shooter\",\"Form\",\"Range\",\"Date\",\"Elevation\",\"Windage\",\"Foresight\",\"Comment\","
                          "\"Score\",\"Complete\",\"S1-FallX\",\"S1-FallY\",\"S1-SightX\",\"S1-SightY\",\"S1-Score\","
                          "\"S1-Call\",\"1-FallX\",\"1-FallY\",\"1-SightX\",\"1-SightY\",\"1-Score\",\"1-Call\","
                          "\"2-FallX\",\"2-FallY\",\"2-SightX\",\"2-SightY\",\"2-Score\",\"2-Call\",\"Rifle\""));
  // Falls are in minutes, always with two decimals: at 300 yards, 40 mm is 0.50, -120 mm is -1.50
  // and 60 mm is 0.75. Sight cells keep their short form, such as 0.25 and 0. The comment's quotes
  // are doubled, and its line break stays inside the cell.
  EXPECT_EQ(lines[1], QString::fromUtf16(u"\"Ann\",\"F\",\"300 yards\",\"2024-05-17 14:30:05\",\"1.5\",\"0\",\"0\","
                                         u"\"say \"\"hi\"\"\nbye\",\"9\u00B71\",\"Y\","
                                         u"\"0.50\",\"-1.50\",\"0.25\",\"1.5\",\"1\",\"\","
                                         u"\"0.00\",\"0.00\",\"0\",\"0\",\"V\",\"V\","
                                         u"\"0.75\",\"0.00\",\"0\",\"0\",\"4\",\"\",\"Swing\""));

  // The file: byte-order mark, CR LF between and after the lines, the middle dot as C2 B7. The
  // comment's own line break stays inside its quoted cell.
  const QString path = data.FilePath(QStringLiteral("out.csv"));
  output.SaveToFile(path, TCSVOptions{true, false, -1});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Shooter\","));
  EXPECT_TRUE(bytes.endsWith("\"Swing\"\r\n"));
  // Two CR LF pairs, one after each line; the comment's bare line break is not counted.
  EXPECT_EQ(bytes.count("\r\n"), 2);
  EXPECT_TRUE(bytes.contains("\"say \"\"hi\"\"\nbye\",\"9\xC2\xB7"
                             "1\""));
}

TEST(OutputCSV, EmptyRecordsetAndNoAttributes) {
  TSampleDatabase data;
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  TOutputCSV output(*records);
  const QString base = output.AppendBaseHeadings();
  // With no records, the default options put the statistics headings between the empty shot run
  // and the empty attribute run; {true, false, -1} leave them out.
  EXPECT_EQ(output.MakeLines(TCSVOptions{}), QStringList{base + ",," + output.AppendStatisticHeadings() + ","});
  EXPECT_EQ(output.MakeLines(TCSVOptions{true, false, -1}), QStringList{base + ",,"});

  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  data.AddRecord(shooter, data.AddForm(QStringLiteral("F"), 0, 1), data.AddTargetRange(), {{0, 0}});
  records = data.AllRecords();
  TOutputCSV withRecord(*records);
  // Even with a record, having no attributes makes every line end in a comma.
  for (const QString &line : withRecord.MakeLines(TCSVOptions{}))
    EXPECT_TRUE(line.endsWith(u',')) << line.toStdString();
}

TEST(OutputCSV, ShotGroupsStayInStepWithTheHeadings) {
  TLocaleScope locale(QLocale::c());
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 2, 10);
  const QUuid range = data.AddTargetRange();
  // A: two sighters and ten shots; B: two shots; C: one sighter only; D: nothing.
  // At 300 yards 8 mm is a tenth of a true minute.
  data.AddRecord(shooter, form, range,
                 {{8, 0, true},
                  {16, 0, true},
                  {8, 0},
                  {16, 0},
                  {24, 0},
                  {32, 0},
                  {40, 0},
                  {48, 0},
                  {56, 0},
                  {64, 0},
                  {72, 0},
                  {80, 0}});
  data.AddRecord(shooter, form, range, {{8, 0}, {16, 0}});
  data.AddRecord(shooter, form, range, {{8, 0, true}});
  data.AddRecord(shooter, form, range, {});
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  TOutputCSV output(*records);
  // The highest counts over all records both come from A: 2 sighters and 10 shots.
  EXPECT_EQ(output.GetHighestSighterCount(), 2);
  EXPECT_EQ(output.GetHighestShotCount(), 10);

  struct TCase {
    TCSVOptions Options;
    int Sighters, Shots;
    // The fallX cell of every group of every record line; "" for an empty group.
    std::vector<QStringList> Falls;
  };
  const QString e;
  // {false, false, -1} gives no sighter groups and all ten shot groups; {true, false, 3} gives
  // both sighter groups and only the first three shots, so A's later shots are dropped; {true,
  // false, 0} gives sighter groups only. Records with fewer shots are padded with empty groups, as
  // B and C show.
  const TCase cases[] = {
      {{false, false, -1},
       0,
       10,
       {{"0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00"},
        {"0.10", "0.20", e, e, e, e, e, e, e, e},
        QStringList(10, e),
        QStringList(10, e)}},
      {{true, false, 3},
       2,
       3,
       {{"0.10", "0.20", "0.10", "0.20", "0.30"}, {e, e, "0.10", "0.20", e}, {"0.10", e, e, e, e}, QStringList(5, e)}},
      {{true, false, 0}, 2, 0, {{"0.10", "0.20"}, {e, e}, {"0.10", e}, {e, e}}},
  };
  for (const TCase &c : cases) {
    const QStringList lines = output.MakeLines(c.Options);
    const QStringList headings = Cells(lines[0]);
    const int groups = c.Sighters + c.Shots;
    ASSERT_EQ(headings.size(), BaseColumns + groups * 6 + 1); // the final empty run: no attributes
    // Sighter headings start with S and a number, six per sighter group.
    EXPECT_EQ(headings.filter(QRegularExpression(QStringLiteral("^S\\d+-"))).size(), c.Sighters * 6);
    for (std::size_t r = 0; r < c.Falls.size(); ++r) {
      const QStringList cells = Cells(lines[int(r) + 1]);
      ASSERT_EQ(cells.size(), headings.size()) << "record " << r;
      QStringList falls;
      for (int g = 0; g < groups; ++g)
        falls.append(cells[BaseColumns + g * 6]);
      EXPECT_EQ(falls, c.Falls[r]) << "record " << r << " S=" << c.Sighters << " N=" << c.Shots;
    }
  }
}

TEST(OutputCSV, AttributeColumnsIgnoreLetterCase) {
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 0, 1);
  const QUuid range = data.AddTargetRange();
  data.AddRecord(shooter, form, range, {}, {{"rifle", "Swing"}, {"Wind", "calm"}});
  data.AddRecord(shooter, form, range, {}, {{"ammo", "RWS"}});
  data.AddRecord(shooter, form, range, {}, {{"RIFLE", "Barnard"}});
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  TOutputCSV output(*records);
  const QStringList lines = output.MakeLines(TCSVOptions{false, false, -1});
  // Attribute columns are sorted regardless of letter case: rifle and RIFLE share one column,
  // headed with the first record's spelling.
  EXPECT_TRUE(lines[0].endsWith("\"ammo\",\"rifle\",\"Wind\"")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith("\"\",\"Swing\",\"calm\"")) << lines[1].toStdString();
  // A record without an attribute gets an empty cell in that column.
  EXPECT_TRUE(lines[2].endsWith("\"RWS\",\"\",\"\"")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].endsWith("\"\",\"Barnard\",\"\"")) << lines[3].toStdString();
}

TEST(OutputCSV, StatisticsColumnsInDecimalComma) {
  TLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  data.AddRecord(shooter, data.AddForm(QStringLiteral("F"), 0, 2), data.AddTargetRange(), {{-80, 40}, {80, 40}}, {},
                 [](TShootDetails &card) { card.SetElevation(1.5); });
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  TOutputCSV output(*records);
  const QStringList lines = output.MakeLines(TCSVOptions{});
  const QStringList headings = Cells(lines[0]);
  const QStringList cells = Cells(lines[1]);
  // The statistics start right after the two shot groups.
  const int first = BaseColumns + 2 * 6;
  EXPECT_EQ(headings.mid(first, 15),
            QString("SDR SDH SDV MHD MVD EXS EHD EVD DIA MGR MSD CCA NMS SUM PROD").split(u' '));
  // Elevation 1.5 is written with a decimal comma in this locale.
  EXPECT_EQ(cells[4], QStringLiteral("1,5"));
  // -80 mm and 80 mm are -1.00 and 1.00 minutes; their standard deviation with n - 1 is the square
  // root of 2, 1.414 to three decimals.
  EXPECT_EQ(cells[first + 1], QStringLiteral("1,414")); // SDH
  // Both shots fall at the same height, 40 mm, so this column reads zero.
  EXPECT_EQ(cells[first + 7], QStringLiteral("0,000")); // EVD
}

} // namespace
