#pragma once

// "Restore from Backup": the database's backups with when and why each was made and how many records
// it holds, for the user to choose the one to bring back. The dialog only chooses; the database
// window closes the record windows, asks once more and restores.

#include "persistence/uDatabaseBackups.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class TShootSqlDatabase;

class TRestoreBackupDialog : public QDialog {
  Q_OBJECT
public:
  TRestoreBackupDialog(const std::vector<TDatabaseBackup> &backups, const QString &folder, QWidget *parent = nullptr);

  // Shows the backups of the database file; the chosen one, or none when the user cancels.
  static std::optional<TDatabaseBackup> Ask(QWidget *parent, const QString &databaseFile);

  // The backup of the selected row; none when no row is selected.
  std::optional<TDatabaseBackup> Chosen() const;
  QTableWidget *Table() const { return FTable; }

  // Why a backup was made, in words ("Before import", "Daily").
  static QString ReasonText(const QString &reason);
  // When, in the user's short date and time formats.
  static QString WhenText(const QDateTime &when);

private:
  std::vector<TDatabaseBackup> FBackups;
  QTableWidget *FTable = nullptr;
  QLabel *FWhy = nullptr;
  QPushButton *FRestore = nullptr;

  void SelectionChange();
};

// The start-up's daily backup. A copy that cannot be made does not keep the program from starting:
// the user is told why, and the next start tries again.
void BackUpDailyAtStartup(TShootSqlDatabase &database);
