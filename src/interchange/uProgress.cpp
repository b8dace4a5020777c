#include "interchange/uProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Progress. . ."));
  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("lblTitle"));
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("pbProgress"));
  FProgress->setRange(0, 100000);
  FProgress->setValue(0);
  FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  FCancel->setObjectName(QStringLiteral("btnCancel"));
  FCancel->setToolTip(QStringLiteral("Stop at the next step; nothing of the unfinished work is kept"));
  FCancel->hide();
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FTitle);
  layout->addWidget(FProgress);
  layout->addWidget(FCancel, 0, Qt::AlignRight);
  setMinimumWidth(420);
  connect(FCancel, &QPushButton::clicked, this, [this] {
    FCancel->setEnabled(false);
    FTitle->setText(QStringLiteral("Cancelling..."));
    emit CancelRequested();
  });
}

void TfrmProgress::SetTitle(const QString &text) { FTitle->setText(text); }

void TfrmProgress::SetCancelButton(bool visible) {
  if (FCancel->isVisibleTo(this) == visible)
    return;
  FCancel->setVisible(visible);
  FCancel->setEnabled(true);
  adjustSize();
}

void TfrmProgress::SetMaximum(int maximum) { FProgress->setMaximum(qMax(1, maximum)); }

void TfrmProgress::StepIt() { FProgress->setValue(qMin(FProgress->maximum(), FProgress->value() + 1)); }

void TfrmProgress::Reset() {
  FProgress->setValue(0);
  FCancel->setEnabled(true);
}

void TfrmProgress::reject() {
  // Escape does not close the window under a running task; it asks to stop where that is offered.
  if (FCancel->isVisible() && FCancel->isEnabled())
    FCancel->click();
}
