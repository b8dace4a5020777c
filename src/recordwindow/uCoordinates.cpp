#include "recordwindow/uCoordinates.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCoordBox::TCoordBox(QWidget *parent) : QDialog(parent) {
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
  connect(cancel, &QPushButton::clicked, this, &TCoordBox::reject);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCoordBox::reject() {
  hide();
  emit Cancelled();
}

void TCoordBox::closeEvent(QCloseEvent *event) {
  event->ignore();
  reject();
}
