#pragma once

// The discipline dialog: switches whole shooting disciplines (range groups) on or off, which shows or
// hides all of their ranges. A discipline whose ranges were partly hidden opens mixed and may stay so,
// leaving each of its ranges as it is.

#include "editors/uDisciplines.h"

#include <QDialog>
#include <QHash>

#include <vector>

class QListWidget;
class QListWidgetItem;
class TShootSqlDatabase;

class TDisciplineSupportDialog : public QDialog {
  Q_OBJECT

public:
  // Reads the disciplines of the database (without one, the program's own). Database errors
  // propagate.
  explicit TDisciplineSupportDialog(QWidget *parent = nullptr, TShootSqlDatabase *database = nullptr);

  // Shows the dialog; true when the user confirmed it and the changes were saved, so that the caller
  // reloads its range lists. Errors of the database are shown here.
  static bool Execute(QWidget *parent, TShootSqlDatabase *database = nullptr);

  // Every entry checked.
  void SelectAll();
  TDisciplineState State(int row) const;
  void accept() override;

private:
  void SetState(int row, TDisciplineState state);
  void ItemClicked(QListWidgetItem *item);
  bool eventFilter(QObject *watched, QEvent *event) override;

  TShootSqlDatabase &FDatabase;
  std::vector<TShootDiscipline> FDisciplines;
  // Discipline name (empty for "[ungrouped]") to list row.
  QHash<QString, int> FIndex;
  QListWidget *lstDisciplines = nullptr;
};
