/*
 * Draws a group of scored shots in the statistics' own space, centred on the group's smallest
 * covering circle. DrawCoverCirclePicture takes the group points from TRifleStatistics and the
 * circle from TCoveringCircle, derives one scale that maps values to pixels around the circle's
 * centre, then paints the axes, circle, shots and a caption in that order. The painter's state is
 * saved on entry and restored on both ways out.
 */
#include "reports/uCoverPicture.h"

#include "statistics/uCoveringCircle.h"
#include "statistics/uStatCalc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const QColor CircleColour(170, 20, 20);
const QColor ShotColour(20, 60, 150);
const QColor AxisColour(190, 190, 190);
} // namespace

void DrawCoverCirclePicture(QPainter &painter, const QRectF &area, const TRifleStatistics &statistics) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, Qt::white);

  const std::vector<TRealPoint> points = statistics.GroupPoints();
  const QFontMetricsF metrics(painter.font());
  // A strip 1.6 text lines high is kept under the plot for the caption and the plot is inset 8
  // pixels on each side; when what remains is under 10 pixels either way, the empty message is
  // shown instead of a picture.
  const double captionHeight = metrics.height() * 1.6;
  const QRectF plot = area.adjusted(8, 8, -8, -8 - captionHeight);
  if (points.empty() || plot.width() < 10 || plot.height() < 10) {
    painter.setPen(Qt::darkGray);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("No scored shots"));
    painter.restore();
    return;
  }

  const TCircle circle = TCoveringCircle::CalculateCoveringCircle(points);
  // A single shot (or all in one hole) has a circle of radius 0: show it at a small scale rather
  // than dividing by nothing.
  const double radius = std::max(circle.Radius, 1e-3);
  const double side = std::min(plot.width(), plot.height());
  // The circle's diameter fills 86% of the plot's shorter side: a 200 by 300 plot with radius 5
  // gives side 200 and scale 200 / 2 × 0.86 / 5 = 17.2 pixels per unit, so the circle is drawn 86
  // pixels in radius.
  const double scale = side / 2.0 * 0.86 / radius;
  const QPointF middle = plot.center();
  // Values have y growing upwards, the picture downwards.
  const auto toPixel = [&](double x, double y) {
    return QPointF(middle.x() + (x - circle.Center.X) * scale, middle.y() - (y - circle.Center.Y) * scale);
  };

  // The aiming mark's axes, where they cross the picture.
  painter.setPen(QPen(AxisColour, 1, Qt::DashLine));
  const QPointF origin = toPixel(0, 0);
  if (origin.x() >= plot.left() && origin.x() <= plot.right())
    painter.drawLine(QPointF(origin.x(), plot.top()), QPointF(origin.x(), plot.bottom()));
  if (origin.y() >= plot.top() && origin.y() <= plot.bottom())
    painter.drawLine(QPointF(plot.left(), origin.y()), QPointF(plot.right(), origin.y()));

  painter.setPen(QPen(CircleColour, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(middle, radius * scale, radius * scale);
  painter.drawLine(middle - QPointF(5, 0), middle + QPointF(5, 0));
  painter.drawLine(middle - QPointF(0, 5), middle + QPointF(0, 5));

  painter.setPen(Qt::NoPen);
  painter.setBrush(ShotColour);
  // Shot dots grow with the plot but stay between 2.5 and 5 pixels in radius: side 200 gives about
  // 3.3.
  const double dot = std::clamp(side / 60.0, 2.5, 5.0);
  for (const TRealPoint &point : points)
    painter.drawEllipse(toPixel(point.X, point.Y), dot, dot);

  const TStatOutput output = statistics.OutputType();
  const QString unit = OnTargetFace(output) ? u' ' + StatOutputUnit(output) : StatOutputUnit(output);
  // The caption uses the circle's own radius, not the floored one used for scaling, so a group in
  // one hole reads a diameter of 0.000.
  const QString caption = QStringLiteral("Diameter %1%2, %3 shots")
                              .arg(QString::number(2.0 * std::max(circle.Radius, 0.0), 'f', 3), unit)
                              .arg(points.size());
  painter.setPen(Qt::black);
  painter.drawText(QRectF(area.left(), area.bottom() - captionHeight, area.width(), captionHeight), Qt::AlignCenter,
                   caption);
  painter.restore();
}
