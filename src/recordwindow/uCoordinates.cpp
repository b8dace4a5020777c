/*
 * Builds the non-modal, always-on-top box used while a shot is being moved, and turns its user
 * actions into signals. Enter in the position field emits PositionTyped with the raw text. Cancel,
 * Escape and the title-bar close all go through reject, which hides the box and emits Cancelled.
 * The box never checks the text itself; the receiver answers through SetMessage.
 */
#include "recordwindow/uCoordinates.h"

#include "painter/uShotPosition.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCoordinatesDialog::TCoordinatesDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCoordBox"));
  setWindowTitle(QStringLiteral("Enter Coordinates"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // Non-modal so that clicks still reach the target behind the box.
  setModal(false);
  auto *layout = new QVBoxLayout(this);
  // Lines broken by hand: a wrapping label would leave the box's height unknown until shown, and
  // the window places the box by its size before that.
  auto *text = new QLabel(QStringLiteral("Place the shot anew by clicking on the target\nas you would a normal "
                                         "shot, or type its position\nand press Enter."),
                          this);
  layout->addWidget(text);
  auto *form = new QFormLayout();
  FPosition = new QLineEdit(this);
  FPosition->setObjectName(QStringLiteral("edtPosition"));
  FPosition->setPlaceholderText(QStringLiteral("12 -30 or 0.5R 1.25H"));
  FPosition->setToolTip(ShotPositionSyntax());
  FPosition->setStatusTip(QStringLiteral("Type where the shot struck and press Enter to move it there"));
  form->addRow(QStringLiteral("&Position:"), FPosition);
  layout->addLayout(form);
  FMessage = new QLabel(this);
  FMessage->setObjectName(QStringLiteral("lblMessage"));
  FMessage->setWordWrap(true);
  // Pinned to the width of the instruction text, so a long message wraps inside the box instead of
  // widening it; with the fixed-size constraint below, only the height grows.
  FMessage->setFixedWidth(text->sizeHint().width());
  FMessage->setStyleSheet(QStringLiteral("color: #b00000"));
  FMessage->hide();
  layout->addWidget(FMessage);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setToolTip(QStringLiteral("Leave the shot where it is"));
  // Keeps Cancel from becoming the dialog's default button, so Enter in the field does not also
  // press it.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &TCoordinatesDialog::reject);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(FPosition, &QLineEdit::returnPressed, this, [this] { emit PositionTyped(FPosition->text()); });
}

void TCoordinatesDialog::SetMessage(const QString &message) {
  FMessage->setText(message);
  FMessage->setVisible(!message.isEmpty());
}

QString TCoordinatesDialog::Message() const { return FMessage->text(); }

void TCoordinatesDialog::reject() {
  hide();
  emit Cancelled();
}

void TCoordinatesDialog::closeEvent(QCloseEvent *event) {
  // Ignoring the event keeps the dialog from closing by itself; reject hides it and emits
  // Cancelled instead.
  event->ignore();
  reject();
}
