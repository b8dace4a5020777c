/*
 * Places the shots of many shoot records on one shared target and turns the result into pictures
 * and files. TScatterPlot keeps its own copy of the plot range and a target painter that draws
 * that copy. Plotting runs BeginPlot, then AddRecord once per record, then EndPlot, so the
 * painter's shot list is rebuilt inside one update and redrawn once. Each shot must pass
 * HasPlotPosition and IsShotShowable; ScatterPosition then converts its angle to whole millimetres
 * on the plot range, folded by windage when wind analysis is on. Render, Picture and
 * SavePlotPicture all start from the painter's image and add the wind labels.
 */
#include "reports/uPlotScatter.h"

#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "reports/uPictureFile.h"
#include "reports/uPlotSelection.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// Width and height of every generic card, in millimetres; rings stop at half of it, the card's
// edge.
constexpr int cGenericCardSize = 1000;

// RoundHalfEven takes the value to whole millimetres before the clamp.
int RoundToMillimetres(double value) {
  // Far outside any card; clamped so that a wild angle cannot overflow the pixel arithmetic.
  return int(std::clamp<std::int64_t>(RoundHalfEven(value), -10'000'000, 10'000'000));
}

} // namespace

std::unique_ptr<TRange> MakeGenericPlotRange(const QString &name, double distanceMm, TMoAMode convention) {
  auto range = std::make_unique<TRange>();
  range->SetName(name);
  range->SetDistance(distanceMm);
  range->SetMeasurement(QStringLiteral("METRES"));
  range->SetWidth(cGenericCardSize);
  range->SetHeight(cGenericCardSize);
  // A ring every half minute (whole millimetres) for as long as the rings fit on the card; the
  // outer third of the card is white with black lines, the middle black with white lines.
  const int step = GetMinuteGridWidth(*range, convention) / 2;
  // A zero or negative step would never advance the loop, so the range is returned with no rings.
  if (step <= 0)
    return range;
  // Example: with a step of 50, rings lie at radii 50, 100 … 500, ten in all; the bound is
  // inclusive, so the last ring touches the card's edge.
  for (int radius = step; radius <= cGenericCardSize / 2; radius += step) {
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(radius);
    // 1000 / 3 is 333 in integer arithmetic, so with a step of 50 every ring from radius 350
    // outwards is outer.
    const bool outer = radius > cGenericCardSize / 3;
    ring->SetRingColour(outer ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0));
    ring->SetBorderColour(outer ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255));
    // Count already includes the ring just added, so the two innermost rings score 10 and every
    // later ring scores 0.
    const bool centre = range->Rings().Count() <= 2;
    ring->Score() = TRingScore(centre ? QStringLiteral("10") : QStringLiteral("0"), centre ? 10 : 0, 0);
  }
  return range;
}

std::vector<std::unique_ptr<TRange>> MakeGenericPlotRanges(TMoAMode convention) {
  std::vector<std::unique_ptr<TRange>> ranges;
  // Distances are in millimetres, so 150000 is 150 m.
  ranges.push_back(MakeGenericPlotRange(GenericWideShotName, 150000, convention));
  ranges.push_back(MakeGenericPlotRange(GenericMediumName, 300000, convention));
  ranges.push_back(MakeGenericPlotRange(GenericCloseUpName, 600000, convention));
  return ranges;
}

bool HasPlotPosition(const TProcessedShot &shot) {
  // ScatterPosition converts through the distance and the minute width, so both must be positive;
  // AddRecord skips shots that fail this instead of placing them.
  return shot.Angle().Distance() > 0 && shot.Angle().MinuteWidth() > 0;
}

int FoldWindage(int x, double windage, bool upwindLeft) {
  if (windage == 0)
    return x;
  // Example: x = -12 with windage -1 is on the windage side and becomes 12, while x = 12 with
  // windage -1 becomes -12; upwindLeft then negates either result. An x of 0 stays 0.
  const bool sameSide = (x > 0 && windage > 0) || (x < 0 && windage < 0);
  int folded = sameSide ? std::abs(x) : -std::abs(x);
  if (upwindLeft)
    folded = -folded;
  return folded;
}

