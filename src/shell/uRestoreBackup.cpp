/*
 * Builds the dialog that lists a database's backups for the user to pick one, and makes the
 * start-up daily backup. The constructor fills one table row per backup in the order given,
 * marking a backup whose record count is negative as damaged. SelectionChange keeps the Restore
 * button and the explaining label in step with the selected row, and Chosen maps that row back to
 * the stored backup. Ask builds the dialog from TDatabaseBackups, runs it modally and returns a
 * backup only when the dialog was accepted and the backup is not damaged; nothing is restored
 * here.
 */
#include "shell/uRestoreBackup.h"

#include "foundation/uErrors.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column order of the table; bcCount is the number of columns, and MinimumWidths is indexed by the
// three columns before bcFile.
enum TBackupColumn : int { bcWhen, bcReason, bcRecords, bcFile, bcCount };

constexpr int DialogWidth = 780;
constexpr int DialogHeight = 420;
constexpr int RowHeight = 22;
// The narrowest the columns before the file name get, so that an empty list reads well too.
constexpr int MinimumWidths[] = {150, 170, 70};

} // namespace

// Known reasons get their own wording; any other reason has its hyphens turned into spaces after
// "Before", so "bulk-import" reads "Before bulk import".
QString TRestoreBackupDialog::ReasonText(const QString &reason) {
  if (reason == BackupReasons::Daily)
    return QStringLiteral("Daily");
  if (reason == BackupReasons::Manual)
    return QStringLiteral("Backed up by hand");
  if (reason == BackupReasons::Merge)
    return QStringLiteral("Before merging shooters");
  if (reason == BackupReasons::Restore)
    return QStringLiteral("Before a restore");
  QString words = reason;
  words.replace(QLatin1Char('-'), QLatin1Char(' '));
  return QStringLiteral("Before ") + words;
}

// The default QLocale is used, so date and time follow the user's system formats.
QString TRestoreBackupDialog::WhenText(const QDateTime &when) {
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), QLocale::ShortFormat);
}

