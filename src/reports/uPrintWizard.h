#pragma once

// The print wizard: prints a record's plot, graphs, details, shot list and statistics,
// each on a page of its own, on a printer or into a PDF file, with copies, collation and the
// orientation and image-size rules the user picks.

#include "reports/uReportWizard.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPrinter;
class QProgressBar;

class TPrintWizard : public TReportWizard {
  Q_OBJECT
public:
  explicit TPrintWizard(QWidget *parent = nullptr);
  ~TPrintWizard() override;

  // Shows the wizard modally for the report.
  static void Execute(const TRecordReport &report, QWidget *parent);

  QComboBox *Printers() const { return FPrinters; }
  QLineEdit *CopiesEdit() const { return FCopies; }
  QCheckBox *CollateBox() const { return FCollate; }
  QRadioButton *StretchButton() const { return FStretch; }
  QRadioButton *OrientationButton(TPrintOrientation orientation) const {
    return FOrientation[std::size_t(orientation)];
  }
  QLabel *ItemLabel(TReportItem item) const { return FItemLabels[std::size_t(item)]; }
  QLabel *PrinterLabel() const { return FPrinterName; }
  QProgressBar *Progress() const { return FProgress; }
  QPrinter &Printer() { return *FPrinter; }
  // The list entry that prints into a PDF file, and the file chosen for it.
  static QString PdfEntry();
  QString PdfFile() const { return FPdfFile; }
  // The print choices as they stand.
  TPrintChoice PrintChoice() const;
  int Copies() const;

  void CalculateBoxes();
  // Prints every page on the task runner; stops at the next item after CancelPrinting, and then
  // nothing is printed (the printer's job is aborted, a PDF file is not written).
  void SaveData();
  void CancelPrinting();

protected:
  void NotebookPageChanged() override;
  void NextFromPage(int index) override;

private:
  void PrinterChosen();
  void Properties();
  bool PdfChosen() const;

  std::unique_ptr<QPrinter> FPrinter;
  QComboBox *FPrinters = nullptr;
  QRadioButton *FStretch = nullptr;
  std::array<QRadioButton *, 3> FOrientation{};
  QLineEdit *FCopies = nullptr;
  QCheckBox *FCollate = nullptr;
  std::array<QLabel *, riCount> FItemLabels{};
  QLabel *FPrinterName = nullptr;
  QProgressBar *FProgress = nullptr;
  QString FPdfFile;
};