TPoint ScatterPosition(const TProcessedShot &shot, const TRange &plotRange, const TScatterOptions &options) {
  // Fall of shot uses the raw angle. The other mode uses the sight-adjusted angle's offset from
  // the mean. Both are scaled to the plot range's distance.
  const TRealPoint position = options.PositionType == pptFallOfShot
                                  ? shot.Angle().PositionAtRange(plotRange)
                                  : shot.AdjustedAngle().PositionFromMeanAtRange(plotRange);
  TPoint result{RoundToMillimetres(position.X), RoundToMillimetres(position.Y)};
  // The windage used for folding is the horizontal sight setting.
  if (options.WindAnalysis)
    result.X = FoldWindage(result.X, shot.Sights().X, options.UpwindLeft);
  return result;
}

// ---- TScatterPlot ------------------------------------------------------------------------------

TScatterPlot::TScatterPlot(const TRange &range, const QSize &size) : FRange(std::make_unique<TRange>()) {
  // The painter is built on the plot's own copy of the range, not on the caller's.
  FRange->AssignContents(range);
  FPainter = std::make_unique<TTargetPainter>(*FRange, size);
  FPainter->SetRange(FRange.get());
  // Applies the default options to the new painter, so its paint flags and grid match FOptions
  // from the start.
  SetOptions(FOptions);
}

TScatterPlot::~TScatterPlot() = default;

void TScatterPlot::SetPlotRange(const TRange &range) {
  // The painter keeps drawing the old copy until it is handed the new one.
  auto copy = std::make_unique<TRange>();
  copy->AssignContents(range);
  // The painter must be handed the new copy before the move, because the move destroys the old
  // copy that the painter was drawing.
  FPainter->SetRange(copy.get());
  FRange = std::move(copy);
}

void TScatterPlot::SetOptions(const TScatterOptions &options) {
  FOptions = options;
  // Target and shots are always painted; each enabled option adds one more layer.
  TTargetPaintOptions paint = TTargetPaintOptions(tpoTarget | tpoShots);
  if (options.Sighters)
    paint |= tpoSighters;
  if (options.Border)
    paint |= tpoBorder;
  if (options.CoverCircle)
    paint |= tpoCoverCircle;
  if (options.Crosshair)
    paint |= tpoCrosshair;
  if (options.Grid != pglNone)
    paint |= tpoGrid;
  // The scope batches the three setters, so the painter redraws once when the scope closes instead
  // of after each call.
  const TUpdateScope batch(*FPainter);
  FPainter->SetMoAConvention(options.MoAConvention);
  FPainter->SetPaintOptions(paint);
  // With pglNone the grid setting still becomes tgoMinute, but tpoGrid is not set, so no grid is
  // drawn.
  FPainter->SetGridSetting(options.Grid == pglHalfMinute ? tgoHalfMinute : tgoMinute);
}

bool TScatterPlot::IsShotShowable(const TRawShot &shot, int sequence) const {
  // Under wind analysis, shots with zero windage lie on neither side and can be hidden. The
  // selection is checked next; a null selection admits every shot.
  if (FOptions.WindAnalysis && FOptions.HideZeroWindage && shot.Sights().X == 0)
    return false;
  return !FSelection || FSelection->IsIncluded(shot, sequence);
}

void TScatterPlot::BeginPlot() {
  // The painter and its shot list enter update mode before the clear, so clearing and adding shots
  // cause no redraws in between. EndPlot closes both, in reverse order.
  FPainter->BeginUpdate();
  FPainter->Shots().BeginUpdate();
  FPainter->Shots().Clear();
  FRecordCount = 0;
}

