// The record report's contents: which rows a choice writes, the details, shot and statistics
// tables, their text and HTML forms, and the writing of each item to its file.

#include "reports/uRecordReport.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uIniFile.h"
#include "foundation/uRecordDateText.h"
#include "foundation/uSettings.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uTags.h"
#include "reports/uPictureFile.h"
#include "painter/uTargetGraphs.h"
#include "painter/uTargetRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QUrl>

#include <cmath>

// ---- Rows ---------------------------------------------------------------------------------------

TReportRows CalculateReportRows(const TReportChoice &choice) {
  TReportRows rows;
  const bool plot = choice.Items[riRecordPlot];
  const bool elevation = choice.Items[riElevationGraph];
  const bool wind = choice.Items[riWindGraph];
  // The record plot joins a graph only when the plot and that graph are both chosen and the
  // combination names the graph. For example, with all three chosen and pcWindGraph, PlotWithWind
  // is true and PlotWithElevation is false. pcSeparately joins neither graph.
  rows.PlotWithElevation =
      plot && elevation && (choice.Combination == pcBothGraphs || choice.Combination == pcElevationGraph);
  rows.PlotWithWind = plot && wind && (choice.Combination == pcBothGraphs || choice.Combination == pcWindGraph);
  // A joined graph loses its own row, so its picture is written only inside the record plot. A
  // graph chosen without the plot always keeps its row.
  rows.Shown[riElevationGraph] = elevation && !rows.PlotWithElevation;
  rows.Shown[riWindGraph] = wind && !rows.PlotWithWind;
  rows.Shown[riRecordPlot] = plot;
  rows.Shown[riRecordInformation] = choice.Items[riRecordInformation];
  rows.Shown[riShotPositions] = choice.Items[riShotPositions];
  rows.Shown[riRecordStatistics] = choice.Items[riRecordStatistics];
  return rows;
}

QString RecordPlotCaption(const TReportRows &rows) {
  // The tests run from both graphs joined down to none, and the first that holds wins. "&&" shows
  // as one ampersand in a label, and SaveReportFiles turns it back into "&" for the index page.
  if (rows.PlotWithElevation && rows.PlotWithWind)
    return QStringLiteral("Record Plot && Both Graphs:");
  if (rows.PlotWithWind)
    return QStringLiteral("Record Plot && Wind Graph:");
  if (rows.PlotWithElevation)
    return QStringLiteral("Record Plot && Elevation Graph:");
  return QStringLiteral("Record Plot:");
}

QString ReportRowCaption(TReportItem item, const TReportRows &rows) {
  switch (item) {
  case riElevationGraph:
    return QStringLiteral("Elevation Graph:");
  case riWindGraph:
    return QStringLiteral("Wind Graph:");
  case riRecordPlot:
    return RecordPlotCaption(rows);
  case riRecordInformation:
    return QStringLiteral("Record Information:");
  case riShotPositions:
    return QStringLiteral("Shot Positions:");
  case riRecordStatistics:
  // riCount falls through with riRecordStatistics, so it also gets the statistics caption.
  case riCount:
    break;
  }
  return QStringLiteral("Record Statistics:");
}

QString ReportApplicationName() {
  // When ProgramConstantsExist reports false, a fixed name is used, so a report can still be
  // built.
  return ProgramConstantsExist() ? ProgramConstants().ApplicationName()
                                 : QStringLiteral("Vantoro: Rifle Shooting Database");
}

// ---- The report of a stored record --------------------------------------------------------------

const QStringList &ReportShotHeaders() {
  // The window's columns: the shot, its place on the card in millimetres, the score, the windage and
  // elevation set on the sights with the shot's angle beside each, and the call.
  static const QStringList headers{QStringLiteral("Shot"),           QStringLiteral("X, Y (mm)"),
                                   QStringLiteral("Score"),          QStringLiteral("Windage"),
                                   QStringLiteral("Horizontal (')"), QStringLiteral("Elevation"),
                                   QStringLiteral("Vertical (')"),   QStringLiteral("Call")};
  // The list is a function-local static built on the first call and returned by reference. Its
  // eight entries set how many of the nine cells per row ShotsTable keeps.
  return headers;
}

