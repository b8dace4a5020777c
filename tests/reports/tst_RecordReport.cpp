// The record report without a window: which rows a choice writes, the files each item becomes,
// the order and orientation of printed pages and where a picture goes on a page, and the PDF.

#include "reports/uRecordReport.h"

#include "foundation/uErrors.h"
#include "painter/uTargetPaint.h"
#include "interchange/InterchangeFixtures.h"
#include "persistence/uProviderRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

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
  EXPECT_TRUE(info.startsWith(("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + app).toUtf8()))
      << info.left(120).toStdString();
  EXPECT_TRUE(info.endsWith("</div></body></html>\n"));
  EXPECT_TRUE(info.contains("font-weight:bold\">Name</td>"));

  const QByteArray shots = ReadFile(Save(riShotPositions, QStringLiteral("shots.htm")));
  // The range is called a range and the windage windage, as the record window calls them.
  const QByteArray header = "<h3 style=\"text-align:center\">Ann &lt;Example&gt; &amp; &#201;mile</h3>\n<p>Range: "
                            "300 yards<br>Form: F<br>Elevation: 1.50'<br>Foresight: 0mm<br>Windage: 0.00'<br>"
                            "Comment: calm, &quot;bright&quot; %2</p>\n<p>Score: ";
  EXPECT_TRUE(shots.contains(header)) << shots.left(600).toStdString();
  EXPECT_FALSE(shots.contains("Type:"));
  EXPECT_FALSE(shots.contains("Rearsight"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("Status: (Complete|Incomplete)</p>\n<table"))
                  .match(QString::fromUtf8(shots))
                  .hasMatch());
  EXPECT_TRUE(shots.endsWith("</div></body></html>\n"));
  // The header row and every shot; nothing beyond ASCII in the file.
  EXPECT_EQ(shots.count("<tr"), 5);
  EXPECT_TRUE(shots.contains("<th>X, Y (mm)</th>"));
  EXPECT_FALSE(QString::fromUtf8(shots).contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]"))));

  const QByteArray statistics = ReadFile(Save(riRecordStatistics, QStringLiteral("stats.htm")));
  EXPECT_TRUE(statistics.contains(header));
  EXPECT_TRUE(statistics.contains("<th>Statistic</th><th>Code</th><th>Value</th><th>Unit</th>"));
}

// Every HTML file of a saved report is well formed (the old headers had a font tag with the
// attribute size=3"), checked strictly here and by the HTML parser of libxml2 when it is installed.
TEST_F(RecordReportFiles, HtmlFilesAreValid) {
  QStringList written;
  const std::vector<std::pair<TReportItem, QString>> files = {{riRecordInformation, Folder + "/info.htm"},
                                                              {riShotPositions, Folder + "/shots.htm"},
                                                              {riRecordPlot, Folder + "/Record Plot.png"},
                                                              {riRecordStatistics, Folder + "/stats.htm"}};
  ASSERT_TRUE(SaveReportFiles(Report, TReportChoice(), files, Folder, written));
  QStringList pages{Folder + "/info.htm", Folder + "/shots.htm", Folder + "/stats.htm", Folder + "/index.html"};
  for (const QString &page : pages) {
    SCOPED_TRACE(page.toStdString());
    const QByteArray html = ReadFile(page);
    EXPECT_FALSE(html.contains("<font"));
    // Strictly: every tag is a name and attributes with quoted values (libxml2 lets a stray quote
    // pass), and every element opened is closed in order, but for the empty ones.
    const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    const QRegularExpression wellFormed(
        QStringLiteral("^(<!DOCTYPE html>|</[a-z0-9]+>|<[a-z0-9]+(\\s+[a-z-]+=\"[^\"<>]*\")*\\s*/?>)$"));
    QStringList open;
    for (auto match = tag.globalMatch(QString::fromUtf8(html)); match.hasNext();) {
      const QString text = match.next().captured();
      EXPECT_TRUE(wellFormed.match(text).hasMatch()) << text.toStdString();
      const QString name = text.mid(text.startsWith(QStringLiteral("</")) ? 2 : 1)
                               .section(QRegularExpression(QStringLiteral("[\\s/>]")), 0, 0);
      if (text.startsWith(QStringLiteral("<!")) || text.endsWith(QStringLiteral("/>")) ||
          QStringList({"br", "meta", "img"}).contains(name))
        continue;
      if (text.startsWith(QStringLiteral("</"))) {
        ASSERT_FALSE(open.isEmpty()) << text.toStdString();
        EXPECT_EQ(open.takeLast(), name);
      } else {
        open.append(name);
      }
    }
    EXPECT_TRUE(open.isEmpty()) << open.join(' ').toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
      continue;
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), page});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    EXPECT_TRUE(lint.readAllStandardError().isEmpty());
  }
}

