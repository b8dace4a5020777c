// The record report without a window: which rows a choice writes, the files each item becomes,
// the order and orientation of printed pages and where a picture goes on a page, and the PDF.

#include "reports/uRecordReport.h"

#include "foundation/uErrors.h"
#include "interchange/InterchangeFixtures.h"
#include "persistence/uProviderRecords.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// ---- Rows -----------------------------------------------------------------------------------------

struct TRowCase {
  const char *Name;
  std::array<bool, riCount> Items;
  TPlotCombination Combination;
  std::array<bool, 3> Shown; // elevation, wind, plot rows
  const char *PlotCaption;
};

class ReportRows : public ::testing::TestWithParam<TRowCase> {};

TEST_P(ReportRows, GraphsJoinedWithThePlotHaveNoRowOfTheirOwn) {
  const TRowCase &c = GetParam();
  TReportChoice choice;
  choice.Items = c.Items;
  choice.Combination = c.Combination;
  const TReportRows rows = CalculateReportRows(choice);
  EXPECT_EQ(rows.Shown[riElevationGraph], c.Shown[0]);
  EXPECT_EQ(rows.Shown[riWindGraph], c.Shown[1]);
  EXPECT_EQ(rows.Shown[riRecordPlot], c.Shown[2]);
  EXPECT_EQ(RecordPlotCaption(rows), QString::fromLatin1(c.PlotCaption));
}

constexpr bool T = true;
constexpr bool F = false;
INSTANTIATE_TEST_SUITE_P(
    Choices, ReportRows,
    ::testing::Values(
        TRowCase{"PlotOnly", {F, F, T, F, F, F}, pcSeparately, {F, F, T}, "Record Plot:"},
        TRowCase{"GraphsWithoutPlot", {T, T, F, T, T, T}, pcBothGraphs, {T, T, F}, "Record Plot:"},
        TRowCase{"BothJoined", {T, T, T, T, T, T}, pcBothGraphs, {F, F, T}, "Record Plot && Both Graphs:"},
        TRowCase{"WindJoined", {T, T, T, F, F, F}, pcWindGraph, {T, F, T}, "Record Plot && Wind Graph:"},
        TRowCase{"ElevationJoined", {T, F, T, F, F, F}, pcElevationGraph, {F, F, T}, "Record Plot && Elevation Graph:"},
        TRowCase{"Separately", {T, T, T, F, F, F}, pcSeparately, {T, T, T}, "Record Plot:"}),
    [](const auto &param) { return std::string(param.param.Name); });

// ---- Files ----------------------------------------------------------------------------------------

class RecordReportFiles : public ::testing::Test {
protected:
  void SetUp() override {
    const QUuid shooter = Data.AddShooter(QStringLiteral("Ann <Example> & \u00C9mile"));
    const QUuid form = Data.AddForm(QStringLiteral("F"), 1, 3);
    const QUuid range = Data.AddTargetRange();
    Data.AddRecord(shooter, form, range,
                   {{10, 60, true, false, 0, 0, "High"}, {0, 0}, {-30, 20, false, false, 0.5, 1.25, "Left"}, {55, -40}},
                   {{"Rifle", "7.62"}}, [](TShootDetails &card) {
                     card.SetElevation(1.5);
                     card.SetComment(QStringLiteral("calm, \"bright\" %2"));
                   });
    Records = Data.AllRecords();
    Record = Records->FullRecord(0)->Data();
    TTargetState state;
    state.Grid = 2;
    Report = MakeRecordReport(*Record, Records->RecordTags(0), state, mmTrueMinutes, 400);
    Folder = Data.FilePath(QStringLiteral("out"));
    QDir().mkpath(Folder);
  }

  QString Save(TReportItem item, const QString &name, const TReportChoice &choice = {}) {
    const QString path = ReportFilePath(Folder, name, QString());
    SaveReportItem(Report, choice, item, path);
    return path;
  }

  TLocaleScope Locale{QLocale::c()};
  TSampleDatabase Data;
  std::unique_ptr<TProviderDetailsSql> Records;
  const TShootRecord *Record = nullptr;
  TRecordReport Report;
  QString Folder;
};