TReportShotRow MakeReportShotRow(const TShootRecord &record, int index, int moaMode, const TTargetPainter &painter) {
  // Items(index) is dereferenced as it is, so index must lie in 0 to Count-1. MakeRecordReport
  // keeps to that range.
  const TProcessedShot &shot = *record.Shots().Items(index);
  // The stored mode is clamped to 0..2, so any value maps to a display mode. For example, 5
  // becomes 2 and -1 becomes 0.
  const TSubtendedAngleString moa = ShotMoADisplay(shot, TMoADisplayMode(std::clamp(moaMode, 0, 2)));
  TReportShotRow row;
  row.Cells = ShotListCells(shot, index, moa);
  // The painter may hold fewer shots than the record. A shot beyond its count gets colour 0.
  row.Colour = index < painter.Shots().Count() ? painter.ColourOfShot(index) : 0;
  row.Miss = shot.IsMiss();
  return row;
}

TRecordReport MakeRecordReport(const TShootRecord &record, const QStringList &tags, const TTargetState &state,
                               TMoAMode convention, int targetWidth) {
  TRecordReport report;
  // Only a pointer is kept. The record must outlive the report, because ReportStatistics reads it
  // again when the statistics tables are built.
  report.Record = &record;
  report.ApplicationName = ReportApplicationName();
  const TShootDetails *details = record.Details();
  // The order of these ten rows is fixed. DetailsTable, ReportHtmlHeader and ReportCaption pick
  // rows by index (0 name through 9 status), and ShooterName reads row 0. A missing shooter, form
  // or range leaves the value empty. Missing details give a single space for the date and the
  // formatters' text for zero.
  report.Details = {
      {QStringLiteral("Name"), record.Shooter() ? record.Shooter()->Name() : QString()},
      {QStringLiteral("Form"), record.Form() ? record.Form()->Name() : QString()},
      {QStringLiteral("Range"), record.Range() ? record.Range()->Name() : QString()},
      {QStringLiteral("Date & Time"), details ? RecordDateText(details->Date()) : QStringLiteral(" ")},
      {QStringLiteral("Elevation"), DetailsElevationText(details ? details->Elevation() : 0.0)},
      {QStringLiteral("Windage"), DetailsWindageText(details ? details->Windage() : 0.0)},
      {QStringLiteral("Foresight"), DetailsForesightText(details ? details->Foresight() : 0.0)},
      {QStringLiteral("Comment"), details ? details->Comment() : QString()},
      {QStringLiteral("Score"), TScoreFormatter::Execute(record.Shots().TotalScore())},
      {QStringLiteral("Status"), record.Shots().Complete() ? QStringLiteral("Complete") : QStringLiteral("Incomplete")},
  };
  // Tag lines come after the fixed rows, from row 10 on, so they never shift the indexed rows.
  // TagLineName and TagLineValue split each line into caption and value.
  for (const QString &line : tags)
    report.Details.emplace_back(TagLineName(line), TagLineValue(line));

  TReportTargetView &target = report.Target;
  int height = targetWidth;
  // The card's proportions set the height. For example, a range 400 wide and 500 high with
  // targetWidth 600 gives 500/400*600 = 750, rounded half to even. A range with zero width or
  // height keeps the height equal to the width.
  if (const TRange *range = record.Range(); range && range->Width() > 0 && range->Height() > 0)
    height = int(RoundHalfEven(double(range->Height()) / range->Width() * targetWidth));
  // Both sides are at least 1 pixel, so the target and the graph sizes taken from it are never
  // empty.
  target.Size = QSize(std::max(1, targetWidth), std::max(1, height));
  // The target, shots and sighters are always drawn. Crosshair, grid and border depend on the
  // stored state, and shots are drawn either as letters or coloured.
  target.Options = TTargetPaintOptions(tpoTarget | tpoShots | tpoSighters);
  if (state.Crosshairs)
    target.Options |= tpoCrosshair;
  // A grid value of 1 or 2 turns the grid on. Only 2 selects minute spacing, and every other value
  // gives half-minute spacing.
  if (state.Grid == 1 || state.Grid == 2)
    target.Options |= tpoGrid;
  if (state.TargetBorder)
    target.Options |= tpoBorder;
  target.Options |= state.ShotAsLetters ? tpoShotsAsLetters : tpoColouredShots;
  target.Grid = state.Grid == 2 ? tgoMinute : tgoHalfMinute;
  target.Convention = convention;

  const TRange emptyRange;
  // The local emptyRange is declared before the painter, so it outlives the painter when the
  // record has no range.
  TTargetPainter painter(record.Range() ? *record.Range() : emptyRange, target.Size, record.Shots());
  {
    // The options are set inside an update scope on the painter. The braces close the scope before
    // any zoom is chosen.
    const TUpdateScope batch(painter);
    painter.SetPaintOptions(target.Options);
  }
  // DefaultZoom 0 zooms to the aiming mark, 1 to the bullseye, 3 to 2.0 and 4 to 0.75. A value of
  // 2, or any other value, leaves the painter's own zoom. Whatever results is stored in
  // target.Zoom.
  switch (state.DefaultZoom) {
  case 0:
    painter.ZoomAimingMark();
    break;
  case 1:
    painter.ZoomBullseye();
    break;
  case 3:
    painter.SetZoom(2.0);
    break;
  case 4:
    painter.SetZoom(0.75);
    break;
  default:
    break;
  }
  target.Zoom = painter.Zoom();
  // The rows take their colours from this painter, so the list and the drawn target agree.
  for (int i = 0; i < record.Shots().Count(); ++i)
    report.Shots.push_back(MakeReportShotRow(record, i, state.MoAMode, painter));

  TReportGraphView &graphs = report.Graphs;
  // The elevation strip is as tall as the target and the wind strip as wide, so joined graphs line
  // up with its edges. The graph Background fields keep their defaults.
  graphs.ElevationSize = QSize(110, target.Size.height());
  graphs.WindSize = QSize(target.Size.width(), 110);
  graphs.FallOfShot = state.PlotFallOfShot;
  graphs.Corrected = state.PlotSightCorrected;
  graphs.FallColour = state.LeftGraphColour;
  graphs.CorrectedColour = state.AdjustedGraphColour;
  graphs.LineWidth = state.LeftGraphWidth;
  return report;
}

