/*
 * Holds the progress window, and Run, which starts a job on a task runner and shows the window
 * modally until the runner's Finished signal closes it, then returns a TProgressOutcome. Each
 * owner keeps one window: Run finds it among the owner's direct children by the object name the
 * constructor sets, so that name must stay. The runner's Progress signal drives the bar, and
 * Cancel reaches the runner as CancelRequested, then RequestStop.
 */
#include "interchange/uProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TProgressDialog::TProgressDialog(QWidget *owner)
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
  // Disabling the button makes further clicks and Escape do nothing while the stop is pending;
  // Reset enables it again for the next run.
  connect(FCancel, &QPushButton::clicked, this, [this] {
    FCancel->setEnabled(false);
    FTitle->setText(QStringLiteral("Cancelling..."));
    emit CancelRequested();
  });
}

void TProgressDialog::SetTitle(const QString &text) { FTitle->setText(text); }

void TProgressDialog::SetCancelButton(bool visible) {
  // isVisibleTo compares with the requested state even while the window is hidden, so a repeated
  // call neither enables a disabled Cancel nor resizes the window.
  if (FCancel->isVisibleTo(this) == visible)
    return;
  FCancel->setVisible(visible);
  FCancel->setEnabled(true);
  adjustSize();
}

// At least 1, so a zero total leaves the range 0 to 1 instead of the busy look an empty range
// gives.
void TProgressDialog::SetMaximum(int maximum) { FProgress->setMaximum(qMax(1, maximum)); }

void TProgressDialog::StepIt() { FProgress->setValue(qMin(FProgress->maximum(), FProgress->value() + 1)); }

void TProgressDialog::Reset() {
  FProgress->setValue(0);
  FCancel->setEnabled(true);
}

// The base reject is not called, so the window never closes this way.
void TProgressDialog::reject() {
  // Escape does not close the window under a running task; it asks to stop where that is offered.
  if (FCancel->isVisible() && FCancel->isEnabled())
    FCancel->click();
}

void TProgressDialog::SetProgress(int done, int total) {
  SetMaximum(total);
  // SetProgress(7, 0) sets the maximum to 1 and the value to 1.
  FProgress->setValue(qBound(0, done, FProgress->maximum()));
}

TProgressOutcome TProgressDialog::Run(QWidget *owner, TTaskRunner &runner, const QString &title,
                                      std::function<bool(TTaskContext &)> job) {
  auto *window = owner->findChild<TProgressDialog *>(QStringLiteral("frmProgress"), Qt::FindDirectChildrenOnly);
  if (!window)
    window = new TProgressDialog(owner);
  window->Reset();
  window->SetProgress(0, 1);
  window->SetTitle(title);
  window->SetCancelButton(true);
  window->setWindowModality(Qt::ApplicationModal);

  TProgressOutcome outcome;
  // The connections last as long as this run.
  QObject scope;
  connect(&runner, &TTaskRunner::Progress, &scope, [window](int done, int total) { window->SetProgress(done, total); });
  connect(window, &TProgressDialog::CancelRequested, &scope, [&runner] { runner.RequestStop(); });
  // Stopped depends on the result callback having set Complete before Finished arrives.
  connect(&runner, &TTaskRunner::Finished, &scope, [window, &outcome](bool success, const QString &error) {
    if (!success)
      outcome.Error = error;
    else
      outcome.Stopped = !outcome.Complete;
    // Ends the exec() below.
    window->done(QDialog::Accepted);
  });
  if (!runner.StartWithResult<bool>(
          std::move(job), [&outcome](bool complete) { outcome.Complete = complete; }, title)) {
    // The window is never shown, and the connections go with scope.
    outcome.Error = QStringLiteral("Another task is still running.");
    return outcome;
  }
  // The window blocks the owner from the start, but is seen only when the job takes a while: a
  // short job does not flash it at every command.
  window->setWindowOpacity(0.0);
  QTimer reveal;
  reveal.setSingleShot(true);
  connect(&reveal, &QTimer::timeout, window, [window] { window->setWindowOpacity(1.0); });
  reveal.start(RevealDelay);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  window->exec();
  QApplication::restoreOverrideCursor();
  // exec() may end early (the window closed by the system): the job is waited for all the same.
  if (runner.IsRunning()) {
    runner.RequestStop();
    runner.WaitForFinished();
  }
  return outcome;
}
