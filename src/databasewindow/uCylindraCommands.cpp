// The database window's commands: its actions and menus, opening records, and what the toolbar
// offers for the focus.

#include "databasewindow/uCylindra.h"

#include "editors/uRecordEditor.h"
#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "interchange/uExportDialog.h"
#include "interchange/uImport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "reports/uGraphStats.h"
#include "shell/uAbout.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"

#include <QMenu>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace CylindraShared;

// Creates every action, parented to the window. CreateMenus places them and wires their handlers,
// so this must run first. The object names matter: the "With Selected" copies derive their names
// from them.
void TCylindra::CreateActions() {
  // Tree menu.
  FTreeEdit = NewAction(this, QStringLiteral("pmiTreeEdit"), QStringLiteral("&Edit..."));
  MakeDefault(FTreeEdit);
  FTreeClone = NewAction(this, QStringLiteral("pmiTreeClone"), QStringLiteral("C&lone"));
  FTreeCloneBulk = NewAction(this, QStringLiteral("pmiTreeCloneBulk"), QStringLiteral("Clone in &bulk..."));
  FTreeDelete = NewAction(this, QStringLiteral("pmiTreeDelete"), QStringLiteral("&Delete"));
  FTreeCut = NewAction(this, QStringLiteral("pmiTreeCut"), QStringLiteral("C&ut all Records"));
  FTreeCopy = NewAction(this, QStringLiteral("pmiTreeCopy"), QStringLiteral("&Copy all Records"));
  FTreePaste = NewAction(this, QStringLiteral("pmiTreePaste"), QStringLiteral("&Paste Records"));
  FTreeScatter = NewAction(this, QStringLiteral("pmiTreeScatter"), QStringLiteral("Shooter &Scatter Plot..."));

  // Grid menu.
  FGridOpen = NewAction(this, QStringLiteral("pmiGridOpen"), QStringLiteral("&Open"));
  MakeDefault(FGridOpen);
  // Passes the current row, but GridOpen goes on to load every selected row.
  connect(FGridOpen, &QAction::triggered, this, [this] { GridOpen(FGrid->currentIndex().row()); });
  FGridEdit = NewAction(this, QStringLiteral("pmiGridEdit"), QStringLiteral("&Edit..."));
  FGridDelete = NewAction(this, QStringLiteral("pmiGridDelete"), QStringLiteral("&Delete"));
  FGridCut = NewAction(this, QStringLiteral("pmiGridCut"), QStringLiteral("C&ut"));
  FGridCopy = NewAction(this, QStringLiteral("pmiGridCopy"), QStringLiteral("&Copy"));
  FGridPaste = NewAction(this, QStringLiteral("pmiGridPaste"), QStringLiteral("&Paste"));

  // "With All Visible".
  FPlotAll = NewAction(this, QStringLiteral("pmiPlotAll"), QStringLiteral("Plot all as Scatter Plot..."));
  FGraphStats = NewAction(this, QStringLiteral("pmiGraphStats"), QStringLiteral("View graphical statistics..."));
  FOutputFile = NewAction(this, QStringLiteral("pmiOutputFile"), QStringLiteral("Output as CSV or XML file..."));
  FOutputImages = NewAction(this, QStringLiteral("pmiOutputImages"), QStringLiteral("Output plots as images..."));

  // The statistics graph is not part of the program yet.
  FGraphStats->setEnabled(false);
  FGraphStats->setStatusTip(QStringLiteral("The statistics graph is not available yet"));

  // Window-wide keys: copy, cut, paste and delete of the focused tree or grid.
  FKeyCopy = NewAction(this, QStringLiteral("actCopy"), QStringLiteral("Copy"));
  FKeyCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  FKeyCut = NewAction(this, QStringLiteral("actCut"), QStringLiteral("Cut"));
  FKeyCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  FKeyPaste = NewAction(this, QStringLiteral("actPaste"), QStringLiteral("Paste"));
  FKeyPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  FKeyDelete = NewAction(this, QStringLiteral("actDelete"), QStringLiteral("Delete"));
  FKeyDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  // These actions sit in no menu, so adding them to the window is what makes their keys work.
  // WindowShortcut lets them fire from any widget in it.
  for (QAction *action : {FKeyCopy, FKeyCut, FKeyPaste, FKeyDelete}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }
  // Each key maps to the tree and grid action of the same command, and KeyCommand chooses between
  // them by focus.
  connect(FKeyCopy, &QAction::triggered, this, [this] { KeyCommand(FTreeCopy, FGridCopy); });
  connect(FKeyCut, &QAction::triggered, this, [this] { KeyCommand(FTreeCut, FGridCut); });
  connect(FKeyPaste, &QAction::triggered, this, [this] { KeyCommand(FTreePaste, FGridPaste); });
  connect(FKeyDelete, &QAction::triggered, this, [this] { KeyCommand(FTreeDelete, FGridDelete); });
  // The about box, from anywhere in the window.
  auto *about = NewAction(this, QStringLiteral("actAbout"), QStringLiteral("About"));
  about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
  about->setShortcutContext(Qt::WindowShortcut);
  connect(about, &QAction::triggered, this, [this] { TAboutDialog::Execute(this); });
  addAction(about);
}