// ---- Tables -------------------------------------------------------------------------------------

TReportTable DetailsTable(const TRecordReport &report) {
  TReportTable table;
  // There is one row per detail, tag rows included, each with a bold caption cell and a value
  // cell.
  for (std::size_t i = 0; i < report.Details.size(); ++i) {
    const auto &[caption, value] = report.Details[i];
    // The value cell keeps colour 0 unless it is the status row.
    TReportCell valueCell{value};
    // Row 9 is the status, drawn green when complete and red otherwise.
    if (i == 9)
      valueCell.Colour = value == QStringLiteral("Complete") ? RGBToColor(0, 128, 0) : RGBToColor(255, 0, 0);
    table.Rows.push_back({TReportCell{caption, true}, valueCell});
  }
  return table;
}

namespace {

// This is white, the paper colour that shot colours are made legible against.
constexpr TColor PaperColour = 0xFFFFFF;

// The shot list's rows with `columns` of their cells, the shot's number bold in its colour.
TReportTable ShotRows(const TRecordReport &report, std::size_t columns, bool onPaper) {
  // `columns` caps the cells taken: ShotsTable passes 8 and ShotsDataTable passes 9. Only the
  // first cell, the shot's number, gets bold, colour and strike-out.
  TReportTable table;
  for (const TReportShotRow &shot : report.Shots) {
    std::vector<TReportCell> row;
    for (std::size_t column = 0; column < shot.Cells.size() && column < columns; ++column)
      row.push_back(TReportCell{shot.Cells[column]});
    row[0].Bold = true;
    // On paper the window's colour is adjusted by LegibleShotColour against white. Otherwise it is
    // copied as it is.
    row[0].Colour = onPaper ? LegibleShotColour(shot.Colour, PaperColour) : shot.Colour;
    row[0].StrikeOut = shot.Miss;
    table.Rows.push_back(std::move(row));
  }
  return table;
}

// Both statistics tables walk this order. choice.Statistics is indexed by the TStat value, not by
// the position in this list.
constexpr TStat StatisticsOrder[] = {tsSDR, tsSDV, tsSDH, tsMHD, tsMVD, tsEXS, tsEHD, tsEVD,
                                     tsDIA, tsMGR, tsMSD, tsCCA, tsNMS, tsSUM, tsPROD};

TRifleStatistics ReportStatistics(const TRecordReport &report, const TReportChoice &choice) {
  // The statistics are computed from report.Record, so callers check that it is non-null first.
  TRifleStatistics statistics(*report.Record);
  statistics.SetOutputType(choice.Output);
  statistics.SetMoAConvention(report.Target.Convention);
  return statistics;
}

// Beyond this a value is written in scientific notation: PROD multiplies a dozen lengths, and in
// millimetres its fixed-point digits ran to nineteen places that say nothing.
constexpr double LargestFixed = 1e6;

} // namespace

TReportTable ShotsTable(const TRecordReport &report) {
  // The header count caps the cells, so the ninth cell of each row is dropped here.
  TReportTable table = ShotRows(report, std::size_t(ReportShotHeaders().size()), true);
  table.Headers = ReportShotHeaders();
  return table;
}

