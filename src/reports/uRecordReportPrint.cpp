// The record report on paper: the order and orientation of the pages, where a picture goes on a
// page, tables laid out to the page's width, and the report as a PDF file.

#include "reports/uRecordReport.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <numeric>

// Builds the print order from the shown rows only. With collate, the whole set repeats once per
// copy; without it, each item repeats in place. For example, two copies of the plot and the
// statistics give plot, statistics, plot, statistics when collated, and plot, plot, statistics,
// statistics when not. A copy count below 1 is treated as 1.
std::vector<TReportItem> PrintSequence(const TReportRows &rows, int copies, bool collate) {
  // Fixes the page order, independent of the enum's own order.
  static constexpr TReportItem Order[] = {riElevationGraph, riWindGraph,  riRecordInformation,
                                          riShotPositions,  riRecordPlot, riRecordStatistics};
  copies = std::max(1, copies);
  std::vector<TReportItem> sequence;
  const int passes = collate ? copies : 1;
  const int repeats = collate ? 1 : copies;
  for (int pass = 0; pass < passes; ++pass)
    for (TReportItem item : Order)
      if (rows.Shown[std::size_t(item)])
        for (int i = 0; i < repeats; ++i)
          sequence.push_back(item);
  return sequence;
}

// The elevation graph and the tables go landscape only for poLandscape. The wind graph and the
// record plot go landscape for every setting except poPortrait.
bool PrintLandscape(TReportItem item, TPrintOrientation orientation) {
  switch (item) {
  case riElevationGraph:
    return orientation == poLandscape;
  case riWindGraph:
    return orientation != poPortrait;
  case riRecordPlot:
    return orientation != poPortrait;
  default:
    return orientation == poLandscape;
  }
}

// Scales the picture by the two ratios, rounds the result and centres it on the page. An empty
// picture or page gives a zero-size rectangle at the page's corner.
QRectF PicturePlacement(const QSizeF &picture, const QRectF &page, double ratioX, double ratioY, bool stretch) {
  if (picture.isEmpty() || page.isEmpty())
    return QRectF(page.topLeft(), QSizeF(0, 0));
  QSizeF size(std::round(picture.width() * ratioX), std::round(picture.height() * ratioY));
  // A picture that would not fit at its size is shrunk to fit like a stretched one.
  if (stretch || size.width() > page.width() || size.height() > page.height()) {
    // When stretched or shrunk, the ratios are ignored and the aspect is kept by the smaller
    // factor. For example, 800x600 on a 400x400 page gives min(0.5, 0.667) = 0.5, so the picture
    // becomes 400x300 and sits 50 down from the page's top.
    const double factor = std::min(page.width() / picture.width(), page.height() / picture.height());
    size = QSizeF(picture.width() * factor, picture.height() * factor);
  }
  return QRectF(page.left() + (page.width() - size.width()) / 2, page.top() + (page.height() - size.height()) / 2,
                size.width(), size.height());
}

namespace {

// Sizes on paper are in screen pixels (1/96 inch at the usual screen), turned into the device's
// dots by the painter's scale.
constexpr double HeadingPixels = 18;
// Table text size and the space kept inside each cell's border, in the same screen pixels.
constexpr double TablePixels = 13;
constexpr double CellPadding = 4;

QFont PrintFont(double pixels, bool bold = false) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  // The size is cut to whole pixels.
  font.setPixelSize(int(pixels));
  font.setBold(bold);
  return font;
}

// Prints one report item onto the current page. Each Print opens with the save in BeginPage and
// closes with the matching restore. NewPage restores, advances the device and saves again, so the
// saves stay paired when a table runs over several pages. Moving to the next item's page is left
// to PrintRecordReport.
class TReportPagePrinter {
public:
  TReportPagePrinter(QPainter &painter, QPagedPaintDevice &device, const TRecordReport &report,
                     const TPrintChoice &choice, double screenDpi)
      : FPainter(painter), FDevice(device), FReport(report), FChoice(choice), FScreenDpi(screenDpi) {}

