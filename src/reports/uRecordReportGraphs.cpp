// The record report's pictures: the target through the target painter, the elevation and wind
// graphs drawn as lines and text with the axes of the record window's graphs, and the record plot
// that joins them.

#include "reports/uRecordReport.h"

#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "painter/uTargetGraphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QSize ReportTargetSize(const TRecordReport &report) {
  const QSize view = report.Target.Size;
  const TShootRecord *record = report.Record;
  const TRange *range = record ? record->Range() : nullptr;
  if (!range || range->Width() <= 0 || range->Height() <= 0 || view.isEmpty())
    return view;
  // The view widened (or heightened) to the card's proportions: a record window taller than the
  // card is wide shows the card cut at both sides, the report shows all of it.
  const double aspect = double(range->Width()) / range->Height();
  if (view.width() < view.height() * aspect)
    return QSize(int(std::lround(view.height() * aspect)), view.height());
  return QSize(view.width(), int(std::lround(view.width() / aspect)));
}

QImage RenderReportTarget(const TRecordReport &report, TColor background, double scale) {
  const TReportTargetView &view = report.Target;
  const QSize whole = ReportTargetSize(report);
  const QSize size(std::max(1, int(std::lround(whole.width() * scale))),
                   std::max(1, int(std::lround(whole.height() * scale))));
  const TRange emptyRange;
  const TShootRecord *record = report.Record;
  const TRange &range = record && record->Range() ? *record->Range() : emptyRange;
  const TRawShots none;
  const auto painter = std::make_unique<TTargetPainter>(range, size, record ? record->Shots() : none);
  {
    const TUpdateScope batch(*painter);
    painter->SetPaintOptions(view.Options);
    painter->SetGridSetting(view.Grid);
    painter->SetMoAConvention(view.Convention);
    painter->SetBackgroundColour(background);
    // The whole card: a window zoomed into the group would cut the rings off at the picture's edges.
    painter->SetZoom(std::min(view.Zoom, 1.0));
    std::vector<TColor> colours = painter->ShotColours();
    for (TColor &colour : colours)
      colour = LegibleShotColour(colour, background);
    painter->SetShotColours(std::move(colours));
  }
  return painter->Image();
}