TEST_F(RecordReportFiles, HtmlFilesHaveTheirPrefixAndSuffixAndEscapeEveryText) {
  const QString app = Report.ApplicationName;
  const QByteArray info = ReadFile(Save(riRecordInformation, QStringLiteral("info.htm")));
  EXPECT_TRUE(
      info.startsWith(("<html><head><title>" + app + " </title></head><body><font face=\"Tahoma\" size=3\">").toUtf8()))
      << info.left(120).toStdString();
  EXPECT_TRUE(info.endsWith("</font></body></html>"));
  EXPECT_TRUE(info.contains("font-weight:bold\">Name</td>"));

  const QByteArray shots = ReadFile(Save(riShotPositions, QStringLiteral("shots.htm")));
  const QByteArray header =
      ("<html><head><title>" + app +
       "</title></head><body><div align=\"center\"><font face=\"Tahoma\" size=3\"><b>Ann &lt;Example&gt; &amp; "
       "&#201;mile</b></font></div><br /> <font face=\"Tahoma\">Type: 300 yards <br />Form: F <br />Elevation: "
       "1.50' <br />Foresight: 0mm <br />Rearsight: 0.00' <br />Comment: calm, &quot;bright&quot; %2 <br /><br />"
       "Score: ")
          .toUtf8();
  EXPECT_TRUE(shots.startsWith(header)) << shots.left(400).toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("Status: (Complete|Incomplete) <br /><br /><br /><br />\n<table"))
                  .match(QString::fromUtf8(shots))
                  .hasMatch());
  EXPECT_TRUE(shots.endsWith("</font></body></html>"));
  // The header row and every shot; nothing beyond ASCII in the file.
  EXPECT_EQ(shots.count("<tr"), 5);
  EXPECT_TRUE(shots.contains("<th>X, Y</th>"));
  EXPECT_FALSE(QString::fromUtf8(shots).contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))));

  const QByteArray statistics = ReadFile(Save(riRecordStatistics, QStringLiteral("stats.htm")));
  EXPECT_TRUE(statistics.startsWith(header));
  EXPECT_TRUE(statistics.contains("<th>Statistic</th><th>Value (')</th>"));
}

TEST_F(RecordReportFiles, TextFilesUseTheirDelimiterAndShotsGoWithAHeaderFile) {
  for (const auto &[extension, delimiter] : {std::pair{".txt", '\t'}, std::pair{".csv", ','}}) {
    SCOPED_TRACE(extension);
    Save(riShotPositions, QStringLiteral("shots") + QString::fromLatin1(extension));
    const QList<QByteArray> lines = ReadFile(Folder + "/shots" + extension).split('\n');
    // Four shots without the header row, each line ended by CR LF.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[4].isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QByteArray("A") + delimiter + (delimiter == ',' ? "\"10, 60\"" : "10, 60")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("\r"));
    EXPECT_EQ(lines[2].count(delimiter), 8 + (delimiter == ',' ? 1 : 0)) << lines[2].toStdString();

    const QByteArray details = ReadFile(Folder + "/shots - header" + extension);
    EXPECT_TRUE(details.startsWith(QByteArray("Name") + delimiter + "Ann <Example> & \xC3\x89mile\r\n"));
    EXPECT_TRUE(details.contains(QByteArray("Rifle") + delimiter + "7.62\r\n"));
    // A cell with a double quote is quoted, its quotes doubled.
    EXPECT_TRUE(details.contains(QByteArray("Comment") + delimiter + "\"calm, \"\"bright\"\" %2\"\r\n"))
        << details.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Folder + "/shots - header.htm"));
}

TEST_F(RecordReportFiles, StatisticsTableHoldsTheChosenStatisticsInItsOrder) {
  TReportChoice choice;
  choice.Statistics.fill(false);
  choice.Statistics[tsNMS] = true;
  const QString nms = QString::fromUtf8(ReadFile(Save(riRecordStatistics, QStringLiteral("nms.txt"), choice)));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^Statistic\tValue \\(\\'\\)\r\nNMS\t\\d+\\.\\d%\r\n$")).match(nms).hasMatch())
      << nms.toStdString();

  choice.Statistics.fill(true);
  choice.Millimetres = true;
  const TReportTable table = StatisticsTable(Report, choice);
  EXPECT_EQ(table.Headers, QStringList({"Statistic", "Value (mm)"}));
  QStringList codes;
  for (const auto &row : table.Rows)
    codes.append(row[0].Text);
  EXPECT_EQ(codes, QStringList({"SDR", "SDV", "SDH", "MHD", "MVD", "EXS", "EHD", "EVD", "DIA", "MGR", "MSD", "CCA",
                                "NMS", "SUM", "PROD"}));
  // Millimetres carry no mark; the covering circle angle is an angle in either.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}$")).match(table.Rows[0][1].Text).hasMatch());
  EXPECT_TRUE(table.Rows[11][1].Text.endsWith(u'\''));
  choice.Millimetres = false;
  EXPECT_TRUE(StatisticsTable(Report, choice).Rows[0][1].Text.endsWith(u'\''));
}

TEST_F(RecordReportFiles, PicturesHaveTheSizesOfWhatTheyJoin) {
  const QSize target = Report.Target.Size;
  ASSERT_EQ(target, QSize(400, 400));
  TReportChoice both;
  const QImage plot(Save(riRecordPlot, QStringLiteral("plot.bmp"), both));
  EXPECT_EQ(plot.size(), QSize(110 + 400, 400 + 110));
  TReportChoice wind;
  wind.Combination = pcWindGraph;
  EXPECT_EQ(QImage(Save(riRecordPlot, QStringLiteral("plot-wind.jpg"), wind)).size(), QSize(400, 400 + 110));
  TReportChoice alone;
  alone.Combination = pcSeparately;
  EXPECT_EQ(QImage(Save(riRecordPlot, QStringLiteral("plot-alone.bmp"), alone)).size(), target);
  EXPECT_EQ(QImage(Save(riElevationGraph, QStringLiteral("elevation.jpg"))).size(), QSize(110, 400));
  const QByteArray svg = ReadFile(Save(riWindGraph, QStringLiteral("wind.svg")));
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 400 110\""));
  // The joined picture is the target with the graphs round it: the target's middle is its own.
  EXPECT_EQ(plot.pixelColor(110 + 200, 200), RenderReportTarget(Report, Report.Graphs.Background).pixelColor(200, 200));

  EXPECT_THROW(SaveReportItem(Report, both, riRecordPlot, Folder + "/plot.txt"), EVantoroError);
  EXPECT_THROW(SaveReportItem(Report, both, riRecordPlot, Folder + "/missing/plot.bmp"), EVantoroError);
}

