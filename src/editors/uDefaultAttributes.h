#pragma once

// The default attributes dialog: the attribute names and values that the record editor applies to
// records, and whether to new records only or to edited records too. On OK the settings are written.

#include "editors/uDefaultTags.h"

#include <QDialog>

#include <vector>

class QRadioButton;
class QTableWidget;
class TShootSqlDatabase;

class TDefaultAttributesDialog : public QDialog {
  Q_OBJECT

public:
  // The database offers the completions (without one, the program's own).
  explicit TDefaultAttributesDialog(QWidget *parent = nullptr, TShootSqlDatabase *database = nullptr);

  // Shows the dialog; true when the user confirmed it and the settings were written, so that the
  // record editor applies the defaults again.
  static bool Execute(QWidget *parent, TShootSqlDatabase *database = nullptr);

  // The rows of the grid, the empty last one included.
  std::vector<TDefaultTagRow> Rows() const;
  // The completions for a cell being typed: names for the "Tag" column, the values of the row's
  // name for the "Value" column; none for fewer than two characters.
  QStringList Completions(int row, int column, const QString &typed) const;
  void accept() override;

private:
  void AddRow(const TDefaultTagRow &row);
  void CellLeft(int row);
  void CellChanged(int row, int column);
  void SortByColumn(int column);

  TShootSqlDatabase &FDatabase;
  QTableWidget *sgDefaultTags = nullptr;
  QRadioButton *rbNewOnly = nullptr;
  QRadioButton *rbNewAndEdited = nullptr;
  bool FSortAscending = true;
};
