/*
 * Implements the floating score panel and its value boxes. TScoreValueBox is a spin box that works
 * in tenths; the panel holds two of them, a display text box and a close button. Open sets the
 * fields while FFilling is true, so the setup itself emits no Changed, then places the panel
 * inside its parent and focuses the major value. While visible, user edits emit Changed. Close
 * hides the panel and emits Closed, triggered by the button or by focus moving to a widget outside
 * the panel, after which Score() reads the fields.
 */
#include "editors/uRangeScorePanel.h"

#include "foundation/uGlobal.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// ---- TScoreValueBox ---------------------------------------------------------------------------

TScoreValueBox::TScoreValueBox(QWidget *parent) : QDoubleSpinBox(parent) {
  // Ten is only the starting maximum; Open raises it for larger scores.
  setRange(0.0, 10.0);
  setDecimals(1);
  setSingleStep(0.1);
  setKeyboardTracking(true);
}

void TScoreValueBox::stepBy(int steps) {
  // Only a single step up from exactly 0 jumps to 1, so 0 becomes 1 and 1 becomes 1.1. Other steps
  // use the normal 0.1 step.
  if (steps == 1 && value() == 0.0) {
    setValue(1.0);
    return;
  }
  QDoubleSpinBox::stepBy(steps);
}

// The shown text comes from FloatToStrF in general format with three digits rather than from the
// decimals setting.
QString TScoreValueBox::textFromValue(double value) const { return FloatToStrF(value, ffGeneral, 3, 0); }

double TScoreValueBox::Tenths() const {
  // Empty text gives 0 rather than the value the box last held.
  if (cleanText().isEmpty())
    return 0.0;
  // The 1e-9 nudge keeps rounding error from losing a tenth. A product of 6.9999999 for 0.7 would
  // truncate to 6, but with the nudge it gives 7, which is 0.7.
  return std::trunc(value() * 10.0 + 1e-9) / 10.0;
}

// ---- TRangeScorePanel -------------------------------------------------------------------------

TRangeScorePanel::TRangeScorePanel(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnlScore"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);

  edtScoreDisplay = new QLineEdit;
  edtScoreDisplay->setObjectName(QStringLiteral("edtScoreDisplay"));
  edtScoreDisplay->setToolTip(QStringLiteral("The text shown for the score, such as V or X; the values when empty"));
  spnMajorVal = new TScoreValueBox;
  spnMajorVal->setObjectName(QStringLiteral("spnMajorVal"));
  spnMajorVal->setToolTip(QStringLiteral("The value the score adds to the total"));
  spnMinorVal = new TScoreValueBox;
  spnMinorVal->setObjectName(QStringLiteral("spnMinorVal"));
  spnMinorVal->setToolTip(QStringLiteral("The tie-break count, such as 1 for a centre hit"));
  btnScoreClose = new QToolButton;
  btnScoreClose->setObjectName(QStringLiteral("btnScoreClose"));
  btnScoreClose->setText(QStringLiteral("X"));
  btnScoreClose->setAutoRaise(true);
  btnScoreClose->setToolTip(QStringLiteral("Update & Close"));

  auto *layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 4, 6);
  auto *displayLabel = new QLabel(QStringLiteral("&Display   (optional):"));
  displayLabel->setBuddy(edtScoreDisplay);
  layout->addWidget(displayLabel, 0, 0);
  layout->addWidget(btnScoreClose, 0, 1, Qt::AlignRight);
  layout->addWidget(edtScoreDisplay, 1, 0, 1, 2);
  auto *majorLabel = new QLabel(QStringLiteral("&Major Val:"));
  majorLabel->setBuddy(spnMajorVal);
  layout->addWidget(majorLabel, 2, 0);
  layout->addWidget(spnMajorVal, 2, 1);
  auto *minorLabel = new QLabel(QStringLiteral("M&inor Val:"));
  minorLabel->setBuddy(spnMinorVal);
  layout->addWidget(minorLabel, 3, 0);
  layout->addWidget(spnMinorVal, 3, 1);

  // Values are connected through both valueChanged and textChanged, so one edit can emit Changed
  // more than once. The display box uses textEdited, which fires for user edits only.
  connect(edtScoreDisplay, &QLineEdit::textEdited, this, &TRangeScorePanel::FieldChanged);
  connect(spnMajorVal, &QDoubleSpinBox::valueChanged, this, &TRangeScorePanel::FieldChanged);
  connect(spnMinorVal, &QDoubleSpinBox::valueChanged, this, &TRangeScorePanel::FieldChanged);
  connect(spnMajorVal, &QDoubleSpinBox::textChanged, this, &TRangeScorePanel::FieldChanged);
  connect(spnMinorVal, &QDoubleSpinBox::textChanged, this, &TRangeScorePanel::FieldChanged);
  connect(btnScoreClose, &QToolButton::clicked, this, &TRangeScorePanel::Close);
  // The panel watches focus across the whole application, so moving focus anywhere outside it
  // closes it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FocusChanged(now); });
  hide();
}

void TRangeScorePanel::Open(const TRingScore &score, QPoint position) {
  FFilling = true;
  edtScoreDisplay->setText(score.Display());
  // Scores beyond ten (decimal scoring reaches 10.9) widen the boxes rather than being cut down
  // when the panel merely opens and closes.
  spnMajorVal->setMaximum(std::max(10.0, score.MajorVal()));
  spnMinorVal->setMaximum(std::max(10.0, score.MinorVal()));
  // The values are truncated to tenths the same way Tenths() does.
  spnMajorVal->setValue(std::trunc(score.MajorVal() * 10.0 + 1e-9) / 10.0);
  spnMinorVal->setValue(std::trunc(score.MinorVal() * 10.0 + 1e-9) / 10.0);
  FFilling = false;
  // The size is fixed before clamping. For example, with an owner 300 wide, a panel 120 wide and x
  // = 250, x becomes min(250, 180) = 180. A panel wider than its owner goes to 0.
  adjustSize();
  const QWidget *owner = parentWidget();
  position.setX(std::max(0, std::min(position.x(), owner->width() - width())));
  position.setY(std::max(0, std::min(position.y(), owner->height() - height())));
  move(position);
  show();
  raise();
  spnMajorVal->setFocus();
  spnMajorVal->selectAll();
}

void TRangeScorePanel::Close() {
  // This guard stops Closed from being emitted twice, for example by a focus change after the
  // button has already closed the panel.
  if (isHidden())
    return;
  hide();
  emit Closed();
}

TRingScore TRangeScorePanel::Score() const {
  return TRingScore(edtScoreDisplay->text(), spnMajorVal->Tenths(), spnMinorVal->Tenths());
}

void TRangeScorePanel::FieldChanged() {
  if (!FFilling && isVisible())
    emit Changed();
}

void TRangeScorePanel::FocusChanged(QWidget *now) {
  // A focus that goes nowhere (the window lost the activation) keeps the panel open.
  if (isVisible() && now && now != this && !isAncestorOf(now))
    Close();
}
