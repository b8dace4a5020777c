#pragma once

// The report of one record as the save wizard writes it to files, the print wizard puts it on
// paper and the command-line tool writes it: the elevation and wind graphs, the record plot (the
// target alone or joined with one or both graphs), the record information (the details grid), the
// shot positions (the shot list) and the record's statistics. The record window hands over what
// it shows (TRecordReport filled from its grids, painter and graphs); the command-line tool fills
// the same from the database with the record window's stored display choices. QtGui only: the
// graphs are drawn here with QPainter, so files, paper and the window agree without a chart widget.

#include "foundation/uGlobal.h"
#include "statistics/uStatCalc.h"
#include "painter/uTargetState.h"
#include "painter/uTargetPaint.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TCustomIniFile;
class TShootRecord;

// ---- What a report holds ------------------------------------------------------------------------

// The items of a report, in the order of the save wizard's rows.
enum TReportItem : int {
  riElevationGraph,
  riWindGraph,
  riRecordPlot,
  riRecordInformation,
  riShotPositions,
  riRecordStatistics,
  riCount
};

// Which graphs the record plot is joined with (the "Shooter Plot" page's four choices).
enum TPlotCombination : int { pcBothGraphs, pcWindGraph, pcElevationGraph, pcSeparately };

// What the user chose on the wizards' first pages.
struct TReportChoice {
  std::array<bool, riCount> Items{true, true, true, true, true, true};
  TPlotCombination Combination = pcBothGraphs;
  // The space of the statistics: raw minutes, or millimetres or inches on the target.
  TStatOutput Output = soMinutes;
  std::array<bool, StatCount> Statistics{true, true, true, true, true, true, true, true,
                                         true, true, true, true, true, true, true};
};

// The rows a choice writes or prints: a graph joined with the record plot has no row of its own.
struct TReportRows {
  std::array<bool, riCount> Shown{};
  bool PlotWithElevation = false;
  bool PlotWithWind = false;
};
TReportRows CalculateReportRows(const TReportChoice &choice);
// The caption of the record plot's row: "Record Plot && Both Graphs:" and so on ("&&" is a
// literal ampersand in a label).
QString RecordPlotCaption(const TReportRows &rows);
// The captions of the rows, in item order (the record plot's as above).
QString ReportRowCaption(TReportItem item, const TReportRows &rows);

// One row of the shot list: its nine texts, the shot's colour and whether it is a miss.
struct TReportShotRow {
  std::array<QString, 9> Cells;
  TColor Colour = 0;
  bool Miss = false;
};
// The shot list's headers as pages and HTML files show them: every column named, the window's
// internal index column left out (the text and CSV files keep their columns as they were).
const QStringList &ReportShotHeaders();

// The target as the window draws it.
struct TReportTargetView {
  QSize Size{600, 600};
  TTargetPaintOptions Options = TTargetPainter::DefaultPaintOptions;
  TTargetGridOptions Grid = tgoHalfMinute;
  TMoAMode Convention = mmTrueMinutes;
  double Zoom = 1.0;
  TColor Background = TTargetPainter::DefaultBackgroundColour;
};

// The graphs as the window draws them.
struct TReportGraphView {
  QSize ElevationSize{110, 600};
  QSize WindSize{600, 110};
  bool FallOfShot = true;
  bool Corrected = true;
  TColor FallColour = 32768;
  TColor CorrectedColour = 16711680;
  int LineWidth = 2;
  TColor Background = TTargetPainter::DefaultBackgroundColour;
};

struct TRecordReport {
  const TShootRecord *Record = nullptr;
  // The details grid: caption and value per row.
  std::vector<std::pair<QString, QString>> Details;
  std::vector<TReportShotRow> Shots;
  TReportTargetView Target;
  TReportGraphView Graphs;
  QString ApplicationName;

  QString ShooterName() const { return Details.empty() ? QString() : Details.front().second; }
};

// The program's name as the reports carry it.
QString ReportApplicationName();

// The report of a record as a record window would show it with the stored display choices of the
// record windows (`state` read from their settings store), the target `targetWidth` pixels wide and
// as high as the card. The record's attributes are name=value lines.
TRecordReport MakeRecordReport(const TShootRecord &record, const QStringList &tags, const TTargetState &state,
                               TMoAMode convention, int targetWidth = 600);
// The shot list's row of shot `index` of the record, its colour taken from `painter`.
TReportShotRow MakeReportShotRow(const TShootRecord &record, int index, int moaMode, const TTargetPainter &painter);

// ---- Tables -------------------------------------------------------------------------------------

struct TReportCell {
  QString Text;
  bool Bold = false;
  bool StrikeOut = false;
  TColor Colour = 0;
};

