/*
 * Lets the user tick shooters, forms and ranges in three sortable grids and writes the ticked
 * items to an export file in a background task. The check cell of each row keeps an index into a
 * status vector filled in provider order. ItemChanged keeps those vectors and the selection count
 * in step with the boxes, and ticking a shooter queries its records to force the forms and ranges
 * they use. StartExport hands the GUIDs of all non-excluded items to the exporter and starts it on
 * the task runner. The runner's messages drive the progress window until TaskFinished closes the
 * dialog or reports the error.
 */
#include "interchange/uExportDialog.h"

#include "foundation/uGlobal.h"
#include "foundation/uTaskRunner.h"
#include "interchange/uProgress.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Where a check cell keeps the index of its item in the grid's status list (rows may be sorted).
constexpr int StateIndexRole = Qt::UserRole + 1;
// A forced row's check cell: the program's dark red.
const QColor ForcedColour(0xC0, 0x00, 0x00);

} // namespace

TExportDialog::TExportDialog(TShootSqlDatabase &database, QWidget *parent)
    : QDialog(parent), FDatabase(database), FExporter(std::make_unique<TXMLExport>(database)),
      FRunner(std::make_unique<TTaskRunner>()) {
  setObjectName(QStringLiteral("Deployer"));
  setWindowTitle(QStringLiteral("Export Data"));
  SetHelpKeyword(this, HelpPageTopic(hpExport));
  FProgress = new TProgressDialog(this);
  FDatabase.Initialise();

  auto *heading = new QLabel(QStringLiteral("Export data for backup or to use on another computer: "), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto *hint = new QLabel(QStringLiteral("Select the Shooters, Forms and Ranges you wish to export"), this);

  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("tcExport"));
  auto *shooterPage = new QWidget;
  auto *shooterLayout = new QVBoxLayout(shooterPage);
  auto *note = new QLabel(
      QStringLiteral("The Ranges and Forms used by the selected Shooters will be automatically selected too"),
      shooterPage);
  note->setWordWrap(true);
  FShooters = NewGrid(QStringLiteral("sgShooters"), QStringLiteral("Shooter"));
  shooterLayout->addWidget(note);
  shooterLayout->addWidget(FShooters);
  FForms = NewGrid(QStringLiteral("sgForms"), QStringLiteral("Forms"));
  FRanges = NewGrid(QStringLiteral("sgRanges"), QStringLiteral("Ranges"));
  FTabs->addTab(shooterPage, QStringLiteral("Shooters"));
  FTabs->addTab(FForms, QStringLiteral("Forms"));
  FTabs->addTab(FRanges, QStringLiteral("Ranges"));

  auto *buttons = new QDialogButtonBox(this);
  FExport = buttons->addButton(QStringLiteral("Export..."), QDialogButtonBox::AcceptRole);
  FExport->setObjectName(QStringLiteral("btnExport"));
  FExport->setDefault(true);
  FExport->setEnabled(false);
  FExport->setToolTip(QStringLiteral("Write the checked items to an export file; check at least one item first"));
  QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("btnClose"));
  QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName(QStringLiteral("btnHelp"));
  connect(help, &QPushButton::clicked, this, [] { TAppManager::GetInstance().ShowHelpPage(hpExport); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(hint);
  auto *group = new QWidget(this);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  groupLayout->addWidget(FTabs);
  layout->addWidget(group, 1);
  layout->addWidget(buttons);
  resize(520, 460);

  // The pop-up menu of the grids.
  auto *selectAll = new QAction(QStringLiteral("Select All"), this);
  selectAll->setObjectName(QStringLiteral("pmiSelectAll"));
  // The same two actions serve all three grids. With WidgetWithChildrenShortcut, Ctrl+A fires only
  // while focus is inside one of them, and SelectAll always acts on the grid of the current tab.
  selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  auto *selectNone = new QAction(QStringLiteral("Select None"), this);
  selectNone->setObjectName(QStringLiteral("pmiSelectNone"));
  connect(selectAll, &QAction::triggered, this, [this] { SelectAll(true); });
  connect(selectNone, &QAction::triggered, this, [this] { SelectAll(false); });
  for (QTableWidget *grid : {FShooters, FForms, FRanges}) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(selectAll);
    grid->addAction(selectNone);
  }

  TProviderShooter &shooters = *FDatabase.Shooters();
  // Each lambda returns the name and GUID for provider index i. Fill stores that index on the
  // check cell, so it still finds the item after the rows are sorted.
  Fill(FShooters, FShooterStatus, shooters.Count(),
       [&shooters](int i) { return std::make_pair(shooters.Data(i)->Name(), shooters.Data(i)->Guid()); });
  TProviderRange &ranges = *FDatabase.Ranges();
  Fill(FRanges, FRangeStatus, ranges.Count(),
       [&ranges](int i) { return std::make_pair(ranges.Data(i)->Name(), ranges.Data(i)->Guid()); });
  TProviderForm &forms = *FDatabase.Forms();
  Fill(FForms, FFormStatus, forms.Count(),
       [&forms](int i) { return std::make_pair(forms.Data(i)->Name(), forms.Data(i)->Guid()); });
  FTabs->setCurrentIndex(0);

  connect(FExport, &QPushButton::clicked, this, &TExportDialog::StartExport);
  connect(close, &QPushButton::clicked, this, &TExportDialog::reject);
  // The exporter's task messages arrive here: a step advances the bar, a status retitles the
  // progress window and a maximum sets the bar's range. Any other number is ignored.
  connect(FRunner.get(), &TTaskRunner::Message, this, [this](int number, const QVariant &value) {
    if (number == TXMLExport::MsgStep)
      FProgress->StepIt();
    else if (number == TXMLExport::MsgStatus)
      FProgress->SetTitle(value.toString());
    else if (number == TXMLExport::MsgMaximum)
      FProgress->SetMaximum(value.toInt());
  });
  connect(FRunner.get(), &TTaskRunner::Finished, this, &TExportDialog::TaskFinished);
}