namespace {

double RelativeLuminance(const QColor &colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double ColourContrast(TColor a, TColor b) {
  const double la = RelativeLuminance(ColorToQColor(a));
  const double lb = RelativeLuminance(ColorToQColor(b));
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor LegibleShotColour(TColor colour, TColor background) {
  // A number reads when it stands out from the paper by 3.5 to 1 and, on a light paper, from the
  // black aiming mark by 3 to 1: a band of luminance that the amber and pale colours are darkened
  // into and the navy and dark green lightened into, keeping their hue.
  // (Aimed a little higher, so that rounding to whole channel values keeps it.)
  constexpr double Wanted = 3.6;
  const double paper = RelativeLuminance(ColorToQColor(background));
  const bool lightPaper = paper > 0.18;
  const double high = lightPaper ? (paper + 0.05) / Wanted - 0.05 : 1.0;
  const double low = lightPaper ? std::min(0.1, high) : Wanted * (paper + 0.05) - 0.05;
  const double own = RelativeLuminance(ColorToQColor(colour));
  if (own >= low && own <= high)
    return colour;
  QColor shown = ColorToQColor(colour).toHsl();
  for (int step = 0; step < 100; ++step) {
    const double luminance = RelativeLuminance(shown.toRgb());
    const double change = luminance > high ? -0.01 : luminance < low ? 0.01 : 0.0;
    if (change == 0.0)
      break;
    shown.setHslF(shown.hslHueF(), shown.hslSaturationF(), std::clamp(shown.lightnessF() + change, 0.0, 1.0));
  }
  const QColor rgb = shown.toRgb();
  return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

namespace {

// What one graph draws: the value axis along one side, the shots along the other.
struct TGraphAxes {
  bool Wind = false;
  double ValueMin = 0;
  double ValueMax = 0;
  int Shots = 1;
};

QFont GraphFont(double pixels, bool bold = false) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  font.setBold(bold);
  return font;
}

void DrawGraph(QPainter &painter, QRectF area, const TRecordReport &report, TColor background, const QString &title,
               bool wind) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(area);
  painter.fillRect(area, ColorToQColor(background));
  const QFont labelFont = GraphFont(10);
  const QFontMetricsF metrics(labelFont);
  if (!title.isEmpty()) {
    const QFont titleFont = GraphFont(13, true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const double height = QFontMetricsF(titleFont).height() + 6;
    painter.drawText(QRectF(area.left(), area.top(), area.width(), height), Qt::AlignCenter, title);
    area.setTop(area.top() + height);
  }
  if (!report.Record || area.width() < 20 || area.height() < 20) {
    painter.restore();
    return;
  }
  const TTargetGraphData data = ComputeTargetGraphs(*report.Record, report.Target.Zoom, report.Graphs.Corrected);
  TGraphAxes axes;
  axes.Wind = wind;
  axes.ValueMin = wind ? data.WindMin : data.ElevationMin;
  axes.ValueMax = wind ? data.WindMax : data.ElevationMax;
  axes.Shots = std::max(1, data.SequenceMax);
  if (!(axes.ValueMax > axes.ValueMin))
    axes.ValueMax = axes.ValueMin + 1;

  // The value labels of the window: as many as fit their room along the axis.
  const double valueLength = wind ? area.width() - 40 : area.height() - 30;
  const double step = AxisLabelStep(axes.ValueMax - axes.ValueMin, std::max(2, int(valueLength / (wind ? 34 : 22))));
  const std::vector<TAxisLabel> valueLabels = wind ? WindAxisLabels(axes.ValueMin, axes.ValueMax, step)
                                                   : ElevationAxisLabels(axes.ValueMin, axes.ValueMax, step);
  const int sequenceStep = axes.Shots < 11 ? 1 : 5;
  std::vector<int> sequenceLabels;
  for (int s = 0; s <= axes.Shots; s += sequenceStep)
    sequenceLabels.push_back(s);

  // Room for the labels on the left and at the bottom.
  double leftRoom = 0;
  if (wind) {
    leftRoom = metrics.horizontalAdvance(QString::number(axes.Shots));
  } else {
    for (const TAxisLabel &label : valueLabels)
      leftRoom = std::max(leftRoom, metrics.horizontalAdvance(label.Text));
  }
  const double margin = 4;
  const QRectF plot(area.left() + leftRoom + 2 * margin, area.top() + metrics.height() / 2 + margin,
                    std::max(1.0, area.width() - leftRoom - 3 * margin -
                                      (wind ? metrics.horizontalAdvance(QStringLiteral("00L")) / 2 : 0)),
                    std::max(1.0, area.height() - metrics.height() * 1.5 - 3 * margin));
  auto mapX = [&](double value, bool valueAxis) {
    const double min = valueAxis ? axes.ValueMin : 0.0;
    const double max = valueAxis ? axes.ValueMax : double(axes.Shots);
    return plot.left() + (value - min) / (max - min) * plot.width();
  };
  auto mapY = [&](double value, bool valueAxis) {
    if (valueAxis) // values rise upwards
      return plot.bottom() - (value - axes.ValueMin) / (axes.ValueMax - axes.ValueMin) * plot.height();
    // the first shot at the top
    return plot.top() + value / double(axes.Shots) * plot.height();
  };
  auto point = [&](const QPointF &p) {
    return wind ? QPointF(mapX(p.x(), true), mapY(p.y(), false)) : QPointF(mapX(p.x(), false), mapY(p.y(), true));
  };

  painter.fillRect(plot, Qt::white);
  // Grid lines at every label.
  QPen gridPen(QColor(215, 215, 215), 1);
  gridPen.setCosmetic(true);
  painter.setPen(gridPen);
  for (const TAxisLabel &label : valueLabels) {
    if (wind)
      painter.drawLine(QPointF(mapX(label.Value, true), plot.top()), QPointF(mapX(label.Value, true), plot.bottom()));
    else
      painter.drawLine(QPointF(plot.left(), mapY(label.Value, true)), QPointF(plot.right(), mapY(label.Value, true)));
  }
  for (int s : sequenceLabels) {
    if (wind)
      painter.drawLine(QPointF(plot.left(), mapY(s, false)), QPointF(plot.right(), mapY(s, false)));
    else
      painter.drawLine(QPointF(mapX(s, false), plot.top()), QPointF(mapX(s, false), plot.bottom()));
  }

  // The series, clipped to the plot.
  painter.save();
  painter.setClipRect(plot, Qt::IntersectClip);
  const TReportGraphView &view = report.Graphs;
  auto series = [&](const std::vector<QPointF> &points, TColor colour) {
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i == 0)
        path.moveTo(point(points[i]));
      else
        path.lineTo(point(points[i]));
    }
    painter.setPen(
        QPen(ColorToQColor(colour), std::max(1, view.LineWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  };
  if (view.FallOfShot)
    series(wind ? data.WindFall : data.ElevationFall, view.FallColour);
  if (view.Corrected)
    series(wind ? data.WindCorrected : data.ElevationCorrected, view.CorrectedColour);
  painter.restore();

  // The frame and the labels.
  QPen axisPen(QColor(96, 96, 96), 1);
  axisPen.setCosmetic(true);
  painter.setPen(axisPen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  painter.setFont(labelFont);
  painter.setPen(Qt::black);
  const double h = metrics.height();
  for (const TAxisLabel &label : valueLabels) {
    const double w = metrics.horizontalAdvance(label.Text);
    if (wind)
      painter.drawText(QRectF(mapX(label.Value, true) - w / 2 - 2, plot.bottom() + margin / 2, w + 4, h),
                       Qt::AlignCenter, label.Text);
    else
      painter.drawText(QRectF(area.left(), mapY(label.Value, true) - h / 2, leftRoom + margin, h),
                       Qt::AlignRight | Qt::AlignVCenter, label.Text);
  }
  for (int s : sequenceLabels) {
    const QString text = QString::number(s);
    const double w = metrics.horizontalAdvance(text);
    if (wind)
      painter.drawText(QRectF(area.left(), mapY(s, false) - h / 2, leftRoom + margin, h),
                       Qt::AlignRight | Qt::AlignVCenter, text);
    else
      painter.drawText(QRectF(mapX(s, false) - w / 2 - 2, plot.bottom() + margin / 2, w + 4, h), Qt::AlignCenter, text);
  }
  painter.restore();
}

} // namespace

void DrawElevationGraph(QPainter &painter, const QRectF &area, const TRecordReport &report, TColor background,
                        const QString &title) {
  DrawGraph(painter, area, report, background, title, false);
}

void DrawWindGraph(QPainter &painter, const QRectF &area, const TRecordReport &report, TColor background,
                   const QString &title) {
  DrawGraph(painter, area, report, background, title, true);
}

namespace {

// The caption line above the record plot, in picture pixels.
constexpr int CaptionHeight = 26;
constexpr double CaptionPixels = 15;

} // namespace

TRecordPlotLayout RecordPlotLayout(const TRecordReport &report, bool withElevation, bool withWind) {
  const QSize target = ReportTargetSize(report);
  const QSize elevation = report.Graphs.ElevationSize;
  const QSize wind = report.Graphs.WindSize;
  TRecordPlotLayout layout;
  if (withElevation && withWind) {
    // Elevation top left, the target to its right, the wind graph below the target, right-aligned.
    const int width = elevation.width() + std::max(target.width(), wind.width());
    layout.Size = QSize(width, std::max(target.height(), elevation.height()) + wind.height());
    layout.Elevation = QRect(QPoint(0, 0), elevation);
    layout.Target = QRect(QPoint(elevation.width(), 0), target);
    layout.Wind = QRect(QPoint(width - wind.width(), target.height()), wind);
  } else if (withElevation) {
    layout.Size = QSize(elevation.width() + target.width(), std::max(target.height(), elevation.height()));
    layout.Elevation = QRect(QPoint(0, 0), elevation);
    layout.Target = QRect(QPoint(elevation.width(), 0), target);
  } else if (withWind) {
    // The target at the top, right-aligned; the wind graph below it at the left.
    const int width = std::max(wind.width(), target.width());
    layout.Size = QSize(width, target.height() + wind.height());
    layout.Target = QRect(QPoint(width - target.width(), 0), target);
    layout.Wind = QRect(QPoint(0, target.height()), wind);
  } else {
    layout.Size = target;
    layout.Target = QRect(QPoint(0, 0), target);
  }
  // The caption line goes above everything, as wide as the picture.
  layout.Caption = QRect(0, 0, layout.Size.width(), CaptionHeight);
  layout.Size.setHeight(layout.Size.height() + CaptionHeight);
  for (QRect *part : {&layout.Target, &layout.Elevation, &layout.Wind})
    if (!part->isEmpty())
      part->translate(0, CaptionHeight);
  return layout;
}

void DrawRecordPlot(QPainter &painter, const TRecordReport &report, const TRecordPlotLayout &layout, TColor background,
                    double targetScale) {
  painter.save();
  painter.fillRect(QRect(QPoint(0, 0), layout.Size), ColorToQColor(background));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(layout.Target), RenderReportTarget(report, background, targetScale));
  if (!layout.Elevation.isEmpty())
    DrawElevationGraph(painter, QRectF(layout.Elevation), report, background);
  if (!layout.Wind.isEmpty())
    DrawWindGraph(painter, QRectF(layout.Wind), report, background);
  if (!layout.Caption.isEmpty()) {
    // The whole caption on one line: a long one is set smaller, and only cut when even that fails.
    const QString caption = ReportCaption(report);
    const QRectF box = QRectF(layout.Caption).adjusted(6, 0, -6, 0);
    QFont font = GraphFont(CaptionPixels, true);
    for (double pixels = CaptionPixels; pixels > 8 && QFontMetricsF(font).horizontalAdvance(caption) > box.width();
         pixels -= 1)
      font = GraphFont(pixels - 1, true);
    painter.setFont(font);
    painter.setPen(ColourContrast(0, background) >= 3.5 ? Qt::black : Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(caption, Qt::ElideMiddle, box.width()));
  }
  painter.restore();
}
