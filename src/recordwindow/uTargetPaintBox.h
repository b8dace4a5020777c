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
  void MousePressed(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void MouseReleased(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // A key pressed while the target has the focus (Escape ends a drag).
  void KeyPressed(int key);
  void Entered();
  void Left();
  void Resized();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  const TTargetPainter *FPainter = nullptr;
};