void TCylindra::CreateMenus() {
  FTreeMenu = new QMenu(this);
  FTreeMenu->setObjectName(QStringLiteral("pmTree"));
  FTreeMenu->addActions({FTreeEdit, FTreeClone, FTreeCloneBulk, FTreeDelete});
  FTreeMenu->addSeparator();
  FTreeMenu->addActions({FTreeCut, FTreeCopy, FTreePaste});
  FTreeMenu->addSeparator();
  FTreeMenu->addAction(FTreeScatter);
  FTreeMenu->setDefaultAction(FTreeEdit);
  // Enabled states and labels are recomputed each time the menu opens.
  connect(FTreeMenu, &QMenu::aboutToShow, this, &TCylindra::PrepareTreeMenu);

  FGridMenu = new QMenu(this);
  FGridMenu->setObjectName(QStringLiteral("pmGrid"));
  FGridMenu->addActions({FGridOpen, FGridEdit, FGridDelete});
  FGridMenu->addSeparator();
  FGridMenu->addActions({FGridCut, FGridCopy, FGridPaste});
  FGridMenu->setDefaultAction(FGridOpen);
  // Shown from the context menu the handler is told so; otherwise it is the drop-down of "Edit ".
  connect(FGridMenu, &QMenu::aboutToShow, this, [this] { PrepareGridMenu(FGridMenuAsDropDown); });
  FGridMenuAsDropDown = true;

  // "Open": the grid menu's items once more for the selected rows, and the commands on every
  // visible record.
  FOpenMenu = new QMenu(this);
  FOpenMenu->setObjectName(QStringLiteral("pmOpen"));
  FWithSelected = FOpenMenu->addMenu(QStringLiteral("With Selected"));
  FWithSelected->setObjectName(QStringLiteral("pmiWithSelected"));
  // Copies the grid menu as it stands now, separators included. Each copy triggers its source
  // action, so both run the same handler.
  for (QAction *source : FGridMenu->actions()) {
    if (source->isSeparator()) {
      FWithSelected->addSeparator();
      continue;
    }
    // Example: pmiGridEdit becomes pmiGridEditSelected, the name the aboutToShow handler below
    // looks for.
    QAction *copy = NewAction(FWithSelected, source->objectName() + QStringLiteral("Selected"), source->text());
    copy->setFont(source->font());
    copy->setToolTip(source->toolTip());
    copy->setStatusTip(source->statusTip());
    copy->setEnabled(source->isEnabled());
    connect(copy, &QAction::triggered, source, &QAction::trigger);
    FWithSelected->addAction(copy);
    if (source == FGridOpen)
      FWithSelected->setDefaultAction(copy);
  }
  FWithAllVisible = FOpenMenu->addMenu(QStringLiteral("With All Visible"));
  FWithAllVisible->setObjectName(QStringLiteral("pmiWithAllVisible"));
  FWithAllVisible->addActions({FPlotAll, FGraphStats});
  FWithAllVisible->addSeparator();
  FWithAllVisible->addActions({FOutputFile, FOutputImages});
  connect(FOpenMenu, &QMenu::aboutToShow, this, [this] {
    // "With Selected" is enabled only while rows are selected. Only the Open and Edit copies
    // follow FOpen; the other copies keep the state they had when they were copied.
    FWithSelected->menuAction()->setEnabled(!FGrid->selectionModel()->selectedRows().isEmpty());
    for (QAction *copy : FWithSelected->actions())
      if (copy == FWithSelected->defaultAction() || copy->objectName() == QStringLiteral("pmiGridEditSelected"))
        copy->setEnabled(FOpen->isEnabled());
  });
  FOpen->setMenu(FOpenMenu);
  FEdit->setMenu(FGridMenu);

  // Import and export run modal dialogs over the window, which refreshes afterwards.
  FImport->setEnabled(true);
  FImport->setToolTip(QStringLiteral("Import data from an export file or another Vantoro database"));
  connect(FImport, &QToolButton::clicked, this, [this] {
    // Open records are closed and pending changes are committed before the modal dialog. If either
    // is refused or fails, the dialog is not shown.
    if (!TryCloseAllTargets() || !Guarded([this] { FSqlDatabase.Commit(); }))
      return;
    TImportDialog::Execute(FSqlDatabase, this);
    Refresh();
  });
  FExport->setEnabled(true);
  FExport->setToolTip(QStringLiteral("Export chosen shooters, forms and ranges for backup or another computer"));
  connect(FExport, &QToolButton::clicked, this, [this] {
    if (!TryCloseAllTargets() || !Guarded([this] { FSqlDatabase.Commit(); }))
      return;
    TExportDialog::Execute(FSqlDatabase, this);
    Refresh();
  });
  // The connectors run after every action and menu above exists, because they connect and retitle
  // them.
  ConnectRecordCommands();
  ConnectCatalogueCommands();
  ConnectClipboardCommands();
  ConnectOutputCommands();
  CreateFileMenu();
}