  void Print(TReportItem item) {
    BeginPage();
    switch (item) {
    case riElevationGraph:
    case riWindGraph:
      PrintGraph(item == riWindGraph);
      break;
    case riRecordInformation:
      PrintTable(DetailsTable(FReport), FReport.ApplicationName + QStringLiteral(" - Record Information"));
      break;
    case riShotPositions:
      PrintTable(ShotsTable(FReport),
                 FReport.ApplicationName + QStringLiteral(" - Shot Information - ") + FReport.ShooterName());
      break;
    case riRecordPlot:
      PrintRecordPlot();
      break;
    case riRecordStatistics:
    // riCount is printed as the statistics table.
    case riCount:
      PrintTable(StatisticsTable(FReport, FChoice.Report), FReport.ShooterName());
      break;
    }
    // Undoes the most recent BeginPage, including any translate or scale made by the graph and
    // plot printers.
    FPainter.restore();
  }

private:
  // The painter scaled to screen pixels; the page in those units.
  void BeginPage() {
    FPainter.save();
    // Device dots per screen pixel: at 300 dpi and 96 screen dpi this is 3.125, so 96 pixels
    // become 300 dots. FPage is then the device size divided back into screen pixels.
    FRatio = FDevice.logicalDpiX() / FScreenDpi;
    FPainter.scale(FRatio, FDevice.logicalDpiY() / FScreenDpi);
    FPage = QRectF(0, 0, FDevice.width() / FRatio, FDevice.height() / (FDevice.logicalDpiY() / FScreenDpi));
  }

  void NewPage() {
    FPainter.restore();
    FDevice.newPage();
    BeginPage();
  }

