/*
 * Shows a small drawn target in a tool window and lets the user pick a call by pointing.
 * TCallPicture draws its painter's image centred and reports mouse moves and releases as widget
 * pixels. TPlaceCallDialog converts each of these to millimetres, shows the call as a tooltip
 * while the mouse moves, and accepts on release. Ask places the box by its bottom-right corner and
 * returns the call text, or nothing.
 */
#include "recordwindow/uPlaceCall.h"

#include "model/uDataTypes.h"
#include "painter/uTargetPaint.h"
#include "painter/uTargetRules.h"
#include "shell/uDialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
TPlaceCallDialog::TTestHook &TestHook() {
  // Kept across calls; SetTestHook replaces it for every later Ask.
  static TPlaceCallDialog::TTestHook hook;
  return hook;
}
} // namespace

TCallPicture::TCallPicture(const TRange &range, QWidget *parent) : QWidget(parent), FRange(range) {
  setObjectName(QStringLiteral("pbCall"));
  // Tracking delivers moves without a button held, so the call follows the pointer.
  setMouseTracking(true);
  setMinimumSize(120, 120);
}

TCallPicture::~TCallPicture() = default;

QRect TCallPicture::PictureRect() const {
  // The range's ratio in the client area less 2 pixels in the limiting direction.
  const double ratio = FRange.Height() > 0 ? double(std::max(FRange.Width(), 1)) / FRange.Height() : 1.0;
  int w = width() - 2;
  int h = int(w / ratio);
  if (h > height() - 2) {
    h = height() - 2;
    w = int(h * ratio);
  }
  return QRect((width() - w) / 2, (height() - h) / 2, std::max(w, 1), std::max(h, 1));
}

TPoint TCallPicture::ToMillimetres(const QPoint &pixel) const {
  const QRect area = PictureRect();
  // Before the first resize there is no painter, and a default point is returned.
  if (!FPainter)
    return {};
  // Subtracting the picture's corner makes the point relative to the drawn image, which paintEvent
  // draws at that same corner.
  return FPainter->ScreenToRadialMillimetres(TPoint{pixel.x() - area.left(), pixel.y() - area.top()});
}

void TCallPicture::resizeEvent(QResizeEvent *) {
  const QRect area = PictureRect();
  // The painter needs a size, so it is made at the first resize and only resized after that.
  if (!FPainter) {
    FPainter = std::make_unique<TTargetPainter>(FRange, area.size());
    FPainter->SetPaintOptions(TTargetPaintOptions(tpoTarget | tpoCrosshair));
  } else {
    FPainter->SetDimensions(area.size());
  }
}

void TCallPicture::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (FPainter)
    painter.drawImage(PictureRect().topLeft(), FPainter->Image());
}

void TCallPicture::mouseMoveEvent(QMouseEvent *event) { emit Moved(event->position().toPoint()); }

void TCallPicture::mouseReleaseEvent(QMouseEvent *event) { emit Released(event->position().toPoint()); }

TPlaceCallDialog::TPlaceCallDialog(const TRange &range, QWidget *parent) : QDialog(parent), FRange(range) {
  setObjectName(QStringLiteral("TCallBox"));
  setWindowTitle(QStringLiteral("Call Placement"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPicture = new TCallPicture(range, this);
  layout->addWidget(FPicture);
  resize(220, 220);
  connect(FPicture, &TCallPicture::Moved, this, [this](const QPoint &pixel) {
    FCallPlacement = FPicture->ToMillimetres(pixel);
    // The call follows the mouse at once, without the usual tooltip pause.
    QToolTip::showText(FPicture->mapToGlobal(pixel), Call(), FPicture);
  });
  connect(FPicture, &TCallPicture::Released, this, [this](const QPoint &pixel) {
    // The call is where the button came up, also when no move was reported before it.
    FCallPlacement = FPicture->ToMillimetres(pixel);
    QToolTip::hideText();
    accept();
  });
}

QString TPlaceCallDialog::Call() const { return GetCallStr(FCallPlacement, FRange.Height()); }

std::optional<QString> TPlaceCallDialog::Ask(QWidget *parent, const TRange &range, const QPoint &bottomRight) {
  TPlaceCallDialog box(range, parent);
  // With the box at 220 by 220, a corner of (800, 600) puts its top-left at (580, 380).
  box.move(bottomRight - QPoint(box.width(), box.height()));
  const int result = TDialogs::Exec(box, TestHook() ? std::function<void()>([&box] { TestHook()(box); }) : nullptr);
  // Also clears a tooltip left behind when the box closes without a release.
  QToolTip::hideText();
  if (result != QDialog::Accepted || !box.FCallPlacement)
    return std::nullopt;
  return box.Call();
}

void TPlaceCallDialog::SetTestHook(TTestHook hook) { TestHook() = std::move(hook); }