// Returns true at once when no records are open. Otherwise it closes them all only on OK; callers
// abandon their command on false.
bool TCylindra::TryCloseAllTargets() {
  TAppManager &manager = TAppManager::GetInstance();
  if (!manager.IsTargets())
    return true;
  if (TDialogs::Message(this, QStringLiteral("Warning"), QStringLiteral("You currently have records open"),
                        QStringLiteral("These must be closed in order to continue. Press OK to close the open records"),
                        diWarning, dbOKCancel) != drOK)
    return false;
  manager.CloseAllTargets();
  return true;
}

void TCylindra::KeyCommand(QAction *treeAction, QAction *gridAction) {
  QWidget *focus = focusWidget();
  if (focus == FTree) {
    // The tree menu is prepared first, so the action's enabled state matches the current node.
    PrepareTreeMenu();
    // Only item nodes take the keys, except paste, which is also passed through for other nodes;
    // ClipboardPaste then accepts "All" and rejects the rest.
    if (NodeLevel(SelectedNode()) != 2 && treeAction != FTreePaste)
      return;
    if (treeAction->isEnabled())
      treeAction->trigger();
  } else if (focus == FGrid) {
    // With the grid focused the keys act only on a record list.
    if (FViewMode != cvmDatabase)
      return;
    // true matches the Edit drop-down's preparation. Focus on any widget other than the tree or
    // grid makes the keys do nothing.
    PrepareGridMenu(true);
    if (gridAction->isEnabled())
      gridAction->trigger();
  }
}

// ---- Records ------------------------------------------------------------------------------------

void TCylindra::ConnectRecordCommands() {
  FRecord->setEnabled(true);
  FRecord->setToolTip(QStringLiteral("Create a new record and open it"));
  connect(FRecord, &QToolButton::clicked, this, &TCylindra::NewRecord);
  connect(FGridEdit, &QAction::triggered, this, [this] { EditRecord(FGrid->currentIndex().row()); });
  // The statistics graph over the records on the screen, in a window of its own.
  FGraphStats->setEnabled(true);
  connect(FGraphStats, &QAction::triggered, this, [this] {
    // The grapher is created without a parent and shown as a separate window.
    auto *grapher = new TGrapher(FSqlDatabase);
    grapher->SetData(ActiveRecordsetCondition());
    grapher->show();
  });
  // Enter opens the selected records, as a double click does.
  for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    // WidgetShortcut limits Enter to when the grid itself has focus.
    auto *shortcut = new QShortcut(key, FGrid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { GridOpen(FGrid->currentIndex().row()); });
  }
}

