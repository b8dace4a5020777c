#pragma once

// What the save wizard and the print wizard share: the welcome page, the choice of items, how the
// record plot is joined with the graphs, the statistics to include, the page flow over those pages
// with its checks, the buttons and the question on closing. Each wizard adds its own pages from the
// fifth on and does its own work. The record window hands itself over (SetTarget); the wizard
// takes the report (TRecordReport) from what the window shows.

#include "reports/uRecordReport.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class TTarget;

class TReportWizard : public QDialog {
  Q_OBJECT
public:
  ~TReportWizard() override;

  // The record window to report on; set before the wizard is shown.
  void SetTarget(TTarget *window);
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

  // The report as the window shows it: its grids, its painter and its graphs.
  static TRecordReport ReportFromWindow(TTarget &window);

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

  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

  TTarget *FTarget = nullptr;
  TRecordReport FReport;
  // Set while the work of a page runs: closing then does nothing.
  bool FBusy = false;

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
  std::array<QCheckBox *, StatCount> FStatistics{};
};
