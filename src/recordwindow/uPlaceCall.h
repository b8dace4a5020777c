#pragma once

// The call dialog: the record's range drawn small; as the mouse moves over it the call for the
// point under the mouse shows at once, and a click on the picture takes that call.

#include "foundation/uGlobal.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class TRange;
class TTargetPainter;

// The picture of the range, keeping the range's width-to-height ratio, centred.
class TCallPicture : public QWidget {
  Q_OBJECT
public:
  TCallPicture(const TRange &range, QWidget *parent);
  ~TCallPicture() override;

  // The rectangle the range is drawn in.
  QRect PictureRect() const;
  // The point in millimetres under a widget pixel.
  TPoint ToMillimetres(const QPoint &pixel) const;

signals:
  void Moved(const QPoint &pixel);
  void Released(const QPoint &pixel);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  const TRange &FRange;
  std::unique_ptr<TTargetPainter> FPainter;
};

class TPlaceCallDialog : public QDialog {
  Q_OBJECT
public:
  TPlaceCallDialog(const TRange &range, QWidget *parent = nullptr);

  TCallPicture *Picture() const { return FPicture; }
  // The point last under the mouse, in millimetres; none before the mouse moved over the picture.
  const std::optional<TPoint> &CallPlacement() const { return FCallPlacement; }
  QString Call() const;

  // Shows the dialog modally with its bottom right corner at `bottomRight` (global): the call, or
  // none when the dialog was closed without a click on the picture.
  static std::optional<QString> Ask(QWidget *parent, const TRange &range, const QPoint &bottomRight);

  // Test hook: while one is set, Ask runs no modal loop; the hook gets the dialog, shown, and may
  // move the mouse over the picture and click it.
  using TTestHook = std::function<void(TPlaceCallDialog &box)>;
  static void SetTestHook(TTestHook hook);

private:
  const TRange &FRange;
  TCallPicture *FPicture;
  std::optional<TPoint> FCallPlacement;
};