TRestoreBackupDialog::TRestoreBackupDialog(const std::vector<TDatabaseBackup> &backups, const QString &folder,
                                           QWidget *parent)
    : QDialog(parent), FBackups(backups) {
  setObjectName(QStringLiteral("frmRestoreBackup"));
  setWindowTitle(QStringLiteral("Restore from Backup"));
  SetHelpContext(this, hcDatabaseWindow);

  auto *intro = new QLabel(QStringLiteral(
      "Choose the backup to bring back. Everything in the database is replaced by what the backup holds. The "
      "database as it is now is backed up first, so a restore can be undone from this list."));
  intro->setObjectName(QStringLiteral("lblIntro"));
  intro->setWordWrap(true);

  // The table is sized from the backup count up front; a row's index is the index into FBackups,
  // which Chosen relies on.
  FTable = new QTableWidget(int(FBackups.size()), bcCount);
  FTable->setObjectName(QStringLiteral("sgBackups"));
  FTable->setHorizontalHeaderLabels(
      {QStringLiteral("Made"), QStringLiteral("Reason"), QStringLiteral("Records"), QStringLiteral("File")});
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setWordWrap(false);
  FTable->verticalHeader()->hide();
  FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FTable->verticalHeader()->setDefaultSectionSize(RowHeight);
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->horizontalHeader()->setHighlightSections(false);
  FTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FTable->setToolTip(QStringLiteral("The backups of this database, newest first"));
  for (int row = 0; row < int(FBackups.size()); ++row) {
    const TDatabaseBackup &backup = FBackups[std::size_t(row)];
    // A negative record count marks a backup that could not be read: its row is drawn in dark red
    // and shows "damaged" instead of a count.
    const bool damaged = backup.Records < 0;
    auto cell = [&](int column, const QString &text) {
      auto *item = new QTableWidgetItem(text);
      // Every cell's tooltip is the full path, while the File column shows only the file name.
      item->setToolTip(backup.FileName);
      if (damaged)
        item->setForeground(QColor(160, 0, 0));
      FTable->setItem(row, column, item);
      return item;
    };
    cell(bcWhen, WhenText(backup.When));
    cell(bcReason, ReasonText(backup.Reason));
    cell(bcRecords, damaged ? QStringLiteral("damaged") : QLocale().toString(backup.Records))
        ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell(bcFile, QFileInfo(backup.FileName).fileName());
  }
  // Columns are fitted to their contents, then the first three get 16 pixels of room and at least
  // their minimum: a 120-pixel fit becomes max(136, 150) = 150. The File column stretches into the
  // rest.
  FTable->resizeColumnsToContents();
  for (int column = bcWhen; column < bcFile; ++column)
    FTable->setColumnWidth(column, std::max(FTable->columnWidth(column) + 16, MinimumWidths[column]));

  FWhy = new QLabel;
  FWhy->setObjectName(QStringLiteral("lblWhy"));
  FWhy->setWordWrap(true);

  auto *where = new QLabel(QStringLiteral("Backups are kept in %1").arg(QDir::toNativeSeparators(folder)));
  where->setObjectName(QStringLiteral("lblFolder"));
  where->setWordWrap(true);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto *buttons = new QDialogButtonBox;
  FRestore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
  FRestore->setObjectName(QStringLiteral("btnRestore"));
  FRestore->setToolTip(QStringLiteral("Replace the database by the selected backup"));
  FRestore->setDefault(true);
  QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setToolTip(QStringLiteral("Close without restoring anything"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FTable, &QTableWidget::itemSelectionChanged, this, &TRestoreBackupDialog::SelectionChange);
  // Double-clicking a damaged row does nothing, as the Restore button stays disabled for it.
  connect(FTable, &QTableWidget::itemDoubleClicked, this, [this] {
    if (FRestore->isEnabled())
      accept();
  });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(FTable, 1);
  layout->addWidget(FWhy);
  layout->addWidget(where);
  layout->addWidget(buttons);
  resize(DialogWidth, DialogHeight);

  // With no backups the label explains the empty list, and SelectionChange keeps that text because
  // it clears the label only when backups exist; otherwise the first row is selected.
  if (FBackups.empty())
    FWhy->setText(QStringLiteral("There are no backups of this database yet."));
  else
    FTable->selectRow(0);
  // Called once directly, so the button and label are right for the starting state whether or not
  // a selection signal fired.
  SelectionChange();
}

std::optional<TDatabaseBackup> TRestoreBackupDialog::Chosen() const {
  const QList<QTableWidgetItem *> selected = FTable->selectedItems();
  if (selected.isEmpty())
    return std::nullopt;
  // With single row selection the first selected item's row is the selected row; the range check
  // refuses a row beyond the stored backups.
  const int row = selected.constFirst()->row();
  if (row < 0 || row >= int(FBackups.size()))
    return std::nullopt;
  return FBackups[std::size_t(row)];
}

void TRestoreBackupDialog::SelectionChange() {
  const std::optional<TDatabaseBackup> chosen = Chosen();
  const bool damaged = chosen && chosen->Records < 0;
  // Restore is enabled only for a selected backup that could be read.
  FRestore->setEnabled(chosen && !damaged);
  if (damaged)
    FWhy->setText(QStringLiteral("This backup cannot be read: it is damaged and cannot be restored."));
  else if (!FBackups.empty())
    FWhy->clear();
  // The label takes no room while it is empty.
  FWhy->setVisible(!FWhy->text().isEmpty());
}

std::optional<TDatabaseBackup> TRestoreBackupDialog::Ask(QWidget *parent, const QString &databaseFile) {
  TRestoreBackupDialog dialog(TDatabaseBackups::List(databaseFile), TDatabaseBackups::FolderOf(databaseFile), parent);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  const std::optional<TDatabaseBackup> chosen = dialog.Chosen();
  // Checked again so that the caller never receives a damaged backup, whichever way the dialog was
  // accepted.
  if (!chosen || chosen->Records < 0)
    return std::nullopt;
  return chosen;
}

void BackUpDailyAtStartup(TShootSqlDatabase &database) {
  // Only errors of this exception type are caught: the user is warned and start-up goes on.
  try {
    TDatabaseBackups::MakeDailyIfDue(database);
  } catch (const EVantoroError &error) {
    TDialogs::Message(nullptr, QStringLiteral("Daily Backup"), QStringLiteral("The daily backup could not be made"),
                      error.Message() + QStringLiteral("\n\nThe program starts without it and tries again at the "
                                                       "next start."),
                      diWarning, dbOK);
  }
}