// ---- Paper ----------------------------------------------------------------------------------------

TEST(RecordReportPaper, CopiesAreCollatedOrRepeatedInPrintOrder) {
  TReportRows rows;
  rows.Shown = {true, true, false, true, false, true};
  const std::vector<TReportItem> collated = PrintSequence(rows, 2, true);
  const std::vector<TReportItem> once = {riElevationGraph, riWindGraph, riRecordInformation, riRecordStatistics};
  std::vector<TReportItem> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(collated, twice);
  EXPECT_EQ(PrintSequence(rows, 2, false),
            (std::vector<TReportItem>{riElevationGraph, riElevationGraph, riWindGraph, riWindGraph, riRecordInformation,
                                      riRecordInformation, riRecordStatistics, riRecordStatistics}));
  rows.Shown = {true, true, true, true, true, true};
  EXPECT_EQ(PrintSequence(rows, 1, false),
            (std::vector<TReportItem>{riElevationGraph, riWindGraph, riRecordInformation, riShotPositions, riRecordPlot,
                                      riRecordStatistics}));
}

TEST(RecordReportPaper, OrientationFollowsTheItemUnlessForced) {
  struct {
    TReportItem Item;
    bool Auto, Portrait, Landscape;
  } const cases[] = {{riElevationGraph, false, false, true},    {riWindGraph, true, false, true},
                     {riRecordInformation, false, false, true}, {riShotPositions, false, false, true},
                     {riRecordPlot, true, false, true},         {riRecordStatistics, false, false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.Item));
    EXPECT_EQ(PrintLandscape(c.Item, poAuto), c.Auto);
    EXPECT_EQ(PrintLandscape(c.Item, poPortrait), c.Portrait);
    EXPECT_EQ(PrintLandscape(c.Item, poLandscape), c.Landscape);
  }
}

TEST(RecordReportPaper, PicturesKeepTheirSizeOrShrinkToFitWithTheirProportions) {
  const QRectF page(0, 0, 2000, 3000);
  // 300 x 200 screen pixels at 6.25 dots each fit: kept at size, centred.
  EXPECT_EQ(PicturePlacement(QSizeF(300, 200), page, 6.25, 6.25, false), QRectF(62.5, 875, 1875, 1250));
  // Too large at its size: shrunk to the page's width with its proportions.
  const QRectF shrunk = PicturePlacement(QSizeF(800, 400), page, 6.25, 6.25, false);
  EXPECT_DOUBLE_EQ(shrunk.width(), 2000);
  EXPECT_DOUBLE_EQ(shrunk.height(), 1000);
  EXPECT_DOUBLE_EQ(shrunk.top(), 1000);
  // Stretched: as large as the page allows.
  EXPECT_EQ(PicturePlacement(QSizeF(100, 100), page, 6.25, 6.25, true), QRectF(0, 500, 2000, 2000));
}

TEST_F(RecordReportFiles, PdfHasOnePagePerPrintedItem) {
  TPrintChoice choice;
  choice.Copies = 2;
  choice.Collate = true;
  const QString path = Folder + "/report.pdf";
  WriteRecordReportPdf(path, Report, choice);
  const QByteArray pdf = ReadFile(path);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // Both graphs join the plot: plot, information, shots and statistics, twice.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 8) << pdf.count("/Type /Page");
}

} // namespace
