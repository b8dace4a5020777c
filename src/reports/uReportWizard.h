#pragma once

// What the save wizard and the print wizard share: the welcome page, the choice of items, how the
// record plot is joined with the graphs, the statistics to include, the page flow over those pages
// with its checks, the buttons and the question on closing. Each wizard adds its own pages from the
// fifth on and does its own work. The wizards see only the report (TRecordReport) they are given,
// never the window it came from; the work of writing or printing it runs on the task runner.

#include "foundation/uTaskRunner.h"
#include "reports/uRecordReport.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

class TReportWizard : public QDialog {
  Q_OBJECT
public:
  ~TReportWizard() override;

  // The record to report on; set before the wizard is shown.
  void SetReport(TRecordReport report) { FReport = std::move(report); }
  const TRecordReport &Report() const { return FReport; }
  // The choices of the first pages as they stand.
  TReportChoice Choice() const;

  int PageIndex() const;
  QString PageCaption() const;
  QPushButton *BackButton() const { return FBack; }
  QPushButton *NextButton() const { return FNext; }
  QPushButton *CancelButton() const { return FCancel; }
  QCheckBox *ItemBox(TReportItem item) const { return FItems[std::size_t(item)]; }
  QRadioButton *PlotButton(int index) const { return FPlot[std::size_t(index)]; }
  QCheckBox *StatisticBox(TStat stat) const { return FStatistics[std::size_t(stat)]; }

  void btnNextClick();
  void btnBackClick();

  // True while the writing or printing runs.
  bool Working() const { return FRunner->IsRunning(); }

protected:
  enum TWizardKind { wkSave, wkPrint };
  TReportWizard(TWizardKind kind, QWidget *parent);

  // Adds the next page with its caption; the caption heads the wizard while it is shown.
  QWidget *AddPage(const QString &caption);
  void GoTo(int index);
  // Told on every change of page, after the buttons are set.
  virtual void NotebookPageChanged();
  // "Next >" on a page of the wizard's own (from the fifth on).
  virtual void NextFromPage(int index) = 0;
  // The rows the current choice writes or prints.
  TReportRows Rows() const { return CalculateReportRows(Choice()); }
  bool OnLastPage() const;
  // "Save" or "Print": the word of the messages and captions.
  QString Verb() const;
  void ShowError(const QString &message);
  // Sets the three buttons as the page asks (used again after the work of a page).
  void SetButtons();
  // While true, closing does not ask.
  void SetClosing(bool closing) { FClosing = closing; }

  // How the work of a page ended.
  enum TWorkEnd { weDone, weStopped, weFailed };
  // Runs `job` on the task runner: it reports its progress (shown on `progress`) and returns
  // false when it stopped early on request. `ended` is told on the GUI thread once it is over,
  // with the error's text when it failed. Closing the wizard does nothing meanwhile.
  void StartWork(QProgressBar *progress, std::function<bool(TTaskContext &)> job,
                 std::function<void(TWorkEnd end, const QString &error)> ended);
  // Asks the running work to stop at its next step; it still ends through `ended`.
  void StopWork() { FRunner->RequestStop(); }
  // For the destructors of the wizards whose members the work uses: stops it and waits.
  void AbandonWork();

  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

  TRecordReport FReport;

private:
  void BuildWelcome();
  void BuildItems();
  void BuildPlot();
  void BuildStatistics();
  void ItemClicked();
  bool GraphChosen() const;
  void ArriveAtPlot();

  TWizardKind FKind;
  bool FClosing = false;
  QLabel *FCaption = nullptr;
  QStackedWidget *FPages = nullptr;
  QPushButton *FBack = nullptr;
  QPushButton *FNext = nullptr;
  QPushButton *FCancel = nullptr;
  std::array<QCheckBox *, riCount> FItems{};
  std::array<QRadioButton *, 4> FPlot{};
  QButtonGroup *FPlotGroup = nullptr;
  QRadioButton *FMinutes = nullptr;
  QRadioButton *FMillimetres = nullptr;
  QRadioButton *FInches = nullptr;
  std::array<QCheckBox *, StatCount> FStatistics{};
  // Declared after the report: it stops and waits for the work before the report goes.
  std::unique_ptr<TTaskRunner> FRunner;
  QProgressBar *FWorkProgress = nullptr;
  bool FWorkComplete = false;
  std::function<void(TWorkEnd, const QString &)> FWorkEnded;
};