void TScatterPlot::AddRecord(const TShootRecord &record) {
  // A record is counted even when none of its shots ends up plotted.
  ++FRecordCount;
  const TShotProcessor &shots = record.Shots();
  TRawShots &plotted = FPainter->Shots();
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots[i];
    // i is the shot's place on its card and counts every shot, including ones without a plot
    // position, so selection by sequence does not shift when shots are skipped.
    if (!HasPlotPosition(shot) || !IsShotShowable(shot, i))
      continue;
    TRawShot *copy = plotted.Add();
    copy->Assign(shot);
    // After Assign copies the shot, its position is overwritten with the scatter position in
    // millimetres on the plot range.
    copy->SetPosition(ScatterPosition(shot, *FRange, FOptions));
  }
}

void TScatterPlot::EndPlot() {
  FPainter->Shots().EndUpdate();
  FPainter->EndUpdate();
}

bool TScatterPlot::Plot(TProviderDetailsSql &records, const TTaskStep &step) {
  // The recordset is switched to the plot's convention before any record is loaded, so the
  // processed angles follow it.
  records.SetMoAConvention(FOptions.MoAConvention);
  BeginPlot();
  try {
    for (int i = 0; i < records.Count(); ++i) {
      // The callback receives the index and the total. Returning false cancels: the shots and
      // record count are emptied, the update is closed, and false reports an empty plot.
      if (step && !step(i, records.Count())) {
        FPainter->Shots().Clear();
        FRecordCount = 0;
        EndPlot();
        return false;
      }
      const std::shared_ptr<TProviderRecordItem> item = records.FullRecord(i);
      AddRecord(*item->Data());
      // Each full record is released straight after use, so only one is held at a time.
      records.ReleaseFullRecord(i);
    }
  } catch (...) {
    EndPlot();
    throw;
  }
  EndPlot();
  // A final call with index equal to count reports completion.
  if (step)
    step(records.Count(), records.Count());
  return true;
}

void TScatterPlot::Plot(const std::vector<TShootRecord *> &records) {
  BeginPlot();
  for (TShootRecord *record : records) {
    // This changes the caller's records: each processor is switched to the plot's convention
    // before its shots are read.
    record->Shots().SetMoAConvention(FOptions.MoAConvention);
    AddRecord(*record);
  }
  EndPlot();
}

int TScatterPlot::ShotCount() const {
  const TRawShots &shots = FPainter->Shots();
  // Sighters are added to the painter whatever the options; when they are hidden, only scored
  // shots are counted.
  return FOptions.Sighters ? shots.Count() : shots.ScoredShotCount();
}

QString TScatterPlot::StatusText() const {
  // Only exactly one record takes the singular; zero reads "0 records".
  if (FRecordCount == 1)
    return QStringLiteral("1 record, %1 shots").arg(ShotCount());
  return QStringLiteral("%1 records, %2 shots").arg(FRecordCount).arg(ShotCount());
}

void TScatterPlot::Render(QPainter &painter, const QRectF &target) const {
  // The painter's image is stretched to fill the target, then the labels are drawn over it at the
  // target's scale.
  painter.drawImage(target, FPainter->Image());
  DrawWindLabels(painter, target);
}

void TScatterPlot::Render(QPainter &painter) const {
  // Draws at the painter's own pixel size from the origin; the SVG output uses this.
  Render(painter, QRectF(QPointF(0, 0), QSizeF(FPainter->Dimensions())));
}

QImage TScatterPlot::Picture() const {
  // copy() gives a separate image, so the labels drawn on it never reach the painter's image.
  QImage image = FPainter->Image().copy();
  if (FOptions.WindAnalysis) {
    QPainter painter(&image);
    DrawWindLabels(painter, QRectF(image.rect()));
  }
  return image;
}

