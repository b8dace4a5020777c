/*
 * Draws a plot sheet and lays copies of it out on printed or PDF pages. The sheet has a target
 * face, two strip charts, a details box and a shot list with empty Score and Call columns.
 * TPlotSheet keeps a copy of the range plus the form's name and counts. Draw fits the sheet's
 * fixed layout, in sheet units (ClientSize and the image, chart, details and shot-list
 * rectangles), into a target rectangle, turned a quarter if asked. GetPrintCells divides a page
 * into one, two or four cells, and DrawPlotSheetPage draws the same sheet into each cell.
 */
#include "reports/uPlotSheetGen.h"

#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesShots.h"
#include "reports/uPictureFile.h"
#include "painter/uTargetPaint.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

// The target face is the painter's picture: made at the device's own resolution up to this many
// dots per inch, where its one-pixel grid lines are still fine but visible lines on paper.
constexpr double cTargetMaxDpi = 300;
// A sheet's text, in sheet units.
constexpr int cTextSize = 11;
constexpr int cHeaderSize = 12;
// Outlines and text, major grid lines and minor grid lines.
const QColor cLineColour(0, 0, 0);
const QColor cGridColour(160, 160, 160);
const QColor cMinorGridColour(215, 215, 215);

QFont SheetFont(int pixelSize, bool bold = false) {
  QFont font(QStringLiteral("sans-serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// Truncates: 10 mm at 600 dpi is 236.2, giving 236 dots.
int MillimetresToDots(double millimetres, double dpi) { return int(millimetres / 25.4 * dpi); }

} // namespace

// Pure black (0) is swapped for PlotSheetBlackReplacement; every other colour is returned
// unchanged.
TColor PlotSheetRingColour(TColor colour) { return colour == 0 ? PlotSheetBlackReplacement : colour; }

TPlotSheet::TPlotSheet(const TRange &range, const TShootForm &form, TMoAMode convention)
    : FRange(std::make_unique<TRange>()), FFormName(form.Name()), FSighters(std::max(0, int(form.Sighters()))),
      FShots(std::max(0, int(form.Shots()))), FMoAConvention(convention) {
  FRange->AssignContents(range);
}

TPlotSheet::~TPlotSheet() = default;

const QStringList &TPlotSheet::DetailLabels() {
  // Built once. The last entry is the row that DrawDetails sets in bold.
  static const QStringList labels{QStringLiteral("Shooter"),   QStringLiteral("Form"),   QStringLiteral("Range"),
                                  QStringLiteral("Date/Time"), QStringLiteral("Sights"), QStringLiteral("Comments"),
                                  QStringLiteral("SCORE")};
  return labels;
}

QString TPlotSheet::DetailValue(int row) const {
  // Only the form and range are filled; every other row returns an empty string, so its box stays
  // blank.
  if (row == 1)
    return FFormName;
  if (row == 2)
    return FRange->Name();
  return QString();
}

QStringList TPlotSheet::ShotListLabels() const {
  QStringList labels;
  // Sighter letters come first, then scored numbers: two sighters and three shots give the two
  // letters followed by 1, 2, 3.
  for (int i = 1; i <= FSighters; ++i)
    labels << SighterLetter(i);
  for (int i = 1; i <= FShots; ++i)
    labels << QString::number(i);
  return labels;
}

QRectF TPlotSheet::Placement(const QRectF &target, bool rotate) {
  // A turned sheet swaps its width and height.
  const QSizeF sheet = rotate ? QSizeF(ClientSize.height(), ClientSize.width()) : QSizeF(ClientSize);
  // Scales by the tighter axis to keep the aspect ratio, then centres. Example: a 400 × 300 sheet
  // in an 800 × 800 target scales by min(2, 2.67) = 2, becomes 800 × 600, and sits 100 down.
  const double scale = std::min(target.width() / sheet.width(), target.height() / sheet.height());
  const QSizeF size = sheet * scale;
  return QRectF(target.left() + (target.width() - size.width()) / 2,
                target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
}

QRectF TPlotSheet::Draw(QPainter &painter, const QRectF &target, bool rotate) const {
  const QRectF placed = Placement(target, rotate);
  // An empty target gives an empty placement; nothing is drawn and the empty rectangle is
  // returned.
  if (placed.isEmpty())
    return placed;
  // When turned, the placement's width spans the sheet's height, hence that divisor.
  const double scale = rotate ? placed.width() / ClientSize.height() : placed.width() / ClientSize.width();
  painter.save();
  // A quarter turn clockwise: the sheet's top-left corner goes to the placement's top-right.
  if (rotate) {
    painter.translate(placed.right(), placed.top());
    painter.rotate(90);
  } else {
    painter.translate(placed.topLeft());
  }
  // From here on, all drawing is in sheet units, and the clip keeps it inside the placed
  // rectangle.
  painter.scale(scale, scale);
  painter.setClipRect(QRect(QPoint(0, 0), ClientSize));

  // The target face goes first; the later parts fill their own boxes white over it.
  DrawTarget(painter, scale);
  DrawStripChart(painter, LeftChartRect, true);
  DrawStripChart(painter, BottomChartRect, false);
  DrawDetails(painter);
  DrawShotList(painter);
  painter.restore();
  return placed;
}

void TPlotSheet::DrawTarget(QPainter &painter, double devicePixelsPerUnit) const {
  const QPaintDevice *device = painter.device();
  // Without a device, 96 dpi is assumed; max(1, …) keeps the division below away from zero.
  const double dpi = device ? std::max(1, device->logicalDpiX()) : 96.0;
  // Example: on a 600 dpi page drawn at 5 device pixels per unit, the face is made at 5 × 300 /
  // 600 = 2.5 pixels per unit; at 96 dpi the factor stays 1.
  const double pixelsPerUnit = devicePixelsPerUnit * std::min(1.0, cTargetMaxDpi / dpi);
  // The side is held between 100 and 4000 pixels, whatever the scale.
  const int side = std::clamp(int(std::lround(ImageRect.width() * pixelsPerUnit)), 100, 4000);
  TTargetPainter target(*FRange, QSize(side, side));
  {
    const TUpdateScope batch(target);
    target.SetMoAConvention(FMoAConvention);
    target.SetBackgroundColour(RGBToColor(255, 255, 255));
    target.SetPaintOptions(TTargetPaintOptions(tpoTarget | tpoGrid | tpoBorder));
    target.SetGridSetting(tgoHalfMinute);
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(ImageRect), target.Image());
  painter.restore();
}

void TPlotSheet::DrawStripChart(QPainter &painter, const QRect &area, bool shotsAlongBottom) const {
  painter.save();
  // Antialiasing is off, so the zero-width lines stay single, sharp device pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, Qt::white);
  // A band for the shot numbers: below the chart beside the target, left of the chart below it.
  constexpr int band = 16;
  const QRectF plot = shotsAlongBottom
                          ? QRectF(area.left() + 3, area.top() + 3, area.width() - 6, area.height() - band - 3)
                          : QRectF(area.left() + band, area.top() + 3, area.width() - band - 3, area.height() - 6);
  // Even with no scored shots there is one position, placed mid-axis; the FShots check then
  // suppresses its number.
  const int shots = std::max(FShots, 1);
  // Shot i lies at (i - 1) / (shots - 1) of the axis; a single shot in the middle.
  const auto shotPosition = [&](double i) {
    // Example with 10 shots: shot 1 sits at 0, shot 10 at 1, and the minor line at 5.5 at exactly
    // 0.5.
    const double fraction = shots == 1 ? 0.5 : (i - 1) / (shots - 1);
    return shotsAlongBottom ? plot.left() + fraction * plot.width() : plot.top() + fraction * plot.height();
  };
  // The fall axis: -250 ... 250 across the chart, a line every 50 and a firm one at 0.
  for (int value = -250; value <= 250; value += 50) {
    // -250 maps to 0, 0 to 0.5 and 250 to 1. Along the bottom the fall axis rises from
    // plot.bottom.
    const double fraction = (value + 250) / 500.0;
    // Pen width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
    painter.setPen(QPen(value == 0 ? cGridColour : cMinorGridColour, 0));
    if (shotsAlongBottom) {
      const double y = plot.bottom() - fraction * plot.height();
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    } else {
      const double x = plot.left() + fraction * plot.width();
      painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
  }
  // Minor lines halfway between shots, a line per shot and its number every second shot.
  painter.setFont(SheetFont(9));
  for (int i = 1; i <= shots; ++i) {
    if (i < shots) {
      painter.setPen(QPen(cMinorGridColour, 0, Qt::DotLine));
      const double half = shotPosition(i + 0.5);
      if (shotsAlongBottom)
        painter.drawLine(QPointF(half, plot.top()), QPointF(half, plot.bottom()));
      else
        painter.drawLine(QPointF(plot.left(), half), QPointF(plot.right(), half));
    }
    const double at = shotPosition(i);
    painter.setPen(QPen(cGridColour, 0));
    if (shotsAlongBottom)
      painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
    else
      painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
    // Numbers go on shots 1, 3, 5 and so on, to keep small text from crowding.
    if ((i - 1) % 2 == 0 && FShots > 0) {
      painter.setPen(cLineColour);
      const QString label = QString::number(i);
      if (shotsAlongBottom)
        painter.drawText(QRectF(at - 10, plot.bottom() + 1, 20, band - 2), Qt::AlignCenter, label);
      else
        painter.drawText(QRectF(area.left(), at - 6, band - 2, 12), Qt::AlignRight | Qt::AlignVCenter, label);
    }
  }
  painter.setPen(QPen(cLineColour, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  painter.restore();
}

void TPlotSheet::DrawDetails(QPainter &painter) const {
  painter.save();
  const QStringList &labels = DetailLabels();
  const QRectF box(DetailsRect);
  // Rows share the box height equally, one per label.
  const double rowHeight = box.height() / labels.size();
  const double labelWidth = 78;
  painter.fillRect(box, Qt::white);
  painter.setPen(QPen(cLineColour, 0));
  for (int row = 0; row < labels.size(); ++row) {
    const QRectF line(box.left(), box.top() + row * rowHeight, box.width(), rowHeight);
    // The last row, SCORE, has its label in bold.
    const bool score = row == labels.size() - 1;
    painter.setFont(SheetFont(cTextSize, score));
    painter.drawText(QRectF(line.left() + 4, line.top(), labelWidth - 6, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, labels[row]);
    painter.setFont(SheetFont(cTextSize));
    painter.drawText(QRectF(line.left() + labelWidth + 4, line.top(), line.width() - labelWidth - 8, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, DetailValue(row));
    // Separators go above every row but the first, whose top edge is the box border.
    if (row > 0)
      painter.drawLine(line.topLeft(), line.topRight());
  }
  painter.drawLine(QPointF(box.left() + labelWidth, box.top()), QPointF(box.left() + labelWidth, box.bottom()));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  painter.restore();
}

void TPlotSheet::DrawShotList(QPainter &painter) const {
  painter.save();
  const QRectF box(ShotListRect);
  const QStringList labels = ShotListLabels();
  // Rows of a comfortable writing height while they fit, closer together for long forms; a form
  // too long for the sheet fills it and the rest is left off.
  constexpr double comfortable = 22;
  constexpr double smallest = 9;
  // Example: a 440-unit box with 12 labels gives 440 / 13 = 33.8, held to 22; with 60 labels it
  // gives 7.2, raised to 9.
  const double rowHeight = std::clamp(box.height() / (labels.size() + 1), smallest, comfortable);
  // Continuing the example: 12 labels give min(12, 20 - 1) = 12 rows; 60 labels give min(60, 48 -
  // 1) = 47 rows, and the rest are left off.
  const int rows = std::min(int(labels.size()), int(box.height() / rowHeight) - 1);
  const double columns[] = {0, 46, 116, box.width()};
  const QStringList headers{QStringLiteral("No."), QStringLiteral("Score"), QStringLiteral("Call")};
  // The table ends after the header and the drawn rows; the box below it is left untouched.
  const double tableBottom = box.top() + (rows + 1) * rowHeight;
  painter.fillRect(QRectF(box.left(), box.top(), box.width(), tableBottom - box.top()), Qt::white);
  painter.fillRect(QRectF(box.left(), box.top(), box.width(), rowHeight), QColor(235, 235, 235));
  painter.setPen(QPen(cLineColour, 0));
  // Text shrinks with the rows: 22-unit rows keep size 11, 9-unit rows give 7, and body text never
  // goes below 6.
  const int textSize = std::min(cTextSize, int(rowHeight) - 2);
  painter.setFont(SheetFont(std::min(cHeaderSize, int(rowHeight) - 2), true));
  for (int c = 0; c < 3; ++c)
    painter.drawText(QRectF(box.left() + columns[c], box.top(), columns[c + 1] - columns[c], rowHeight),
                     Qt::AlignCenter, headers[c]);
  painter.setFont(SheetFont(std::max(6, textSize)));
  for (int row = 0; row < rows; ++row) {
    const double top = box.top() + (row + 1) * rowHeight;
    painter.drawText(QRectF(box.left(), top, columns[1], rowHeight), Qt::AlignCenter, labels[row]);
    painter.drawLine(QPointF(box.left(), top), QPointF(box.right(), top));
  }
  for (int c = 1; c < 3; ++c)
    painter.drawLine(QPointF(box.left() + columns[c], box.top()), QPointF(box.left() + columns[c], tableBottom));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(box.left(), box.top(), box.width(), tableBottom - box.top()));
  painter.restore();
}

// ---- Pages -------------------------------------------------------------------------------------

std::vector<QRect> GetPrintCells(int count, const QSize &pageSize, double dpiX, double dpiY, const QMarginsF &margins,
                                 double gap) {
  const int l = MillimetresToDots(margins.left(), dpiX);
  const int r = MillimetresToDots(margins.right(), dpiX);
  const int t = MillimetresToDots(margins.top(), dpiY);
  const int b = MillimetresToDots(margins.bottom(), dpiY);
  const int gx = MillimetresToDots(gap, dpiX);
  const int gy = MillimetresToDots(gap, dpiY);
  // Example for a 600 dpi A4 page (4960 × 7016) with 10 mm margins: each margin is 236 dots,
  // giving a 4488 × 6544 area.
  const int width = pageSize.width() - l - r;
  const int height = pageSize.height() - t - b;
  // Two rows (and for four, two columns) share the space less one gap, so that the gap between
  // sheets is the whole gap and the bottom margin is kept.
  const int h = (height - gy) / 2;
  // Continuing with a 5 mm gap (118 dots): h = (6544 - 118) / 2 = 3213 and w = (4488 - 118) / 2 =
  // 2185.
  const int w = (width - gx) / 2;
  switch (count) {
  case 2:
    return {QRect(l, t, width, h), QRect(l, t + h + gy, width, h)};
  case 4:
    return {QRect(l, t, w, h), QRect(l + w + gx, t, w, h), QRect(l, t + h + gy, w, h),
            QRect(l + w + gx, t + h + gy, w, h)};
  // Any count other than 2 or 4 gets one cell covering the whole printable area.
  default:
    return {QRect(l, t, width, height)};
  }
}

bool PlotSheetTurned(const std::vector<QRect> &cells) {
  // A cell taller than wide turns the sheet. All cells on a page have the first cell's shape, so
  // one decision covers them all.
  return !cells.empty() && cells.front().height() > cells.front().width();
}

std::vector<QRectF> DrawPlotSheetPage(QPainter &painter, const QSize &pageSize, double dpiX, double dpiY,
                                      const TPlotSheet &sheet, int perPage) {
  const std::vector<QRect> cells = GetPrintCells(perPage, pageSize, dpiX, dpiY, PlotSheetMargins, PlotSheetGap);
  const bool turned = PlotSheetTurned(cells);
  std::vector<QRectF> drawn;
  for (const QRect &cell : cells)
    drawn.push_back(sheet.Draw(painter, QRectF(cell), turned));
  return drawn;
}

void PrintPlotSheetPages(QPainter &painter, QPagedPaintDevice &device, const QSize &pageSize, const TPlotSheet &sheet,
                         int perPage, int pages) {
  for (int page = 0; page < pages; ++page) {
    // The device already has its first page open, so newPage is called only between pages.
    if (page > 0)
      device.newPage();
    DrawPlotSheetPage(painter, pageSize, device.logicalDpiX(), device.logicalDpiY(), sheet, perPage);
  }
}

void WritePlotSheetPdf(const QString &fileName, const TPlotSheet &sheet, int perPage, int pages) {
  WritePdfFile(
      fileName,
      [](QPdfWriter &writer) {
        writer.setTitle(QStringLiteral("Plot Sheets"));
        writer.setCreator(QStringLiteral("Vantoro: Rifle Shooting Database"));
        // At 600 dpi with zero page margins, the full rectangle is the whole A4 sheet, and
        // PlotSheetMargins in GetPrintCells are the only margins.
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
      },
      [&](QPainter &painter, QPdfWriter &writer) {
        const QSize page = writer.pageLayout().fullRectPixels(writer.resolution()).size();
        // At least one page is written, even when pages is zero or negative.
        PrintPlotSheetPages(painter, writer, page, sheet, perPage, std::max(1, pages));
      });
}