TReportTable ShotsDataTable(const TRecordReport &report) {
  // tuple_size of the Cells array gives 9, so every cell is kept and there are no headers.
  return ShotRows(report, std::tuple_size_v<decltype(TReportShotRow::Cells)>, false);
}

QString ReportStatisticNumber(double value, int decimals) {
  // Both signs are caught through abs: -2.5e7 becomes "-2.500e+07". NaN and infinities fail
  // isfinite and go to FloatToStrF, as smaller values do. For example, 1234.5678 with 3 decimals
  // becomes "1234.568".
  if (std::isfinite(value) && std::abs(value) >= LargestFixed)
    return QString::number(value, 'e', 3);
  return FloatToStrF(value, ffFixed, 15, decimals);
}

QString ReportStatisticText(const TRifleStatistics &statistics, TStat stat) {
  const double value = statistics.GetStat(stat);
  // CCA always carries the minute mark. NMS is a fraction shown as a percentage with one decimal,
  // so 0.123 becomes "12.3%". SUM and PROD get no mark. Every other statistic carries the minute
  // mark only when the output space is not on the target face, since the data table's header names
  // the face unit.
  switch (stat) {
  case tsCCA:
    return ReportStatisticNumber(value, 3) + FormatChars::Minute;
  case tsNMS:
    return ReportStatisticNumber(value * 100.0, 1) + u'%';
  case tsSUM:
  case tsPROD:
    return ReportStatisticNumber(value, 3);
  default:
    return OnTargetFace(statistics.OutputType()) ? ReportStatisticNumber(value, 3)
                                                 : ReportStatisticNumber(value, 3) + FormatChars::Minute;
  }
}

QString ReportStatisticUnit(TStat stat, TStatOutput output) {
  // The face spaces give the short unit (as in "mm"). Other spaces give the unit's name.
  switch (stat) {
  case tsCCA:
    return StatOutputUnitName(soMinutes);
  case tsNMS:
    return QStringLiteral("%");
  case tsSUM:
  case tsPROD:
    // Sums and products of lengths, an angle and a score: an index to compare cards by, no unit.
    return QStringLiteral("none");
  default:
    return OnTargetFace(output) ? StatOutputUnit(output) : StatOutputUnitName(output);
  }
}

TReportTable StatisticsTable(const TRecordReport &report, const TReportChoice &choice) {
  TReportTable table;
  table.Headers = {QStringLiteral("Statistic"), QStringLiteral("Code"), QStringLiteral("Value"),
                   QStringLiteral("Unit")};
  // Without a record the table holds only its header row.
  if (!report.Record)
    return table;
  const TRifleStatistics statistics = ReportStatistics(report, choice);
  for (TStat stat : StatisticsOrder) {
    // Unchosen statistics leave no row, so with none chosen only the header remains.
    if (!choice.Statistics[std::size_t(stat)])
      continue;
    const double value = statistics.GetStat(stat);
    // Only NMS is scaled. The numbers carry no mark, because the Unit column names it.
    const QString number = stat == tsNMS ? ReportStatisticNumber(value * 100.0, 1) : ReportStatisticNumber(value, 3);
    table.Rows.push_back({TReportCell{StatLongName(stat)}, TReportCell{StatCode(stat)}, TReportCell{number},
                          TReportCell{ReportStatisticUnit(stat, choice.Output)}});
  }
  return table;
}

TReportTable StatisticsDataTable(const TRecordReport &report, const TReportChoice &choice) {
  TReportTable table;
  // The header carries the unit once. It is the face unit in millimetres or inches, as in "Value
  // (mm)", and otherwise the minute mark, as in "Value (')".
  table.Headers = {QStringLiteral("Statistic"),
                   QStringLiteral("Value (") +
                       (OnTargetFace(choice.Output) ? StatOutputUnit(choice.Output) : QString(FormatChars::Minute)) +
                       u')'};
  if (!report.Record)
    return table;
  const TRifleStatistics statistics = ReportStatistics(report, choice);
  for (TStat stat : StatisticsOrder)
    if (choice.Statistics[std::size_t(stat)])
      table.Rows.push_back({TReportCell{StatCode(stat)}, TReportCell{ReportStatisticText(statistics, stat)}});
  return table;
}

// ---- Text and HTML ------------------------------------------------------------------------------