void TCylindra::NewRecord() {
  RunCommand(this, {QStringLiteral("New Record"), QStringLiteral("The record could not be created.")}, [&] {
    std::unique_ptr<TProviderDetailsSql> recordset = FSqlDatabase.DetailsInterface().NewRecordset();
    QString guid;
    // Row -1 opens the editor on a new record, with the tree selection's keys passed in.
    // Cancelling commits nothing.
    if (!TRecordEditorDialog::Execute(this, *recordset, -1, nullptr, &guid, SelectedNodeKeys()))
      return;
    FSqlDatabase.DetailsInterface().CommitRecordset(*recordset);
    Refresh();
    // When targets can be loaded, the new record is opened by its guid and this window hides.
    if (TAppManager::GetInstance().CanLoadTargets()) {
      TAppManager::GetInstance().LoadTarget(TextToGuid(guid));
      hide();
    }
  });
}

void TCylindra::EditRecord(int row) {
  // The row must lie inside the proxy before it is mapped to the record model.
  if (FViewMode != cvmDatabase || row < 0 || row >= FProxy->rowCount())
    return;
  const int source = SourceRow(row);
  if (source < 0 || FProxy->sourceModel() != FRecordModel)
    return;
  RunCommand(this, {QStringLiteral("Edit Record"), QStringLiteral("The record could not be saved.")}, [&] {
    std::unique_ptr<TProviderDetailsSql> recordset = FSqlDatabase.DetailsInterface().GetRecordset(
        TSqlWhere::Equals(QStringLiteral("guid"), FRecordModel->GuidText(source)));
    // A record that no longer matches its guid leaves the command silently.
    if (recordset->Count() == 0)
      return;
    if (!TRecordEditorDialog::Execute(this, *recordset, 0))
      return;
    FSqlDatabase.DetailsInterface().CommitRecordset(*recordset);
    Refresh();
  });
}

void TCylindra::PrepareTreeMenu() {
  const QTreeWidgetItem *node = SelectedNode();
  const bool shooter = node && node->parent() == FNodeShooter;
  // Reads "Rename" for a shooter and for any top-level node. Only item nodes, at level 2, get the
  // item commands enabled.
  FTreeEdit->setText(shooter || (node && !node->parent()) ? QStringLiteral("R&ename...") : QStringLiteral("&Edit..."));
  FTreeScatter->setVisible(shooter);
  const bool isItem = NodeLevel(node) == 2;
  FTreeEdit->setEnabled(isItem);
  FTreeClone->setEnabled(isItem);
  FTreeCloneBulk->setEnabled(isItem);
  FTreeDelete->setEnabled(isItem);
  // Cut and copy take the records listed for the node.
  FTreeCut->setEnabled(FViewMode == cvmDatabase);
  FTreeCopy->setEnabled(FViewMode == cvmDatabase);
  FTreePaste->setEnabled(ClipboardHasOurData());
  FTreeScatter->setEnabled(shooter);
}

// Right-clicking first makes the node under the cursor current, so the commands act on it. Only
// item nodes get the menu.
void TCylindra::TreeContextMenu(const QPoint &position) {
  QTreeWidgetItem *node = FTree->itemAt(position);
  if (!node)
    return;
  if (SelectedNode() != node)
    FTree->setCurrentItem(node);
  // Only the items themselves have commands.
  if (NodeLevel(node) != 2)
    return;
  FTreeMenu->exec(FTree->viewport()->mapToGlobal(position));
}