struct TReportTable {
  // Empty: no header row.
  QStringList Headers;
  std::vector<std::vector<TReportCell>> Rows;
};

TReportTable DetailsTable(const TRecordReport &report);
// The shot list as a reader sees it: a named header over every column but the window's index.
TReportTable ShotsTable(const TRecordReport &report);
// The shot list as the text and CSV files hold it: all nine cells of each row, no header.
TReportTable ShotsDataTable(const TRecordReport &report);
// The statistics for a reader (pages and HTML): "Statistic", "Code", "Value" and "Unit", one row per
// chosen statistic in the order SDR, SDV, SDH, MHD, MVD, EXS, EHD, EVD, DIA, MGR, MSD, CCA, NMS,
// SUM, PROD, each value in its own unit (CCA in minutes, NMS in percent whatever the choice).
TReportTable StatisticsTable(const TRecordReport &report, const TReportChoice &choice);
// The statistics as the text and CSV files hold them, kept as other programs read them:
// "Statistic" and "Value (')", "Value (mm)" or "Value (in)", then code and value text.
TReportTable StatisticsDataTable(const TRecordReport &report, const TReportChoice &choice);
// The value text of one statistic of the data table, with its mark (' for minutes, % for NMS).
// A value too large to mean anything (PROD in millimetres) is written in scientific notation.
QString ReportStatisticText(const TRifleStatistics &statistics, TStat stat);
// The number alone, as StatisticsTable shows it beside its unit.
QString ReportStatisticNumber(double value, int decimals);
// The unit of a statistic in a space: "mm", "in", "minutes", "%", or "none" for SUM and PROD.
QString ReportStatisticUnit(TStat stat, TStatOutput output);

// Plain text: cells separated by `delimiter`, lines ended by CR LF, the header row first when
// asked for. A cell that holds the delimiter, a double quote or a line break is quoted with its
// double quotes doubled.
QByteArray TableToText(const TReportTable &table, QChar delimiter, bool withHeader);
// An HTML table between `prefix` and `suffix`, each cell keeping its colour, weight and
// strike-out. Every text is escaped; characters beyond ASCII are written as character references,
// so that the file reads the same whatever encoding a browser guesses.
QByteArray TableToHtml(const TReportTable &table, const QString &prefix, const QString &suffix);
// The prefix of the record information's HTML file, with the application name.
QString DetailsHtmlPrefix(const TRecordReport &report);
// The header of the shot positions' and statistics' HTML files: the application name, the shooter
// name, then range, form, elevation, foresight, windage, comment, score and status from the
// details grid.
QString ReportHtmlHeader(const TRecordReport &report);
inline const QString ReportHtmlSuffix = QStringLiteral("</div></body></html>\n");
// The caption of the record plot and the index page: "shooter, range, date, score".
QString ReportCaption(const TRecordReport &report);
// Text escaped for HTML, beyond ASCII as character references.
QString HtmlEscapeAscii(const QString &text);

// ---- Pictures -----------------------------------------------------------------------------------

// The size the report draws the target at: the view's, widened or heightened to the card's
// proportions so that the whole card shows.
QSize ReportTargetSize(const TRecordReport &report);
// The target drawn by the target painter at ReportTargetSize times `scale`, on `background`, its
// shots in the colours LegibleShotColour makes of the window's. The whole card is drawn: a view
// zoomed in further is drawn at zoom 1.
QImage RenderReportTarget(const TRecordReport &report, TColor background, double scale = 1.0);
// A shot colour that reads on `background` (contrast of at least 3.5 to 1) and, on light paper, on
// the black aiming mark too (3 to 1): light colours (amber, pale green) are darkened and very dark
// ones (navy) lightened, keeping their hue; colours that read already are kept.
TColor LegibleShotColour(TColor colour, TColor background);
// The contrast ratio of two colours (1 to 21), as readability rules measure it.
double ColourContrast(TColor a, TColor b);
// Draws a graph into `area` of the painter, in the painter's units (pixels of a picture, or
// screen pixels scaled onto paper). A title, when given, heads the graph.
void DrawElevationGraph(QPainter &painter, const QRectF &area, const TRecordReport &report, TColor background,
                        const QString &title = QString());
void DrawWindGraph(QPainter &painter, const QRectF &area, const TRecordReport &report, TColor background,
                   const QString &title = QString());