// A running export is waited for before the exporter and the runner are destroyed with the dialog.
TExportDialog::~TExportDialog() {
  if (FRunner->IsRunning())
    FRunner->WaitForFinished();
}

// Accepted comes only from accept in TaskFinished after a successful export. The Export button is
// wired to StartExport, not to accept.
bool TExportDialog::Execute(TShootSqlDatabase &database, QWidget *parent) {
  TExportDialog dialog(database, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Two columns: the name and a check cell. NoEditTriggers stops the names from being edited, but
// the boxes still toggle because checking uses the user-checkable flag, not editing.
QTableWidget *TExportDialog::NewGrid(const QString &objectName, const QString &header) {
  auto *grid = new QTableWidget(0, 2, this);
  grid->setObjectName(objectName);
  grid->setHorizontalHeaderLabels({header, QStringLiteral("Export")});
  grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(grid, &QTableWidget::itemChanged, this, &TExportDialog::ItemChanged);
  return grid;
}

void TExportDialog::Fill(QTableWidget *grid, std::vector<TItemState> &states, int count,
                         const std::function<std::pair<QString, QUuid>(int)> &item) {
  // FUpdating silences ItemChanged while the cells are created, so filling neither counts
  // selections nor runs shooter queries.
  FUpdating = true;
  states.assign(std::size_t(count), TItemState());
  grid->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    const auto [name, guid] = item(i);
    states[std::size_t(i)].Guid = guid;
    grid->setItem(i, 0, new QTableWidgetItem(name));
    auto *check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(Qt::Unchecked);
    check->setData(StateIndexRole, i);
    grid->setItem(i, 1, check);
  }
  // Sorting is switched on only after every row is set, because with it on each setItem could move
  // the row being filled. Once the rows are sorted, row numbers no longer match the vector, so the
  // code always goes through StateIndexRole.
  grid->setSortingEnabled(true);
  grid->sortByColumn(0, Qt::AscendingOrder);
  FUpdating = false;
}

// FSelCount counts the non-excluded items of all three grids, forced ones included. For example, a
// count of 1 with delta -1 reaches 0 and disables Export.
void TExportDialog::SetSelCount(int delta) {
  FSelCount += delta;
  FExport->setEnabled(FSelCount != 0);
}

// Changing the background and tooltip also emits itemChanged, so the only caller, ForceRows, sets
// FUpdating around this.
void TExportDialog::SetRowForced(QTableWidget *grid, int row, bool forced) {
  QTableWidgetItem *check = grid->item(row, 1);
  check->setBackground(forced ? QBrush(ForcedColour) : QBrush());
  check->setToolTip(forced ? QStringLiteral("Used by a selected shooter: exported with that shooter") : QString());
}

// itemChanged fires for any data change of a cell, not only for a toggled box. The comparisons
// with the stored status make the other changes, and repeats, do nothing.
void TExportDialog::ItemChanged(QTableWidgetItem *item) {
  if (FUpdating || item->column() != 1)
    return;
  QTableWidget *grid = item->tableWidget();
  const int index = item->data(StateIndexRole).toInt();
  const bool checked = item->checkState() == Qt::Checked;
  if (grid == FShooters) {
    TItemState &state = FShooterStatus[std::size_t(index)];
    if ((state.Status != isExcluded) == checked)
      return;
    state.Status = checked ? isIncluded : isExcluded;
    SetSelCount(checked ? 1 : -1);
    // The shooter's status is already stored when ShooterChecked runs. ForceRows, when it looks
    // for other included shooters still using an item, therefore no longer counts this one.
    ShooterChecked(index, checked);
    return;
  }
  std::vector<TItemState> &states = grid == FForms ? FFormStatus : FRangeStatus;
  TItemState &state = states[std::size_t(index)];
  if (state.Status == isIncludedForced) {
    // Held by a checked shooter: the box stays checked.
    FUpdating = true;
    // The flag keeps this restoring setCheckState from re-entering the method.
    item->setCheckState(Qt::Checked);
    FUpdating = false;
    return;
  }
  if ((state.Status != isExcluded) == checked)
    return;
  state.Status = checked ? isIncluded : isExcluded;
  SetSelCount(checked ? 1 : -1);
}

// Runs the same record query against the form grid and then the range grid, inside RunCommand.
void TExportDialog::ShooterChecked(int index, bool checked) {
  const QUuid shooter = FShooterStatus[std::size_t(index)].Guid;
  RunCommand(this, {}, [&] {
    ForceRows(FForms, FFormStatus, QStringLiteral("SELECT DISTINCT formGuid FROM %1 WHERE shooterGuid = ?"), shooter,
              checked);
    ForceRows(FRanges, FRangeStatus, QStringLiteral("SELECT DISTINCT rangeGuid FROM %1 WHERE shooterGuid = ?"), shooter,
              checked);
  });
}

// The %1 in sql becomes the records table. Checking forces every item the shooter's records use:
// it becomes isIncludedForced, checked and marked. Unchecking releases only items that no other
// included shooter uses: they turn isIncluded, stay checked and counted, and the user can now
// uncheck them. For example, with shooters A and B both using form F, unchecking A leaves F forced
// by B; unchecking B then releases F.
void TExportDialog::ForceRows(QTableWidget *grid, std::vector<TItemState> &states, const QString &sql,
                              const QUuid &shooter, bool checked) {
  TSqliteStatement query(FDatabase.Connection(), sql.arg(FDatabase.GetTableName(SqlTables::Records)));
  query.BindText(1, GuidToText(shooter));
  QSet<QUuid> used;
  while (query.Step())
    used.insert(TextToGuid(query.ColumnText(0)));
  // Another checked shooter may still hold the item.
  QSet<QUuid> stillHeld;
  // Only on release: one query for each other non-excluded shooter.
  if (!checked) {
    for (const TItemState &other : FShooterStatus) {
      if (other.Status == isExcluded)
        continue;
      TSqliteStatement again(FDatabase.Connection(), sql.arg(FDatabase.GetTableName(SqlTables::Records)));
      again.BindText(1, GuidToText(other.Guid));
      while (again.Step())
        stillHeld.insert(TextToGuid(again.ColumnText(0)));
    }
  }
  // The row loop changes check states and backgrounds, which without the flag would re-enter
  // ItemChanged.
  FUpdating = true;
  for (int row = 0; row < grid->rowCount(); ++row) {
    QTableWidgetItem *check = grid->item(row, 1);
    TItemState &state = states[std::size_t(check->data(StateIndexRole).toInt())];
    if (!used.contains(state.Guid) || stillHeld.contains(state.Guid))
      continue;
    if (checked) {
      // An item already forced by another shooter, or checked by the user, is already counted, so
      // only an excluded one adds to the count.
      if (state.Status == isExcluded)
        SetSelCount(1);
      state.Status = isIncludedForced;
      check->setCheckState(Qt::Checked);
      SetRowForced(grid, row, true);
    } else if (state.Status == isIncludedForced) {
      state.Status = isIncluded;
      SetRowForced(grid, row, false);
    }
  }
  FUpdating = false;
}

// Tab 0 is shooters, 1 is forms, and any other is ranges. Each toggled box goes through
// ItemChanged, so counting and forcing happen as for clicks. With Select None, forced form and
// range boxes are set back to checked there.
void TExportDialog::SelectAll(bool checked) {
  QTableWidget *grid = FTabs->currentIndex() == 0 ? FShooters : FTabs->currentIndex() == 1 ? FForms : FRanges;
  for (int row = 0; row < grid->rowCount(); ++row) {
    QTableWidgetItem *check = grid->item(row, 1);
    if ((check->checkState() == Qt::Checked) != checked)
      check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TExportDialog::StartExport() {
  if (FRunner->IsRunning() || FSelCount == 0)
    return;
  const QString file =
      TDialogs::SaveFile(this, QStringLiteral("Export Data"), QString(),
                         QStringLiteral("Vantoro Export (*.vtdbxml *.xml)"), QStringLiteral("vtdbxml"));
  if (file.isEmpty())
    return;
  // Walks the rows in their displayed order, so each list follows the grid's current sort. Forced
  // and user-checked items both go in.
  const auto chosen = [](QTableWidget *grid, const std::vector<TItemState> &states) {
    TShootSqlExportList list;
    for (int row = 0; row < grid->rowCount(); ++row) {
      const TItemState &state = states[std::size_t(grid->item(row, 1)->data(StateIndexRole).toInt())];
      if (state.Status != isExcluded)
        list.push_back(state.Guid);
    }
    return list;
  };
  FExporter->SetShootersList(chosen(FShooters, FShooterStatus));
  FExporter->SetRangesList(chosen(FRanges, FRangeStatus));
  FExporter->SetFormsList(chosen(FForms, FFormStatus));
  FExporter->SetRecordset(nullptr);
  FExporter->SetExportOptions(TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters, soFormatOutput});
  // When Start refuses, nothing is shown and the dialog stays as it was. Otherwise TaskFinished
  // undoes the disabled state and the busy cursor set below.
  if (!FExporter->Start(*FRunner, saFile, QStringConverter::Utf8, nullptr, file))
    return;
  FProgress->Reset();
  FProgress->SetTitle(QStringLiteral("Export Data Progress"));
  FProgress->SetCancelButton(false);
  FProgress->show();
  FProgress->raise();
  setEnabled(false);
  FProgress->setEnabled(true);
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

// Restores the cursor and the dialog on both outcomes. On failure the dialog stays open with its
// selection, so the user may retry. On success it is hidden before the message, and accept makes
// Execute return true.
void TExportDialog::TaskFinished(bool success, const QString &error) {
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  FProgress->hide();
  if (!success) {
    TDialogs::Error(this, QStringLiteral("Database Export"), QStringLiteral("The export did not complete"), error);
    return;
  }
  hide();
  TDialogs::Message(this, QStringLiteral("Database Export"), QStringLiteral("Database Export Successful"),
                    QStringLiteral("The selected data has been exported"), diInformation, dbOK);
  accept();
}

// Close and Escape both end here, and while a task runs they are ignored.
void TExportDialog::reject() {
  if (FRunner->IsRunning())
    return;
  QDialog::reject();
}