  // The heading at the top of the page; the page below it is what is left.
  QRectF Heading(const QString &title) {
    if (title.isEmpty())
      return FPage;
    const QFont font = PrintFont(HeadingPixels, true);
    FPainter.setFont(font);
    FPainter.setPen(Qt::black);
    // Measures the wrapped heading so the space left below starts one heading size under its last
    // line.
    const QRectF box = FPainter.boundingRect(FPage, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    FPainter.drawText(FPage, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    return FPage.adjusted(0, box.height() + HeadingPixels, 0, 0);
  }

  void PrintGraph(bool wind) {
    const QRectF page = Heading(FReport.ShooterName());
    const QSizeF size = wind ? FReport.Graphs.WindSize : FReport.Graphs.ElevationSize;
    QRectF area;
    if (FChoice.Stretch) {
      // A graph lays itself out anew in the whole page: the lines grow, the labels keep their size.
      area = page;
    } else {
      // Placed at its own size, or shrunk to fit with its aspect kept, so one factor serves both
      // axes.
      const QRectF placed = PicturePlacement(size, page, 1.0, 1.0, false);
      // Kept at its size when it fits, otherwise shrunk with the whole picture.
      const double factor = placed.width() / size.width();
      FPainter.translate(placed.topLeft());
      FPainter.scale(factor, factor);
      area = QRectF(QPointF(0, 0), size);
    }
    if (wind)
      DrawWindGraph(FPainter, area, FReport, RGBToColor(255, 255, 255));
    else
      DrawElevationGraph(FPainter, area, FReport, RGBToColor(255, 255, 255));
  }

  void PrintRecordPlot() {
    // The report choice decides whether the elevation and wind graphs join the plot.
    const TReportRows rows = CalculateReportRows(FChoice.Report);
    const TRecordPlotLayout layout = RecordPlotLayout(FReport, rows.PlotWithElevation, rows.PlotWithWind);
    const QRectF placed = PicturePlacement(layout.Size, FPage, 1.0, 1.0, FChoice.Stretch);
    // The max guards against a zero-width layout.
    const double factor = placed.width() / std::max(1, layout.Size.width());
    // The target is drawn finer for paper, up to three times; labels drawn as text keep the size
    // they have on screen, so a target of letters is drawn at its own size.
    const bool text = FReport.Target.Options & (tpoShotsAsLetters | tpoProducerText);
    // factor * FRatio is device dots per plot pixel. For example, 0.8 * 3.125 = 2.5, so the target
    // image is rendered 2.5 times larger and then drawn into the same rectangle. The result is
    // kept between 1 and 3.
    const double targetScale = text ? 1.0 : std::clamp(factor * FRatio, 1.0, 3.0);
    FPainter.translate(placed.topLeft());
    FPainter.scale(factor, factor);
    DrawRecordPlot(FPainter, FReport, layout, RGBToColor(255, 255, 255), targetScale);
  }

  // ---- Tables ----

  // Column widths that fit `width`: columns narrower than a fair share keep their natural width,
  // the others share what is left and wrap their text.
  static std::vector<double> FitColumns(const std::vector<double> &natural, double width) {
    std::vector<double> result = natural;
    // A table that already fits keeps its natural widths.
    if (std::accumulate(natural.begin(), natural.end(), 0.0) <= width)
      return result;
    std::vector<bool> fixed(natural.size(), false);
    double left = width;
    std::size_t open = natural.size();
    bool changed = true;
    // Each pass fixes every open column no wider than the fair share of the width still free.
    // Fixing columns raises the share for the rest, so passes repeat until one fixes nothing. For
    // example, natural widths 50, 100 and 300 in a width of 300: the share is 100, so 50 and 100
    // are fixed; the next share is 150, and 300 stays open.
    while (changed && open > 0) {
      changed = false;
      const double share = left / double(open);
      for (std::size_t i = 0; i < natural.size(); ++i)
        if (!fixed[i] && natural[i] <= share) {
          fixed[i] = true;
          left -= natural[i];
          --open;
          changed = true;
        }
    }
    for (std::size_t i = 0; i < natural.size(); ++i)
      if (!fixed[i])
        result[i] = std::max(CellPadding * 3, left / double(std::max<std::size_t>(1, open)));
    return result;
  }

  void PrintTable(const TReportTable &table, const QString &title) {
    QRectF page = Heading(title);
    const QFont plain = PrintFont(TablePixels);
    const QFont bold = PrintFont(TablePixels, true);
    const QFontMetricsF plainMetrics(plain);
    const QFontMetricsF boldMetrics(bold);
    // The column count comes from the headers or the first row, whichever is larger. A table with
    // neither prints only its heading.
    const std::size_t columns =
        std::max<std::size_t>(table.Headers.size(), table.Rows.empty() ? 0 : table.Rows[0].size());
    if (columns == 0)
      return;
    // Natural widths are the widest line of each column's text plus padding. Headers are measured
    // in bold, and multi-line cells are measured line by line.
    std::vector<double> natural(columns, CellPadding * 3);
    for (std::size_t c = 0; c < std::size_t(table.Headers.size()); ++c)
      natural[c] =
          std::max(natural[c], boldMetrics.horizontalAdvance(table.Headers[qsizetype(c)]) + 2 * CellPadding + 2);
    for (const auto &row : table.Rows)
      for (std::size_t c = 0; c < row.size() && c < columns; ++c) {
        const QFontMetricsF &metrics = row[c].Bold ? boldMetrics : plainMetrics;
        for (const QString &line : row[c].Text.split(u'\n'))
          natural[c] = std::max(natural[c], metrics.horizontalAdvance(line) + 2 * CellPadding + 2);
      }
    const std::vector<double> widths = FitColumns(natural, page.width());
    const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Centres the table across the page.
    const double left = page.left() + (page.width() - tableWidth) / 2;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

    // Wraps each cell's text at its column width less padding and takes the tallest result. The
    // row is at least one plain line high, plus padding top and bottom.
    auto rowHeight = [&](const std::vector<TReportCell> &cells) {
      double height = plainMetrics.height();
      for (std::size_t c = 0; c < cells.size() && c < columns; ++c) {
        const QFontMetricsF &metrics = cells[c].Bold ? boldMetrics : plainMetrics;
        const QRectF box = metrics.boundingRect(QRectF(0, 0, widths[c] - 2 * CellPadding, 1e6), flags, cells[c].Text);
        height = std::max(height, box.height());
      }
      return height + 2 * CellPadding;
    };
    // Draws a border for every column, even past the end of a short row. Header cells get a grey
    // fill and always a bold font.
    auto drawRow = [&](double top, double height, const std::vector<TReportCell> &cells, bool header) {
      double x = left;
      for (std::size_t c = 0; c < columns; ++c) {
        const QRectF cell(x, top, widths[c], height);
        if (header)
          FPainter.fillRect(cell, QColor(230, 230, 230));
        QPen grid(QColor(128, 128, 128));
        grid.setWidthF(0.5);
        FPainter.setPen(grid);
        FPainter.setBrush(Qt::NoBrush);
        FPainter.drawRect(cell);
        if (c < cells.size()) {
          QFont font = cells[c].Bold || header ? bold : plain;
          font.setStrikeOut(cells[c].StrikeOut);
          FPainter.setFont(font);
          FPainter.setPen(ColorToQColor(cells[c].Colour));
          FPainter.drawText(cell.adjusted(CellPadding, 0, -CellPadding, 0), flags, cells[c].Text);
        }
        x += widths[c];
      }
    };

    std::vector<TReportCell> header;
    for (const QString &text : table.Headers)
      header.push_back(TReportCell{text, true});
    const double headerHeight = header.empty() ? 0 : rowHeight(header);
    double top = page.top();
    if (!header.empty()) {
      drawRow(top, headerHeight, header, true);
      top += headerHeight;
    }
    for (const auto &row : table.Rows) {
      const double height = rowHeight(row);
      // Breaks only when the row is not the first one under the header. A row taller than the page
      // is drawn on its page instead of starting new pages without end.
      if (top + height > page.bottom() && top > page.top() + headerHeight) {
        // The table goes on over the next page, under its header again.
        NewPage();
        page = FPage;
        top = page.top();
        if (!header.empty()) {
          drawRow(top, headerHeight, header, true);
          top += headerHeight;
        }
      }
      drawRow(top, height, row, false);
      top += height;
    }
  }

  QPainter &FPainter;
  QPagedPaintDevice &FDevice;
  const TRecordReport &FReport;
  const TPrintChoice &FChoice;
  double FScreenDpi;
  double FRatio = 1.0;
  QRectF FPage;
};

void SetOrientation(QPagedPaintDevice &device, bool landscape) {
  device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

// Returns false when beforeItem cancels, which it can do before any item with the count done so
// far. After the last item beforeItem is called once more with the total. Throws if the painter
// cannot start on the device.
bool PrintRecordReport(QPagedPaintDevice &device, const TRecordReport &report, const TPrintChoice &choice,
                       double screenDpi, const std::function<bool(int done, int total)> &beforeItem) {
  const std::vector<TReportItem> sequence =
      PrintSequence(CalculateReportRows(choice.Report), choice.Copies, choice.Collate);
  if (sequence.empty())
    return true;
  // A missing screen resolution is taken as 96.
  if (screenDpi <= 0)
    screenDpi = 96;
  const int total = int(sequence.size());
  // The first page's orientation is set before the painter begins. Later pages get theirs just
  // before newPage, so that each new page takes it.
  SetOrientation(device, PrintLandscape(sequence.front(), choice.Orientation));
  QPainter painter;
  if (!painter.begin(&device))
    throw EVantoroError(QStringLiteral("The printing could not be started."));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  TReportPagePrinter printer(painter, device, report, choice, screenDpi);
  for (int i = 0; i < total; ++i) {
    if (beforeItem && !beforeItem(i, total)) {
      painter.end();
      return false;
    }
    if (i > 0) {
      SetOrientation(device, PrintLandscape(sequence[std::size_t(i)], choice.Orientation));
      device.newPage();
    }
    printer.Print(sequence[std::size_t(i)]);
  }
  painter.end();
  if (beforeItem)
    beforeItem(total, total);
  return true;
}

// Writes the report on A4 portrait at 300 dpi with 12 mm margins, without a progress callback. The
// writer's block closes before Commit, so the writer is gone before the file is committed.
void WriteRecordReportPdf(const QString &fileName, const TRecordReport &report, const TPrintChoice &choice) {
  TFileWrite file(fileName);
  {
    QPdfWriter writer(&file.Device());
    writer.setTitle(report.ApplicationName);
    writer.setCreator(report.ApplicationName);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    PrintRecordReport(writer, report, choice, 96);
  }
  file.Commit();
}
