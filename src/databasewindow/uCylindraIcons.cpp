/*
 * Draws each toolbar picture with antialiasing on a transparent 32×32 pixmap and wraps it in an
 * icon. There are three pictures: a sheet with five bulleted lines whose first bullet has its own
 * colour, a white disc with a black centre and two white rings, and a bordered card with a grey
 * circle and four red dots.
 */
#include "databasewindow/uCylindraIcons.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>

QIcon PaintedIcon(TToolPicture picture) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(60, 60, 60);
  // A value outside the three cases leaves the pixmap fully transparent.
  switch (picture) {
  case tpForm:
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(6.5, 3.5, 19, 25), 2, 2);
    // The lines are spaced 4 pixels apart, starting at y = 8.5, so the five bullets sit at 8.5,
    // 12.5, 16.5, 20.5 and 24.5.
    for (int line = 0; line < 5; ++line) {
      const double y = 8.5 + line * 4;
      painter.setBrush(line < 1 ? QColor(200, 120, 0) : QColor(0, 112, 192));
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QPointF(10.5, y), 1.5, 1.5);
      painter.setPen(QPen(ink, 1.2));
      painter.drawLine(QPointF(14, y), QPointF(22.5, y));
    }
    break;
  case tpRange:
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(16, 16), 14, 14);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(16, 16), 9, 9);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    painter.drawEllipse(QPointF(16, 16), 2, 2);
    break;
  case tpRecord:
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 2, 2);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.drawEllipse(QPointF(16, 16), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 0, 0));
    for (const QPointF &shot : {QPointF(14, 15), QPointF(18, 17), QPointF(16, 13), QPointF(13, 19)})
      painter.drawEllipse(shot, 1.8, 1.8);
    break;
  }
  // Painting is ended before the pixmap is handed to QIcon.
  painter.end();
  return QIcon(pixmap);
}
