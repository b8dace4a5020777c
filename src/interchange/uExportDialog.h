#pragma once

// TExportDialog, "Export Data": the user checks shooters, forms and ranges; checking a shooter pulls in
// (and holds) the forms and ranges its records use; "Export..." writes an interchange document of
// the checked items and the chosen shooters' records in a background task.

#include "interchange/uXMLExport.h"

#include <QDialog>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class TProgressDialog;
class TShootSqlDatabase;
class TTaskRunner;

class TExportDialog : public QDialog {
  Q_OBJECT
public:
  enum TItemStatus : int { isExcluded, isIncluded, isIncludedForced };
  struct TItemState {
    TItemStatus Status = isExcluded;
    QUuid Guid;
  };

  TExportDialog(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TExportDialog() override;

  // Shows the dialog modally over `parent`; true when an export completed.
  static bool Execute(TShootSqlDatabase &database, QWidget *parent);

  int SelCount() const { return FSelCount; }
  const std::vector<TItemState> &ShooterStatus() const { return FShooterStatus; }
  const std::vector<TItemState> &FormStatus() const { return FFormStatus; }
  const std::vector<TItemState> &RangeStatus() const { return FRangeStatus; }
  TTaskRunner &Runner() const { return *FRunner; }

  // "Select All" and "Select None" on the grid of the current tab.
  void SelectAll(bool checked);

protected:
  void reject() override;

private:
  QTableWidget *NewGrid(const QString &objectName, const QString &header);
  void Fill(QTableWidget *grid, std::vector<TItemState> &states, int count,
            const std::function<std::pair<QString, QUuid>(int)> &item);
  void SetSelCount(int delta);
  void ItemChanged(QTableWidgetItem *item);
  void ShooterChecked(int index, bool checked);
  void ForceRows(QTableWidget *grid, std::vector<TItemState> &states, const QString &sql, const QUuid &shooter,
                 bool checked);
  void SetRowForced(QTableWidget *grid, int row, bool forced);
  void StartExport();
  void TaskFinished(bool success, const QString &error);

  TShootSqlDatabase &FDatabase;
  std::unique_ptr<TXMLExport> FExporter;
  std::unique_ptr<TTaskRunner> FRunner;
  TProgressDialog *FProgress;
  int FSelCount = 0;
  bool FUpdating = false;
  std::vector<TItemState> FShooterStatus;
  std::vector<TItemState> FFormStatus;
  std::vector<TItemState> FRangeStatus;

  QTabWidget *FTabs;
  QTableWidget *FShooters;
  QTableWidget *FForms;
  QTableWidget *FRanges;
  QPushButton *FExport;
};