// The index page links every file the save wrote, each by a relative address that names it.
TEST_F(RecordReportFiles, IndexLinksEveryFileWritten) {
  QStringList written;
  const std::vector<std::pair<TReportItem, QString>> files = {{riRecordInformation, Folder + "/Record Information.csv"},
                                                              {riShotPositions, Folder + "/Shot Positions.txt"},
                                                              {riRecordPlot, Folder + "/Record Plot.png"},
                                                              {riRecordStatistics, Folder + "/Record Statistics.htm"}};
  ASSERT_TRUE(SaveReportFiles(Report, TReportChoice(), files, Folder, written));
  EXPECT_EQ(written, QStringList({Folder + "/Record Information.csv", Folder + "/Shot Positions.txt",
                                  Folder + "/Shot Positions - header.txt", Folder + "/Record Plot.png",
                                  Folder + "/Record Statistics.htm", Folder + "/index.html"}));
  const QString index = QString::fromUtf8(ReadFile(Folder + "/index.html"));
  QStringList linked;
  const QRegularExpression href(QStringLiteral("<a href=\"([^\"]+)\">"));
  for (auto match = href.globalMatch(index); match.hasNext();)
    linked.append(QUrl::fromPercentEncoding(match.next().captured(1).toUtf8()));
  QStringList names;
  for (const QString &file : written.mid(0, written.size() - 1))
    names.append(QFileInfo(file).fileName());
  EXPECT_EQ(linked, names);
  for (const QString &name : linked)
    EXPECT_TRUE(QFile::exists(Folder + "/" + name)) << name.toStdString();
  EXPECT_TRUE(index.contains("<img src=\"Record%20Plot.png\""));
  EXPECT_TRUE(index.contains(HtmlEscapeAscii(ReportCaption(Report))));

  // A stop before the second item writes the first alone and no index.
  QDir(Folder).removeRecursively();
  QDir().mkpath(Folder);
  written.clear();
  EXPECT_FALSE(
      SaveReportFiles(Report, TReportChoice(), files, Folder, written, [](int done, int) { return done < 1; }));
  EXPECT_EQ(written, QStringList({Folder + "/Record Information.csv"}));
  EXPECT_FALSE(QFile::exists(Folder + "/index.html"));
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
  // The text and CSV files keep the columns other programs read.
  const QString nms = QString::fromUtf8(ReadFile(Save(riRecordStatistics, QStringLiteral("nms.txt"), choice)));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^Statistic\tValue \\(\\'\\)\r\nNMS\t\\d+\\.\\d%\r\n$")).match(nms).hasMatch())
      << nms.toStdString();

  choice.Statistics.fill(true);
  choice.Output = soMillimetres;
  const TReportTable data = StatisticsDataTable(Report, choice);
  EXPECT_EQ(data.Headers, QStringList({"Statistic", "Value (mm)"}));
  QStringList codes;
  for (const auto &row : data.Rows)
    codes.append(row[0].Text);
  EXPECT_EQ(codes, QStringList({"SDR", "SDV", "SDH", "MHD", "MVD", "EXS", "EHD", "EVD", "DIA", "MGR", "MSD", "CCA",
                                "NMS", "SUM", "PROD"}));
  // Millimetres carry no mark; the covering circle angle is an angle in either.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}$")).match(data.Rows[0][1].Text).hasMatch());
  EXPECT_TRUE(data.Rows[11][1].Text.endsWith(u'\''));
  choice.Output = soMinutes;
  EXPECT_TRUE(StatisticsDataTable(Report, choice).Rows[0][1].Text.endsWith(u'\''));
  choice.Output = soInches;
  EXPECT_EQ(StatisticsDataTable(Report, choice).Headers, QStringList({"Statistic", "Value (in)"}));
}

// The table a reader sees names every statistic, keeps its code beside it and gives each value in
// its own unit: CCA in minutes and NMS in percent whatever the choice, SUM and PROD without one.
// PROD multiplies a dozen lengths: in millimetres its figure is written in scientific notation.
TEST_F(RecordReportFiles, StatisticsAreNamedWithTheirUnits) {
  struct Case {
    TStatOutput Output;
    const char *LengthUnit;
  };
  for (const Case c : {Case{soMillimetres, "mm"}, Case{soMinutes, "minutes"}, Case{soInches, "in"}}) {
    SCOPED_TRACE(c.LengthUnit);
    TReportChoice choice;
    choice.Output = c.Output;
    const TReportTable table = StatisticsTable(Report, choice);
    EXPECT_EQ(table.Headers, QStringList({"Statistic", "Code", "Value", "Unit"}));
    ASSERT_EQ(table.Rows.size(), 15u);
    QMap<QString, std::vector<TReportCell>> rows;
    for (const auto &row : table.Rows) {
      ASSERT_EQ(row.size(), 4u);
      rows[row[1].Text] = row;
      EXPECT_FALSE(row[0].Text.isEmpty());
      EXPECT_NE(row[0].Text, row[1].Text);
      EXPECT_FALSE(row[2].Text.contains(u'\'')) << row[2].Text.toStdString();
      EXPECT_LE(row[2].Text.size(), 12) << row[1].Text.toStdString() << " " << row[2].Text.toStdString();
    }
    EXPECT_EQ(rows["SDR"][0].Text, "Radial Standard Deviation");
    EXPECT_EQ(rows["SDR"][3].Text, c.LengthUnit);
    EXPECT_EQ(rows["CCA"][3].Text, "minutes");
    EXPECT_EQ(rows["NMS"][3].Text, "%");
    EXPECT_EQ(rows["PROD"][3].Text, "none");
  }
  TReportChoice choice;
  choice.Output = soMillimetres;
  TRifleStatistics statistics(*Record);
  statistics.SetOutputType(soMillimetres);
  ASSERT_GT(statistics.GetStat(tsPROD), 1e6);
  for (const QString &text :
       {StatisticsTable(Report, choice).Rows[14][2].Text, StatisticsDataTable(Report, choice).Rows[14][1].Text}) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\.\\d{3}e\\+\\d+$")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_NEAR(text.toDouble() / statistics.GetStat(tsPROD), 1.0, 1e-3);
  }
  EXPECT_EQ(ReportStatisticNumber(12.3456, 3), "12.346");
  EXPECT_EQ(ReportStatisticNumber(999999.0, 1), "999999.0");
}

