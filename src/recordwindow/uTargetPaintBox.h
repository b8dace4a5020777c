#pragma once

// The paint box of the record window: shows the target painter's image and reports the mouse.

#include <QWidget>

class TTargetPainter;

class TTargetPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TTargetPaintBox(QWidget *parent = nullptr);

  // The painter whose image is shown (not owned); null shows the background.
  void SetPainter(const TTargetPainter *painter);

signals:
  void MouseMoved(const QPoint &pixel);
  void MouseReleased(const QPoint &pixel, Qt::MouseButton button);
  void Entered();
  void Left();
  void Resized();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  const TTargetPainter *FPainter = nullptr;
};
