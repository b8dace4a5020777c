/*
 * Shows a target painter's image and turns the widget's mouse, key, enter, leave and resize events
 * into signals for the window. It keeps only a pointer to the painter, which it does not own, so
 * the owner detaches it with SetPainter(nullptr) before freeing the painter.
 */
#include "recordwindow/uTargetPaintBox.h"

#include "painter/uTargetPaint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TTargetPaintBox::TTargetPaintBox(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PaintBox"));
  setMouseTracking(true);
  // With an opaque paint event Qt draws no background first, so both branches of paintEvent fill
  // the whole damaged rectangle themselves.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

void TTargetPaintBox::SetPainter(const TTargetPainter *painter) {
  FPainter = painter;
  update();
}

void TTargetPaintBox::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  if (FPainter) {
    // Only the damaged rectangle is copied, from the same coordinates in the image.
    painter.drawImage(event->rect(), FPainter->Image(), event->rect());
    // A paint box larger than the image (while a resize is pending) shows the background around it.
    const QRect image(QPoint(0, 0), FPainter->Image().size());
    // For example, a 500x400 box over a 480x400 image fills the strip from x 480 to 499 with the
    // painter's background colour.
    if (!image.contains(event->rect()))
      painter.fillRect(QRegion(event->rect()).subtracted(image).boundingRect(),
                       ColorToQColor(FPainter->BackgroundColour()));
  } else {
    // With no painter the box shows the palette's button colour.
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
  }
}

void TTargetPaintBox::mouseMoveEvent(QMouseEvent *event) { emit MouseMoved(event->position().toPoint()); }

void TTargetPaintBox::mousePressEvent(QMouseEvent *event) {
  emit MousePressed(event->position().toPoint(), event->button(), event->modifiers());
}

void TTargetPaintBox::mouseReleaseEvent(QMouseEvent *event) {
  emit MouseReleased(event->position().toPoint(), event->button(), event->modifiers());
}

void TTargetPaintBox::keyPressEvent(QKeyEvent *event) {
  emit KeyPressed(event->key());
  // The key still goes to QWidget, so default key handling goes on after the signal.
  QWidget::keyPressEvent(event);
}

void TTargetPaintBox::enterEvent(QEnterEvent *) { emit Entered(); }

void TTargetPaintBox::leaveEvent(QEvent *) { emit Left(); }

void TTargetPaintBox::resizeEvent(QResizeEvent *) { emit Resized(); }