// The record plot: where the caption line, the target and the joined graphs lie, in picture pixels.
struct TRecordPlotLayout {
  QSize Size;
  QRect Caption;
  QRect Target;
  QRect Elevation; // empty when not joined
  QRect Wind;      // empty when not joined
};
TRecordPlotLayout RecordPlotLayout(const TRecordReport &report, bool withElevation, bool withWind);
// Draws the record plot into the painter at the layout's pixel positions on `background`; the
// target is drawn `targetScale` times as fine (for paper). The caption line names the shooter,
// range, date and score.
void DrawRecordPlot(QPainter &painter, const TRecordReport &report, const TRecordPlotLayout &layout, TColor background,
                    double targetScale = 1.0);

// The picture formats of the wizards' and the tool's files, by extension.
enum TReportFileFormat : int { rffNone, rffText, rffHtml, rffCsv, rffBitmap, rffSvg, rffJpeg, rffPng };
TReportFileFormat ReportFileFormat(const QString &extension);

struct TReportFileType {
  QString Name;
  QString Extension;
};
// The types a row offers: pictures for the graphs and the record plot, text for the tables; the
// first is the preselected one.
std::vector<TReportFileType> ReportFileTypes(TReportItem item);
// The file names the rows start with.
QString DefaultReportFileName(TReportItem item);

// The file of a row: the folder, a separator when it has none, the name and the extension.
QString ReportFilePath(const QString &folder, const QString &name, const QString &extension);
// The shot positions' second file (the record information beside the shots), for ".txt" and
// ".csv": the name + " - header" + the extension.
QString ShotsHeaderFilePath(const QString &folder, const QString &name, const QString &extension);

// Writes one item of the report to `fileName` in the format its extension names; the shot
// positions as text also write their " - header" file. Files are replaced only once complete.
// Returns the files written. Raises EVantoroError naming the file when it cannot be written or the
// extension is unknown.
QStringList SaveReportItem(const TRecordReport &report, const TReportChoice &choice, TReportItem item,
                           const QString &fileName);

// The index page of a saved report: the caption, then a link to each file (pictures shown too).
inline const QString ReportIndexName = QStringLiteral("index.html");
struct TReportIndexEntry {
  QString Caption;
  QString FileName; // relative to the index page's folder
};
QByteArray ReportIndexHtml(const TRecordReport &report, const std::vector<TReportIndexEntry> &entries);

// The items of a saved report in the order they are written.
inline constexpr TReportItem ReportSaveOrder[] = {riElevationGraph, riWindGraph,  riRecordInformation,
                                                  riShotPositions,  riRecordPlot, riRecordStatistics};
// Writes each item to its file (in the order given), then index.html into `folder` linking them
// all. Every complete file is added to `written` (full paths) at once, so that a stop or a failure
// can name what was saved. `beforeItem(done, total)` runs before each item and stops the saving
// when it returns false (then no index is written and the function returns false). Raises
// EVantoroError naming the file that could not be written.
bool SaveReportFiles(const TRecordReport &report, const TReportChoice &choice,
                     const std::vector<std::pair<TReportItem, QString>> &files, const QString &folder,
                     QStringList &written, const std::function<bool(int done, int total)> &beforeItem = {});

// ---- Paper --------------------------------------------------------------------------------------

enum TPrintOrientation : int { poAuto, poPortrait, poLandscape };

struct TPrintChoice {
  TReportChoice Report;
  bool Stretch = false;
  TPrintOrientation Orientation = poAuto;
  int Copies = 1;
  bool Collate = false;
};

// The items in the order they are printed, each once per copy: with `collate` the whole set copy
// after copy, otherwise each item `copies` times in a row.
std::vector<TReportItem> PrintSequence(const TReportRows &rows, int copies, bool collate);
// The page orientation of an item (true: landscape).
bool PrintLandscape(TReportItem item, TPrintOrientation orientation);
// Where a picture of `picture` screen pixels goes on a page: kept at its size (the screen's pixels
// turned into the device's by the ratios) and centred when it fits, otherwise, and always when
// stretching, the largest size that fits with its proportions, centred.
QRectF PicturePlacement(const QSizeF &picture, const QRectF &page, double ratioX, double ratioY, bool stretch);

// Prints the report's items on a paged device, one item per page (a long table goes on over more
// pages). `beforeItem(done, total)` runs before each item and stops the printing when it returns
// false; then the function returns false. The device's page layout is set per item.
bool PrintRecordReport(QPagedPaintDevice &device, const TRecordReport &report, const TPrintChoice &choice,
                       double screenDpi, const std::function<bool(int done, int total)> &beforeItem = {});
// The print wizard's pages as a PDF file on A4 paper, replaced only once complete. Raises
// EVantoroError naming the file when it cannot be written.
void WriteRecordReportPdf(const QString &fileName, const TRecordReport &report, const TPrintChoice &choice);