// Every column of the shot table has a name; the window's index column stays out of it (and in the
// text files, whose columns other programs read).
TEST_F(RecordReportFiles, ShotTableNamesEveryColumn) {
  const TReportTable table = ShotsTable(Report);
  EXPECT_EQ(table.Headers, QStringList({"Shot", "X, Y (mm)", "Score", "Windage", "Horizontal (')", "Elevation",
                                        "Vertical (')", "Call"}));
  for (const auto &row : table.Rows)
    EXPECT_EQ(row.size(), std::size_t(table.Headers.size()));
  EXPECT_EQ(ShotsDataTable(Report).Rows.front().size(), 9u);
}

// Shot numbers and dots in a light colour (the amber and pale green of the palette) would vanish
// on white paper: the report draws them darker, keeping their hue.
TEST_F(RecordReportFiles, ShotNumbersAreLegibleOnPaper) {
  const TColor white = RGBToColor(255, 255, 255);
  const TColor black = RGBToColor(0, 0, 0);
  for (TColor colour : DefaultShotColours()) {
    SCOPED_TRACE(ColorToQColor(colour).name().toStdString());
    const TColor shown = LegibleShotColour(colour, white);
    EXPECT_GE(ColourContrast(shown, white), 3.5);
    EXPECT_GE(ColourContrast(shown, black), 2.9); // the aiming mark
    if (ColourContrast(colour, white) >= 3.5 && ColourContrast(colour, black) >= 3.0)
      EXPECT_EQ(shown, colour);
    else
      EXPECT_NEAR(ColorToQColor(shown).hslHue(), ColorToQColor(colour).hslHue(), 6);
  }
  for (const auto &row : ShotsTable(Report).Rows)
    EXPECT_GE(ColourContrast(row[0].Colour, white), 3.5);

  // The target of a card drawn in numbers on white: no shot is drawn in a palette colour too light
  // to read (the second shot's amber among them). The shots' pixels are those that differ from the
  // card drawn without them.
  Report.Target.Options =
      TTargetPaintOptions(tpoTarget | tpoShots | tpoSighters | tpoShotsAsLetters | tpoColouredShots);
  const QImage target = RenderReportTarget(Report, white, 2.0);
  Report.Target.Options = TTargetPaintOptions(tpoTarget);
  const QImage card = RenderReportTarget(Report, white, 2.0);
  std::vector<QColor> light;
  for (TColor colour : DefaultShotColours())
    if (ColourContrast(colour, white) < 3.5)
      light.push_back(ColorToQColor(colour));
  ASSERT_FALSE(light.empty());
  int drawn = 0;
  int faint = 0;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const QColor pixel = target.pixelColor(x, y);
      if (pixel == card.pixelColor(x, y))
        continue;
      ++drawn;
      // The glyphs' cores in the colour itself; their soft edges blend with the paper.
      for (const QColor &colour : light)
        faint +=
            std::hypot(pixel.red() - colour.red(), pixel.green() - colour.green(), pixel.blue() - colour.blue()) < 8;
    }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(faint, 0) << "of " << drawn;
}