void TCylindra::LoadRecords() {
  // With no selection, the first row is opened. Afterwards the tree returns to Categories and the
  // window hides, even if loading failed.
  QList<int> rows = SelectedViewRows();
  if (rows.isEmpty() && FProxy->rowCount() > 0)
    rows.append(0);
  Guarded([&] {
    for (int row : rows) {
      const int source = SourceRow(row);
      if (source < 0 || FProxy->sourceModel() != FRecordModel)
        continue;
      const QUuid guid = TextToGuid(FRecordModel->GuidText(source));
      if (!guid.isNull())
        TAppManager::GetInstance().LoadTarget(guid);
    }
    FTree->setCurrentItem(FNodeCategories);
  });
  hide();
}

void TCylindra::GridOpen(int row) {
  if (row < 0 || row >= FProxy->rowCount())
    return;
  // A statistics row selects the node named by its first column beneath the selected node, instead
  // of opening records.
  if (FViewMode == cvmStatisticsShooter || FViewMode == cvmStatisticsFormRange) {
    // A statistics row leads to the records of its shooter, form or range.
    const QString name = FProxy->index(row, 0).data().toString();
    if (QTreeWidgetItem *node = xGetNode(name, SelectedNode()))
      FTree->setCurrentItem(node);
    return;
  }
  if (FViewMode != cvmDatabase || !TAppManager::GetInstance().CanLoadTargets())
    return;
  const int selected = int(FGrid->selectionModel()->selectedRows().size());
  // Selecting OpenQuestionThreshold rows or more asks before opening them all.
  if (selected >= OpenQuestionThreshold &&
      TDialogs::Message(this, QStringLiteral("Open Records"),
                        QStringLiteral("Are you sure you wish to open these %1 records?").arg(selected), QString(),
                        diQuestion, dbYesNo) != drYes)
    return;
  LoadRecords();
}

void TCylindra::PrepareGridMenu(bool asDropDown) {
  // "Open" is hidden in the drop-down. The editing items need database mode and FEditState, which
  // UpdateToolbar keeps current.
  FGridOpen->setVisible(!asDropDown);
  FGridOpen->setEnabled(FOpen->isEnabled());
  FGridEdit->setEnabled(FViewMode == cvmDatabase && FEditState);
  FGridDelete->setEnabled(FViewMode == cvmDatabase && FEditState);
  FGridCut->setEnabled(FViewMode == cvmDatabase && FEditState);
  FGridCopy->setEnabled(FViewMode == cvmDatabase && FEditState);
  FGridPaste->setEnabled(ClipboardHasOurData());
}

void TCylindra::GridContextMenu(const QPoint &position) {
  // No commands on a statistics table or on the "Categories" message.
  if (FViewMode == cvmStatisticsShooter || FViewMode == cvmStatisticsFormRange ||
      GridMessage() == MessageSelectCategory || StatisticsRunning())
    return;
  // The flag is cleared only for the duration of exec, so the aboutToShow handler shows "Open".
  FGridMenuAsDropDown = false;
  FGridMenu->exec(FGrid->viewport()->mapToGlobal(position));
  FGridMenuAsDropDown = true;
}

void TCylindra::UpdateToolbar() {
  QWidget *focus = focusWidget();
  // Focus anywhere else leaves FLastFocus and the drop-down as they were, but disables Edit and
  // Delete.
  if (focus == FTree || focus == FGrid) {
    FLastFocus = focus;
    // The drop-down of "Edit " is the menu of whichever of the two had the focus last.
    FEdit->setMenu(focus == FTree ? FTreeMenu : FGridMenu);
  }
  if (focus == FTree)
    FEditState = NodeLevel(SelectedNode()) == 2;
  else if (focus == FGrid)
    FEditState = FViewMode == cvmDatabase;
  else
    FEditState = false;
  FEdit->setEnabled(FEditState);
  FDelete->setEnabled(FEditState);
  FOpen->setEnabled(FViewMode == cvmDatabase && TAppManager::GetInstance().CanLoadTargets());
  FPlotAll->setEnabled(FViewMode == cvmDatabase);
  FOutputFile->setEnabled(FViewMode == cvmDatabase);
  FOutputImages->setEnabled(FViewMode == cvmDatabase);
  UpdateStatusCount();
}
