#pragma once

// The dialog "Select Shots" of the scatter plot: plot all shots, or only chosen shot numbers or
// chosen places in the firing sequence. The choices themselves live in TPlotShotSelection (core).

#include "reports/uPlotSelection.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TProviderDetailsSql;

class TPlotShotSelectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TPlotShotSelectDialog(QWidget *parent = nullptr);

  // The choices as last confirmed with OK.
  const TPlotShotSelection &Selection() const { return FSelection; }
  // The records being plotted: the list grows to their largest form. Not owned.
  void SetRecordset(const TProviderDetailsSql *records);
  const TProviderDetailsSql *Recordset() const { return FRecordset; }

  // Shows the dialog modally on the current choices; true when they were confirmed with OK.
  bool Execute();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void TypeChosen(int type);
  void FillList();
  void ToggleRow(int row);
  void SelectAll();
  void Confirm();
  void CopyChecks();

  TPlotShotSelection FSelection;
  // What the dialog shows while it is open; becomes FSelection on OK.
  TPlotShotSelection FWorking;
  const TProviderDetailsSql *FRecordset = nullptr;
  bool FIsSelecting = false;
  int FCurrentSelection = -1;
  bool FCalculated = false;
  QButtonGroup *FTypes;
  QListWidget *FList;
  QPushButton *FSelectAll;
};