namespace {

QString TextCell(const QString &text, QChar delimiter) {
  // Text is quoted only when needed. With a comma delimiter, a,b becomes "a,b" and say "hi"
  // becomes "say ""hi""". Text without these characters is returned unchanged.
  if (!text.contains(delimiter) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
    return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString TextLine(const QStringList &cells, QChar delimiter) {
  QStringList out;
  for (const QString &cell : cells)
    out.append(TextCell(cell, delimiter));
  // Every line ends with CR LF, the last one included.
  return out.join(delimiter) + QStringLiteral("\r\n");
}

QString ColourText(TColor colour) {
  // Each channel is two zero-padded lowercase hex digits. For example, red 255, green 128 and blue
  // 0 give "#ff8000".
  return QStringLiteral("#%1%2%3")
      .arg(ColorRed(colour), 2, 16, QLatin1Char('0'))
      .arg(ColorGreen(colour), 2, 16, QLatin1Char('0'))
      .arg(ColorBlue(colour), 2, 16, QLatin1Char('0'));
}

QString HtmlCell(const TReportCell &cell) {
  // The colour is always written, so colour 0 gives "color:#000000".
  QString style = QStringLiteral("color:") + ColourText(cell.Colour);
  if (cell.Bold)
    style += QStringLiteral(";font-weight:bold");
  if (cell.StrikeOut)
    style += QStringLiteral(";text-decoration:line-through");
  // An empty cell gets a non-breaking space so that the cell is still drawn with its borders.
  const QString text = cell.Text.isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscapeAscii(cell.Text);
  return QStringLiteral("<td style=\"%1\">%2</td>").arg(style, text);
}

} // namespace

QByteArray TableToText(const TReportTable &table, QChar delimiter, bool withHeader) {
  QString text;
  // The header row is written only when asked for and when there are headers.
  if (withHeader && !table.Headers.isEmpty())
    text += TextLine(table.Headers, delimiter);
  for (const auto &row : table.Rows) {
    QStringList cells;
    for (const TReportCell &cell : row)
      cells.append(cell.Text);
    text += TextLine(cells, delimiter);
  }
  // The text is encoded as UTF-8 without a byte order mark.
  return text.toUtf8();
}

QString HtmlEscapeAscii(const QString &text) {
  QString result;
  result.reserve(text.size());
  // Walking UCS-4 code points makes a character beyond the 16-bit range one reference, such as
  // "&#128512;", rather than two surrogate halves.
  const QList<uint> codes = text.toUcs4();
  for (const uint code : codes) {
    switch (code) {
    case '<':
      result += QStringLiteral("&lt;");
      break;
    case '>':
      result += QStringLiteral("&gt;");
      break;
    case '&':
      result += QStringLiteral("&amp;");
      break;
    case '"':
      result += QStringLiteral("&quot;");
      break;
    case '\n':
      result += QStringLiteral("<br />");
      break;
    default:
      // Control characters below 32 other than the line feed are dropped, tab and carriage return
      // included.
      if (code < 32)
        break;
      // Code 127 passes through as it is. Anything from 128 up becomes a decimal reference, so é
      // becomes "&#233;".
      if (code < 128)
        result += QChar(char16_t(code));
      else
        result += QStringLiteral("&#%1;").arg(code);
    }
  }
  return result;
}

QByteArray TableToHtml(const TReportTable &table, const QString &prefix, const QString &suffix) {
  QString html = prefix;
  html += QStringLiteral("\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                         "style=\"border-collapse:collapse;background-color:#ffffff\">\n");
  // The header row is written only when there are headers. DetailsTable has none, so its table
  // starts with data rows.
  if (!table.Headers.isEmpty()) {
    html += QStringLiteral("<tr style=\"background-color:#f0f0f0\">");
    for (const QString &header : table.Headers)
      html += QStringLiteral("<th>%1</th>").arg(header.isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscapeAscii(header));
    html += QStringLiteral("</tr>\n");
  }
  for (const auto &row : table.Rows) {
    html += QStringLiteral("<tr>");
    for (const TReportCell &cell : row)
      html += HtmlCell(cell);
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n");
  html += suffix;
  return html.toUtf8();
}

namespace {

// The start of every HTML file of a report, up to the opened body.
QString HtmlStart(const QString &title) {
  // The title goes in unescaped, so every caller escapes it first. The opened div is closed by
  // ReportHtmlSuffix.
  return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                        "<style>body{font-family:Tahoma,Verdana,sans-serif}</style></head>\n<body><div>")
      .arg(title);
}

} // namespace

QString DetailsHtmlPrefix(const TRecordReport &report) { return HtmlStart(HtmlEscapeAscii(report.ApplicationName)); }

QString ReportHtmlHeader(const TRecordReport &report) {
  // A row beyond the details list yields an empty text, so a short list leaves fields blank.
  auto value = [&report](int row) {
    return row < int(report.Details.size()) ? HtmlEscapeAscii(report.Details[std::size_t(row)].second) : QString();
  };
  // Rows of the details grid: 0 name, 1 form, 2 range, 4 elevation, 5 windage, 6 foresight,
  // 7 comment, 8 score, 9 status. QString::arg fills all the markers in one pass, so a value that
  // itself holds "%1" stays as it is.
  return HtmlStart(HtmlEscapeAscii(report.ApplicationName)) +
         QStringLiteral("<h3 style=\"text-align:center\">%1</h3>\n<p>Range: %2<br>Form: %3<br>Elevation: %4<br>"
                        "Foresight: %5<br>Windage: %6<br>Comment: %7</p>\n<p>Score: %8<br>Status: %9</p>")
             .arg(value(0), value(2), value(1), value(4), value(6), value(5), value(7), value(8), value(9));
}

QString ReportCaption(const TRecordReport &report) {
  QStringList parts;
  // Rows of the details grid: 0 name, 2 range, 3 date, 8 score.
  for (int row : {0, 2, 3, 8})
    if (row < int(report.Details.size()) && !report.Details[std::size_t(row)].second.trimmed().isEmpty())
      parts.append(report.Details[std::size_t(row)].second.trimmed());
  return parts.join(QStringLiteral(", "));
}

QByteArray ReportIndexHtml(const TRecordReport &report, const std::vector<TReportIndexEntry> &entries) {
  // The caption is built twice, once for the title and once for the paragraph, and both are
  // escaped.
  QString html = HtmlStart(HtmlEscapeAscii(report.ApplicationName + QStringLiteral(" - ") + ReportCaption(report)));
  html += QStringLiteral("<h2>%1</h2>\n<p>%2</p>\n<ul>\n")
              .arg(HtmlEscapeAscii(report.ApplicationName), HtmlEscapeAscii(ReportCaption(report)));
  for (const TReportIndexEntry &entry : entries) {
    // A file name is a relative address: its spaces and other characters are percent-encoded.
    const QString link = HtmlEscapeAscii(QString::fromLatin1(QUrl::toPercentEncoding(entry.FileName)));
    html += QStringLiteral("<li><a href=\"%1\">%2</a> (%3)")
                .arg(link, HtmlEscapeAscii(entry.Caption), HtmlEscapeAscii(entry.FileName));
    // The format is read again from the entry's extension. Picture files also get an inline image
    // with the same link.
    const TReportFileFormat format = ReportFileFormat(QStringLiteral(".") + QFileInfo(entry.FileName).suffix());
    if (format == rffPng || format == rffJpeg || format == rffSvg || format == rffBitmap)
      html += QStringLiteral("<br><img src=\"%1\" alt=\"%2\">").arg(link, HtmlEscapeAscii(entry.Caption));
    html += QStringLiteral("</li>\n");
  }
  html += QStringLiteral("</ul>\n") + ReportHtmlSuffix;
  return html.toUtf8();
}

// ---- Files --------------------------------------------------------------------------------------

TReportFileFormat ReportFileFormat(const QString &extension) {
  // Case is ignored, so ".PNG" matches. The leading dot is required. Callers prepend it to
  // QFileInfo::suffix, so a file without a suffix gives "." and rffNone.
  const QString ext = extension.toLower();
  if (ext == u".txt")
    return rffText;
  if (ext == u".htm" || ext == u".html")
    return rffHtml;
  if (ext == u".csv")
    return rffCsv;
  if (ext == u".bmp")
    return rffBitmap;
  if (ext == u".svg")
    return rffSvg;
  if (ext == u".jpg" || ext == u".jpeg")
    return rffJpeg;
  if (ext == u".png")
    return rffPng;
  return rffNone;
}

std::vector<TReportFileType> ReportFileTypes(TReportItem item) {
  // PNG first: small, lossless and shown by every browser and word processor.
  if (item == riElevationGraph || item == riWindGraph || item == riRecordPlot)
    return {{QStringLiteral("PNG Image (*.png)"), QStringLiteral(".png")},
            {QStringLiteral("Windows Bitmap (*.bmp)"), QStringLiteral(".bmp")},
            {QStringLiteral("Scalable Vector Graphics (*.svg)"), QStringLiteral(".svg")},
            {QStringLiteral("JPEG Compliant (*.jpg)"), QStringLiteral(".jpg")}};
  return {{QStringLiteral("Plain Text (*.txt)"), QStringLiteral(".txt")},
          {QStringLiteral("HTML Table (*.htm)"), QStringLiteral(".htm")},
          {QStringLiteral("Comma Separated (*.csv)"), QStringLiteral(".csv")}};
}

QString DefaultReportFileName(TReportItem item) {
  switch (item) {
  case riElevationGraph:
    return QStringLiteral("Elevation Graph");
  case riWindGraph:
    return QStringLiteral("Wind Graph");
  case riRecordPlot:
    return QStringLiteral("Record Plot");
  case riRecordInformation:
    return QStringLiteral("Record Information");
  case riShotPositions:
    return QStringLiteral("Shot Positions");
  case riRecordStatistics:
  case riCount:
    // riCount shares the statistics name, as it does in ReportRowCaption.
    break;
  }
  return QStringLiteral("Record Statistics");
}

QString ReportFilePath(const QString &folder, const QString &name, const QString &extension) {
  QString path = folder;
  // A separator is added only to a non-empty folder that lacks one. For example, ("out",
  // "index.html", "") gives "out/index.html". An empty folder leaves the bare name.
  if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(QDir::separator()))
    path += u'/';
  return path + name + extension;
}

QString ShotsHeaderFilePath(const QString &folder, const QString &name, const QString &extension) {
  // For example, ("out", "Shots", ".csv") gives "out/Shots - header.csv".
  return ReportFilePath(folder, name + QStringLiteral(" - header"), extension);
}

namespace {

[[noreturn]] void CannotWrite(const QString &fileName, const QString &reason) {
  // The reason is appended only when given. Being noreturn, the function lets callers go on
  // without a return after it.
  throw EVantoroError(reason.isEmpty() ? QStringLiteral("The file \"%1\" cannot be written.").arg(fileName)
                                       : QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, reason));
}

void WriteBytes(const QString &fileName, const QByteArray &bytes) {
  TFileWrite file(fileName);
  // Commit comes after Write, so if Write throws, Commit is not reached.
  file.Write(bytes);
  file.Commit();
}

QByteArray TableFile(const TReportTable &table, TReportFileFormat format, bool withHeader, const QString &prefix,
                     const QString &suffix) {
  // Tab for text, comma for CSV, and HTML for every other format. SaveReportItem has already
  // refused picture formats for tables.
  switch (format) {
  case rffText:
    return TableToText(table, u'\t', withHeader);
  case rffCsv:
    return TableToText(table, u',', withHeader);
  default:
    return TableToHtml(table, prefix, suffix);
  }
}

// A picture drawn by `draw` into an image of `size` pixels, or as vectors into an SVG file.
void WritePicture(const QString &fileName, TReportFileFormat format, const QSize &size, TColor background,
                  const std::function<void(QPainter &)> &draw) {
  // An empty size, where either side is 0 or less, is refused before anything is drawn.
  if (size.isEmpty())
    CannotWrite(fileName, QStringLiteral("the picture has no size"));
  if (format == rffSvg) {
    // The SVG's title is the file's complete base name, so "Wind Graph.svg" gives "Wind Graph".
    // The background is painted before `draw` runs.
    WriteSvgFile(fileName, size, QFileInfo(fileName).completeBaseName(), [&](QPainter &painter) {
      painter.fillRect(QRect(QPoint(0, 0), size), ColorToQColor(background));
      draw(painter);
    });
    return;
  }
  QImage image(size, QImage::Format_RGB32);
  // QImage gives a null image when it cannot allocate the pixels, so very large sizes are reported
  // here.
  if (image.isNull())
    CannotWrite(fileName,
                QStringLiteral("a picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height()));
  // The image is filled first, because Format_RGB32 memory starts with no defined content.
  image.fill(ColorToQColor(background));
  {
    // The painter lives inside the braces and is destroyed, ending its painting, before the image
    // is written.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
  }
  // BMP and JPEG (at quality 80) are named. PNG is written for rffPng and any other format that
  // reaches here.
  switch (format) {
  case rffBitmap:
    WriteImageFile(fileName, image, "BMP");
    break;
  case rffJpeg:
    WriteImageFile(fileName, image, "JPG", 80);
    break;
  default:
    WriteImageFile(fileName, image, "PNG");
    break;
  }
}

} // namespace

QStringList SaveReportItem(const TRecordReport &report, const TReportChoice &choice, TReportItem item,
                           const QString &fileName) {
  const TReportFileFormat format = ReportFileFormat(QStringLiteral(".") + QFileInfo(fileName).suffix());
  const bool picture = item == riElevationGraph || item == riWindGraph || item == riRecordPlot;
  const bool pictureFormat = format == rffBitmap || format == rffSvg || format == rffJpeg || format == rffPng;
  // A picture item needs a picture extension and a table item needs a text one. For example, the
  // record plot as ".csv" or the statistics as ".png" throws before any file is written.
  if (format == rffNone || picture != pictureFormat)
    CannotWrite(fileName, QStringLiteral("the type of the file is not one the item can be saved as"));
  // The graphs' background is used for all three pictures, the record plot included.
  const TColor background = report.Graphs.Background;
  // The list starts with the named file. Only the shot positions as text or CSV add a second file.
  QStringList written{fileName};
  switch (item) {
  case riElevationGraph:
    WritePicture(fileName, format, report.Graphs.ElevationSize, background, [&](QPainter &painter) {
      DrawElevationGraph(painter, QRectF(QPointF(0, 0), report.Graphs.ElevationSize), report, background);
    });
    break;
  case riWindGraph:
    WritePicture(fileName, format, report.Graphs.WindSize, background, [&](QPainter &painter) {
      DrawWindGraph(painter, QRectF(QPointF(0, 0), report.Graphs.WindSize), report, background);
    });
    break;
  case riRecordPlot: {
    // The rows are computed from the same choice, so the plot joins exactly the graphs that lost
    // their own rows.
    const TReportRows rows = CalculateReportRows(choice);
    const TRecordPlotLayout layout = RecordPlotLayout(report, rows.PlotWithElevation, rows.PlotWithWind);
    WritePicture(fileName, format, layout.Size, background,
                 [&](QPainter &painter) { DrawRecordPlot(painter, report, layout, background); });
    break;
  }
  case riRecordInformation:
    WriteBytes(fileName, TableFile(DetailsTable(report), format, false, DetailsHtmlPrefix(report), ReportHtmlSuffix));
    break;
  case riShotPositions: {
    // As HTML, the details go in the file's header and the shot table carries its eight named
    // columns, all in a single file.
    if (format == rffHtml) {
      WriteBytes(fileName, TableToHtml(ShotsTable(report), ReportHtmlHeader(report), ReportHtmlSuffix));
      break;
    }
    // The shot list without its header row, and the details beside it in a file of their own.
    WriteBytes(fileName, TableFile(ShotsDataTable(report), format, false, QString(), QString()));
    const QFileInfo info(fileName);
    // completeBaseName drops only the last suffix, so "Shots.v2.csv" gives "Shots.v2 - header.csv"
    // in the same folder.
    const QString header =
        ShotsHeaderFilePath(info.path(), info.completeBaseName(), QStringLiteral(".") + info.suffix());
    WriteBytes(header, TableFile(DetailsTable(report), format, false, QString(), QString()));
    written.append(header);
    break;
  }
  case riRecordStatistics:
  case riCount:
    // HTML uses the reader's four-column table. Text and CSV use the data table with its header
    // row written.
    if (format == rffHtml)
      WriteBytes(fileName, TableToHtml(StatisticsTable(report, choice), ReportHtmlHeader(report), ReportHtmlSuffix));
    else
      WriteBytes(fileName, TableFile(StatisticsDataTable(report, choice), format, true, QString(), QString()));
    break;
  }
  return written;
}

bool SaveReportFiles(const TRecordReport &report, const TReportChoice &choice,
                     const std::vector<std::pair<TReportItem, QString>> &files, const QString &folder,
                     QStringList &written, const std::function<bool(int done, int total)> &beforeItem) {
  // The rows are computed once, for every caption.
  const TReportRows rows = CalculateReportRows(choice);
  const int total = int(files.size());
  std::vector<TReportIndexEntry> index;
  for (int i = 0; i < total; ++i) {
    // The callback gets the count of items already done, for example (0, 3) before the first.
    // Returning false stops before that item. Earlier files stay written and listed, and no index
    // is made.
    if (beforeItem && !beforeItem(i, total))
      return false;
    const auto &[item, file] = files[std::size_t(i)];
    // For example, "Record Plot && Both Graphs:" becomes "Record Plot & Both Graphs".
    QString caption = ReportRowCaption(item, rows).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (caption.endsWith(u':'))
      caption.chop(1);
    // Each file an item writes gets an index entry with its bare file name. The shot positions'
    // header file is labelled with " (record information)" after the caption.
    for (const QString &path : SaveReportItem(report, choice, item, file)) {
      index.push_back(
          {path == file ? caption : caption + QStringLiteral(" (record information)"), QFileInfo(path).fileName()});
      written.append(path);
    }
  }
  // The name already holds its extension, so none is added. The links are bare file names, so they
  // resolve only to files in `folder`.
  const QString indexFile = ReportFilePath(folder, ReportIndexName, QString());
  WriteBytes(indexFile, ReportIndexHtml(report, index));
  written.append(indexFile);
  if (beforeItem)
    beforeItem(total, total);
  return true;
}