// The record plot carries a caption line with the shooter, range, date and score above the target.
TEST_F(RecordReportFiles, RecordPlotHasACaptionLine) {
  EXPECT_EQ(ReportCaption(Report), QStringList({Report.Details[0].second, Report.Details[2].second,
                                                Report.Details[3].second, Report.Details[8].second})
                                       .join(", "));
  TReportChoice alone;
  alone.Combination = pcSeparately;
  const TRecordPlotLayout layout = RecordPlotLayout(Report, false, false);
  EXPECT_EQ(layout.Caption, QRect(0, 0, 400, 26));
  EXPECT_EQ(layout.Target, QRect(0, 26, 400, 400));
  const QImage plot(Save(riRecordPlot, QStringLiteral("plot-caption.png"), alone));
  ASSERT_EQ(plot.size(), QSize(400, 426));
  int dark = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < plot.width(); ++x)
      dark += plot.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 100);
}

TEST_F(RecordReportFiles, PicturesHaveTheSizesOfWhatTheyJoin) {
  const QSize target = Report.Target.Size;
  ASSERT_EQ(target, QSize(400, 400));
  TReportChoice both;
  // Each with the caption line of 26 pixels above it.
  const QImage plot(Save(riRecordPlot, QStringLiteral("plot.bmp"), both));
  EXPECT_EQ(plot.size(), QSize(110 + 400, 26 + 400 + 110));
  TReportChoice wind;
  wind.Combination = pcWindGraph;
  EXPECT_EQ(QImage(Save(riRecordPlot, QStringLiteral("plot-wind.jpg"), wind)).size(), QSize(400, 26 + 400 + 110));
  TReportChoice alone;
  alone.Combination = pcSeparately;
  EXPECT_EQ(QImage(Save(riRecordPlot, QStringLiteral("plot-alone.bmp"), alone)).size(), target + QSize(0, 26));
  EXPECT_EQ(QImage(Save(riElevationGraph, QStringLiteral("elevation.jpg"))).size(), QSize(110, 400));
  const QByteArray svg = ReadFile(Save(riWindGraph, QStringLiteral("wind.svg")));
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 400 110\""));
  // The joined picture is the target with the graphs round it: the target's middle is its own.
  EXPECT_EQ(plot.pixelColor(110 + 200, 26 + 200),
            RenderReportTarget(Report, Report.Graphs.Background).pixelColor(200, 200));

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
