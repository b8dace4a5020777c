// The database window's File menu (backing up now, restoring a backup) and the backup that comes
// before each command that changes many records at once.

#include "databasewindow/uCylindra.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uRestoreBackup.h"

#include <QFileInfo>
#include <QMenuBar>
#include <QTreeWidget>

using namespace CylindraShared;

namespace {

// Holds the test hook for the restore dialog in a function-local static, so it exists on first
// use. While it is empty, RestoreFromBackup asks TRestoreBackupDialog instead.
TCylindra::TBackupChooser &BackupChooser() {
  static TCylindra::TBackupChooser chooser;
  return chooser;
}

const QString RestoreTitle = QStringLiteral("Restore from Backup");

} // namespace

// The menu lists the two backup commands, a separator, then Exit. Exit goes through
// QWidget::close, so it takes the same path as closing the window and reaches closeEvent.
void TCylindra::CreateFileMenu() {
  FFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FFileMenu->setObjectName(QStringLiteral("mmiFile"));
  FBackUpNow = NewAction(this, QStringLiteral("mmiBackUpNow"), QStringLiteral("&Back Up Now"));
  FBackUpNow->setToolTip(QStringLiteral("Copy the database into its backups folder now"));
  FBackUpNow->setStatusTip(FBackUpNow->toolTip());
  FRestoreBackup = NewAction(this, QStringLiteral("mmiRestoreBackup"), QStringLiteral("&Restore from Backup\u2026"));
  FRestoreBackup->setToolTip(
      QStringLiteral("Replace the database by one of its backups (the database as it is now is backed up first)"));
  FRestoreBackup->setStatusTip(FRestoreBackup->toolTip());
  FExit = NewAction(this, QStringLiteral("mmiExit"), QStringLiteral("E&xit"));
  FExit->setToolTip(QStringLiteral("Close the database window and end the program"));
  FExit->setStatusTip(FExit->toolTip());
  FFileMenu->addActions({FBackUpNow, FRestoreBackup});
  FFileMenu->addSeparator();
  FFileMenu->addAction(FExit);
  FFileMenu->setToolTipsVisible(true);
  connect(FBackUpNow, &QAction::triggered, this, &TCylindra::BackUpNow);
  connect(FRestoreBackup, &QAction::triggered, this, &TCylindra::RestoreFromBackup);
  connect(FExit, &QAction::triggered, this, &QWidget::close);
}

void TCylindra::SetBackupChooser(TBackupChooser chooser) { BackupChooser() = std::move(chooser); }

// When the backup throws, RunCommand shows this title and the "Nothing was changed" text. The
// caller learns from the result whether its bulk change may go on.
bool TCylindra::BackUpBefore(const QString &reason, const QString &title) {
  return RunCommand(this, {title, QStringLiteral("Nothing was changed: the database could not be backed up first.")},
                    [&] { TDatabaseBackups::Make(FSqlDatabase, reason); });
}

// Counts through a bound parameter on the key column of the kind. A step with no row counts as
// zero, and a database error gives -1, so callers can tell "none" from "cannot say".
int TCylindra::RecordsOfItem(TCatalogueKind kind, const QUuid &guid) const {
  try {
    TSqliteStatement count(FSqlDatabase.Connection(),
                           QStringLiteral("SELECT COUNT(*) FROM ") + FSqlDatabase.GetTableName(SqlTables::Records) +
                               QStringLiteral(" WHERE ") + CatalogueKeyColumn(kind) + QStringLiteral(" = ?"));
    count.BindText(1, GuidToText(guid));
    return count.Step() ? count.ColumnInt(0) : 0;
  } catch (const EVantoroError &) {
    return -1;
  }
}

void TCylindra::BackUpNow() {
  // Statistics are stopped and pending edits are committed first, so the copy holds the data as
  // the user sees it. A failed commit ends the command, and Guarded has already shown its error.
  CancelStatistics();
  if (!Guarded([this] { FSqlDatabase.Commit(); }))
    return;
  QString made;
  if (!RunCommand(
          this, {QStringLiteral("Back Up Now"), QStringLiteral("The database could not be backed up.")},
          [&] { made = TDatabaseBackups::Make(FSqlDatabase, BackupReasons::Manual); }, ccWait))
    return;
  // made is the full path of the new backup. The dialog names its file and its folder separately.
  TDialogs::Message(this, QStringLiteral("Back Up Now"), QStringLiteral("The database has been backed up"),
                    QStringLiteral("The backup is \"%1\" in the folder \"%2\".")
                        .arg(QFileInfo(made).fileName(), QFileInfo(made).absolutePath()),
                    diInformation, dbOK);
}

void TCylindra::RestoreFromBackup() {
  CancelStatistics();
  // Open records would show, and save on closing, cards of the database being replaced.
  if (!TryCloseAllTargets() || !Guarded([this] { FSqlDatabase.Commit(); }))
    return;
  // The hook, when set, takes the place of the dialog. Both get the database's file name so they
  // can list its backups. No value means the user cancelled, and then nothing has changed.
  const std::optional<TDatabaseBackup> chosen = BackupChooser()
                                                    ? BackupChooser()(this, FSqlDatabase.FileName())
                                                    : TRestoreBackupDialog::Ask(this, FSqlDatabase.FileName());
  if (!chosen)
    return;
  // Picks the singular or the plural: 1 gives "1 record" and 3 gives "3 records".
  const QString records =
      chosen->Records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(chosen->Records);
  // Only an explicit Yes goes on. Closing the dialog counts as No.
  if (TDialogs::Message(
          this, RestoreTitle,
          QStringLiteral("Replace the database by the backup of %1?").arg(TRestoreBackupDialog::WhenText(chosen->When)),
          QStringLiteral("The backup (%1) holds %2. Everything in the database is replaced by it.\n\n"
                         "The database as it is now is backed up first: to go back, restore that backup "
                         "from the same list.")
              .arg(TRestoreBackupDialog::ReasonText(chosen->Reason).toLower(), records),
          diWarning, dbYesNo) != drYes)
    return;

  // Restore returns the path of the backup it made of the current database before replacing it. A
  // failure's message is only kept here, so the tree is rebuilt and the hourglass popped before
  // any dialog can run.
  PushHourglass(Qt::WaitCursor);
  QString failure;
  QString before;
  try {
    before = TDatabaseBackups::Restore(FSqlDatabase, chosen->FileName);
  } catch (const EVantoroError &error) {
    failure = error.Message();
  }
  // The loaded forms, shooters and ranges were read again, whatever happened: the tree's nodes point
  // at the old ones until it is rebuilt, so nothing else may run before that.
  FVisibleRecordset.reset();
  LoadCategories();
  PopHourglass();
  // The error dialog comes only after the rebuild, so the tree already matches whatever the
  // database now holds.
  if (!failure.isEmpty()) {
    TDialogs::Error(this, RestoreTitle, QStringLiteral("The database was not restored."), failure);
    return;
  }
  // before names the safety copy, which the user can pick from the same list to undo the restore.
  TDialogs::Message(this, RestoreTitle, QStringLiteral("The database has been restored"),
                    QStringLiteral("It now holds what the backup of %1 held. The database as it was before is the "
                                   "backup \"%2\".")
                        .arg(TRestoreBackupDialog::WhenText(chosen->When), QFileInfo(before).fileName()),
                    diInformation, dbOK);
}
