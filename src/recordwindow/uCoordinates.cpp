#include "recordwindow/uCoordinates.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCoordinatesDialog::TCoordinatesDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCoordBox"));
  setWindowTitle(QStringLiteral("Enter Coordinates"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setModal(false);
  auto *layout = new QVBoxLayout(this);
  auto *text = new QLabel(QStringLiteral("Place the replacement shot by \nclicking on the target as you \nwould a "
                                         "normal shot"),
                          this);
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &TCoordinatesDialog::reject);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCoordinatesDialog::reject() {
  hide();
  emit Cancelled();
}

void TCoordinatesDialog::closeEvent(QCloseEvent *event) {
  event->ignore();
  reject();
}
