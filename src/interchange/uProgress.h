#pragma once

// TProgressDialog: the small window that shows a title and a progress bar while an import, an export
// or another long job runs, with a Cancel button when the task can be stopped.

#include "foundation/uTaskRunner.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// How a job run under the progress window ended.
struct TProgressOutcome {
  bool Complete = false; // the job ran to its end
  bool Stopped = false;  // it stopped early, asked to by Cancel
  QString Error;         // it failed: the error's text
};

class TProgressDialog : public QDialog {
  Q_OBJECT
public:
  explicit TProgressDialog(QWidget *owner);

  // Runs `job` on `runner` while the owner's progress window (made on first use, kept as its child)
  // shows `title` and the job's progress modally, with Cancel asking the job to stop. The job
  // returns false when it stopped early. Returns once the job has ended, the busy cursor gone.
  static TProgressOutcome Run(QWidget *owner, TTaskRunner &runner, const QString &title,
                              std::function<bool(TTaskContext &)> job);
  // How long Run's window stays transparent, in milliseconds.
  static constexpr int RevealDelay = 400;

  void SetTitle(const QString &text);
  // Shows or hides "&Cancel"; the window grows or shrinks with it.
  void SetCancelButton(bool visible);
  void SetMaximum(int maximum);
  void StepIt();
  // The bar at `done` of `total`.
  void SetProgress(int done, int total);
  void Reset();

signals:
  void CancelRequested();

protected:
  void reject() override;

private:
  QLabel *FTitle;
  QProgressBar *FProgress;
  QPushButton *FCancel;
};