void TScatterPlot::DrawWindLabels(QPainter &painter, const QRectF &target) const {
  if (!FOptions.WindAnalysis || target.isEmpty())
    return;
  const QString upwind = QStringLiteral("Upwind");
  const QString downwind = QStringLiteral("Downwind");
  const QString &left = FOptions.UpwindLeft ? upwind : downwind;
  const QString &right = FOptions.UpwindLeft ? downwind : upwind;
  painter.save();
  QFont font(QStringLiteral("sans-serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  // Sized to the picture, so that a printed plot carries labels of the same proportion.
  font.setPixelSize(std::max(8, int(target.height() / 40)));
  painter.setFont(font);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  const QFontMetricsF metrics(font, painter.device());
  const qreal margin = font.pixelSize() / 2.0;
  // Above the crosshair, so that the labels never hide its line.
  const qreal baseline = target.center().y() - margin;
  const auto drawLabel = [&](const QString &text, qreal x) {
    // The box runs from the ascent above the baseline and is as wide as the text's advance.
    QRectF box(x, baseline - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
    // A translucent white backing keeps the red text readable over both white and black rings.
    painter.fillRect(box.adjusted(-3, -2, 3, 2), QColor(255, 255, 255, 160));
    painter.setPen(QColor(178, 34, 34));
    painter.drawText(QPointF(x, baseline), text);
  };
  drawLabel(left, target.left() + margin);
  // The right label ends one margin in from the right edge.
  drawLabel(right, target.right() - margin - metrics.horizontalAdvance(right));
  painter.restore();
}

// ---- Picture files -----------------------------------------------------------------------------

TPlotPictureFormat PlotPictureFormat(const QString &fileName) {
  // The suffix is the text after the last dot, lower-cased, so "Plot.JPEG" gives ppfJpeg and a
  // name without a dot gives ppfNone.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == u"bmp")
    return ppfBitmap;
  if (suffix == u"svg")
    return ppfSvg;
  if (suffix == u"jpg" || suffix == u"jpeg")
    return ppfJpeg;
  if (suffix == u"png")
    return ppfPng;
  if (suffix == u"pdf")
    return ppfPdf;
  return ppfNone;
}

bool SavePlotPicture(const TScatterPlot &plot, const QString &fileName) {
  const TPlotPictureFormat format = PlotPictureFormat(fileName);
  const QSize size = plot.Painter().Dimensions();
  switch (format) {
  case ppfNone:
    // Unknown extensions return before any file is touched.
    return false;
  case ppfBitmap:
    WriteImageFile(fileName, plot.Picture(), "BMP");
    break;
  case ppfJpeg:
    // JPEG has no alpha channel, so the picture is first converted to opaque RGB32 and then
    // written at PlotJpegQuality.
    WriteImageFile(fileName, plot.Picture().convertToFormat(QImage::Format_RGB32), "JPG", PlotJpegQuality);
    break;
  case ppfPng:
    WriteImageFile(fileName, plot.Picture(), "PNG");
    break;
  case ppfSvg:
    // The size in millimetres at the 96 dots per inch of CSS pixels, the view box in pixels.
    WriteSvgFile(
        fileName, size, QStringLiteral("Scatter Plot"), [&plot](QPainter &painter) { plot.Render(painter); }, 96);
    break;
  case ppfPdf:
    // A page of the picture's size at the screen's 96 dots per inch.
    WritePdfFile(
        fileName,
        [size](QPdfWriter &writer) {
          writer.setTitle(QStringLiteral("Scatter Plot"));
          writer.setResolution(96);
          // Points are 1/72 inch, so a 960 × 720 pixel picture becomes a 720 × 540 point page.
          // ExactMatch keeps QPageSize from snapping to a standard paper size.
          writer.setPageSize(QPageSize(QSizeF(size) / 96.0 * 72.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
          // Zero margins make the paint rectangle cover the whole page.
          writer.setPageMargins(QMarginsF());
        },
        [&plot](QPainter &painter, QPdfWriter &writer) {
          // At 96 dpi the paint rectangle has as many pixels as the picture, so the plot is drawn
          // at 1:1.
          plot.Render(painter, QRectF(writer.pageLayout().paintRectPixels(writer.resolution())));
        });
    break;
  }
  return true;
}
