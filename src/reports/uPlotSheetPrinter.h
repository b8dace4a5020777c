#pragma once

// The dialog "Print Plot Sheets": range, form, ring colours, sheets per page, copies and printer,
// then prints blank plot sheets (TPlotSheet, core) for the range and form.

#include "foundation/uGlobal.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPrinter;
class QTableWidget;
class TRange;
class TShootForm;
class TShootRecord;
class TShootSqlDatabase;

class TPlotSheetDialog : public QDialog {
  Q_OBJECT
public:
  TPlotSheetDialog(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TPlotSheetDialog() override;

  // Shows the dialog modally with the record's range and form chosen (the first form without a
  // record).
  static void Execute(TShootSqlDatabase &database, const TShootRecord *record, QWidget *parent = nullptr);

  // Chooses the record's range (filling the ring table from it) and form.
  void SetData(const TShootRecord &record);
  // The range as it will be printed: the chosen range with the table's colours.
  std::unique_ptr<TRange> PrintedRange() const;
  const TShootForm *ChosenForm() const;
  int SheetsPerPage() const;
  int Copies() const;
  // The printer the sheets go to; its settings follow the dialog's printer list and "Setup...".
  QPrinter &Printer() { return *FPrinter; }
  // The printer list: the installed printers and "Print to PDF file".
  QComboBox *Printers() const { return FPrinters; }

  // Prints the sheets and closes the dialog.
  void Print();

private:
  void ShowRange();
  void CellClicked(int row, int column);
  void CopiesEdited();
  const TRange *ChosenRange() const;

  TShootSqlDatabase &FDatabase;
  std::unique_ptr<QPrinter> FPrinter;
  QComboBox *FRanges;
  QComboBox *FForms;
  QTableWidget *FRings;
  QComboBox *FPerPage;
  QLineEdit *FCopies;
  QComboBox *FPrinters;
  QString FPdfFile;
};
