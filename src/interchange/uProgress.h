#pragma once

// TfrmProgress: the small window that shows a title and a progress bar while an import or an
// export runs, with a Cancel button when the task can be stopped.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgress(QWidget *owner);

  void SetTitle(const QString &text);
  // Shows or hides "&Cancel"; the window grows or shrinks with it.
  void SetCancelButton(bool visible);
  void SetMaximum(int maximum);
  void StepIt();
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
