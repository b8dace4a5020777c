#pragma once

// The database window, the program's main window: a category tree of all records, forms, shooters
// and ranges on the left; on the right the records of the chosen node, or a statistics table when a
// whole category is chosen, computed in the background; below them the filter panel.
//
// uCylindra.cpp builds the window and keeps the tree and the grid; uCylindraCommands.cpp holds the
// actions and menus; uCylindraStatistics.cpp the statistics views; uCylindraIcons.cpp the painted
// toolbar pictures.

#include "persistence/uDatabaseBackups.h"
#include "persistence/uNewCardProposal.h"
#include "persistence/uSqlDatabaseEdits.h"
#include "databasewindow/uCylindraModels.h"

#include <QMainWindow>
#include <QPointer>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFilterPanel;
class TLocalSettings;
class TProgramSettings;
class TProviderDetailsSql;
class TProviderItem;
class TProviderRecordItem;
class TShootSqlDatabase;
class TTaskRunner;
class TProviderFormItem;
class TProviderRangeItem;
class TProviderShooterItem;
class QProgressBar;

// What "Clone in bulk..." asks: how many copies and whether the records are copied too.
struct TCloneOptions {
  int Quantity = 1;
  bool IncludeRecords = true;
};

class TCylindra : public QMainWindow {
  Q_OBJECT
public:
  // Works on the database (initialised) and keeps its state in the settings' store "TCylindra".
  TCylindra(TShootSqlDatabase &database, TProgramSettings &settings, QWidget *parent = nullptr);
  ~TCylindra() override;

  // Rebuilds the tree from the database's forms, shooters and visible ranges and selects
  // "Categories".
  void LoadCategories();
  // Fills the grid with the records of the selected node under the filter.
  void LoadDatabase();
  // The records of the selected node under the filter; the caller owns them.
  std::unique_ptr<TProviderDetailsSql> GetActiveRecordset();
  // The condition GetActiveRecordset loads with.
  TSqlWhere ActiveRecordsetCondition() const;
  // The records of the selected node, without the filter.
  TSqlWhere NodeRecordsCondition() const;
  // The shooter, range or form of the selected tree node, proposed for a new card.
  TNewCardKeys SelectedNodeKeys() const;
  // The records of the selected grid rows (of the current row when none is selected).
  std::unique_ptr<TProviderDetailsSql> GetSelectedRecordset();
  TSqlWhere SelectedRecordsetCondition() const;
  // The full record of a grid row (as the grid shows it, sorted); null when the row has none.
  TProviderRecordItem *StringGridRecord(int row);
  // Opens the selected records (the first listed when none is selected) and hides the window.
  void LoadRecords();
  // "Record": a new record through the record editor, then opened; "Edit..." of a record row.
  void NewRecord();
  void EditRecord(int row);
  // Closes the open record windows, after asking, before a command that could leave them showing
  // stale data; false when the user keeps them (the command then does nothing).
  bool TryCloseAllTargets();
  // The editors on a catalogue item (null: a new one); the shooter is renamed, or merged into a
  // namesake.
  void AlterForm(TProviderFormItem *item);
  void AlterRange(TProviderRangeItem *item);
  void AlterShooter(TProviderShooterItem *item);
  // "Edit " and the tree's "&Edit..." on the selected tree item.
  void TreeEdit();
  // "&Delete" and Del: of the tree's item or of the grid's selected records, by the focus.
  void TreeDelete();
  void GridDelete();
  // "C&lone" (bulk false) and "Clone in &bulk..." on the selected tree item.
  void CloneSelected(bool bulk);
  // Replaces the "Clone Options" dialog (tests); an empty function restores it. The text is "of
  // this form", "at this range" or "of this shooter"; no value means the dialog was closed.
  using TCloneOptionsChooser = std::function<std::optional<TCloneOptions>(QWidget *parent, const QString &what)>;
  static void SetCloneOptionsChooser(TCloneOptionsChooser chooser);
  std::optional<TCloneOptions> CloneOptionsGet(const QString &what);
  // Replaces the range-group map's word on which ranges are built in (tests); empty restores it.
  static void SetBuiltInRangeCheck(std::function<bool(const QUuid &)> check);
  // Copy (asCopy) or cut of the visible records (allVisible) or of the selected rows.
  void ClipboardSetSelected(bool asCopy, bool allVisible);
  void ClipboardPaste();
  // "Output as CSV or XML file..." and "Output plots as images..." of the visible records.
  void OutputFile();
  void OutputImages();
  // The scatter plots of the selected shooter and of the visible records.
  void ShooterScatterPlot();
  void PlotAllScatter();
  // Opening from the grid: the double click, "&Open" and "Open".
  void GridOpen(int row);
  // Enables "Edit ", " Delete " and "Open" for the focus and what the grid shows.
  void UpdateToolbar();
  // " Refresh ": commits the collections, rebuilds the tree and selects the same node again.
  void Refresh();
  // The File menu: "Back Up Now" copies the database into its backups folder; "Restore from
  // Backup..." closes the record windows, lets the user choose a backup and brings it back (the
  // database as it was is backed up first), then shows the restored data.
  void BackUpNow();
  void RestoreFromBackup();
  // Replaces the restore dialog's choice (tests); an empty function restores the dialog. No value
  // means the dialog was cancelled.
  using TBackupChooser = std::function<std::optional<TDatabaseBackup>(QWidget *parent, const QString &databaseFile)>;
  static void SetBackupChooser(TBackupChooser chooser);
  // Rebuilds the filter condition and reloads the lists when it changed.
  void FilterChangeEvent();
  // The "Filter" toggle: shows or hides the filter panel; hiding turns every filter off.
  void SetFilterVisible(bool visible);

  // A nested busy cursor.
  void PushHourglass(Qt::CursorShape cursor);
  void PopHourglass();
  int HourglassCount() const { return FHourglassCount; }

  // The child of `parent` with exactly this text, or whose provider item has this GUID; null when none.
  QTreeWidgetItem *xGetNode(const QString &text, QTreeWidgetItem *parent) const;
  QTreeWidgetItem *xGetNode(const QUuid &guid, QTreeWidgetItem *parent) const;
  // The provider item a tree node carries (the form, shooter or range); null for the fixed nodes.
  static TProviderItem *NodeItem(const QTreeWidgetItem *node);

  void StoreStringGridColWidths(TCylindraViewMode mode);
  void RestoreStringGridColWidths(TCylindraViewMode mode);

  TCylindraViewMode ViewMode() const { return FViewMode; }
  const TSqlWhere &FilterQuery() const { return FFilterQuery; }
  TProviderDetailsSql *VisibleRecordset() const { return FVisibleRecordset.get(); }
  // A category's statistics are being computed in the background.
  bool StatisticsRunning() const;
  // The text the grid shows in place of a table; empty while it shows one.
  QString GridMessage() const;

  QTreeWidgetItem *NodeAll() const { return FNodeAll; }
  QTreeWidgetItem *NodeCategories() const { return FNodeCategories; }
  QTreeWidgetItem *NodeForm() const { return FNodeForm; }
  QTreeWidgetItem *NodeShooter() const { return FNodeShooter; }
  QTreeWidgetItem *NodeRange() const { return FNodeRange; }
  QTreeWidget *Tree() const { return FTree; }
  QTableView *Grid() const { return FGrid; }
  TFilterPanel *FilterPanel() const { return FFilterPanel; }
  // The models behind the grid.
  TRecordListModel *RecordModel() const { return FRecordModel; }
  TStatisticsTableModel *StatisticsModel() const { return FStatisticsModel; }

signals:
  // A statistics result was shown or dropped (for whoever waits on it).
  void StatisticsDelivered(bool shown);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void CreateActions();
  void CreateToolbar();
  void CreateMenus();
  void CreateFileMenu();
  // Backs up the database before a command that changes many records at once. When the copy cannot
  // be made the user is told why and the command must not go on (false).
  bool BackUpBefore(const QString &reason, const QString &title);
  // How many records name the item of the kind; -1 when they cannot be counted.
  int RecordsOfItem(TCatalogueKind kind, const QUuid &guid) const;
  void ConnectRecordCommands();
  void CreateGrid();
  void CreateTree();
  void ReadWindowState();
  void WriteWindowState();
  void ShowTimer();
  void ShowWelcome();

  void TreeSelectionChange();
  QTreeWidgetItem *SelectedNode() const;
  int NodeLevel(const QTreeWidgetItem *node) const;
  void SortNodes(QTreeWidgetItem *parent);
  void TreeHover(const QPoint &position);
  void TreeContextMenu(const QPoint &position);
  void GridContextMenu(const QPoint &position);
  void PrepareGridMenu(bool asDropDown);
  void PrepareTreeMenu();
  void ConnectCatalogueCommands();
  void ConnectClipboardCommands();
  void ConnectOutputCommands();
  // The key acts on what the tree or the grid offers, by the focus.
  void KeyCommand(QAction *treeAction, QAction *gridAction);
  // Rebuilds the tree and opens the category node (selecting the child with the GUID, if any).
  void ReloadCategory(QTreeWidgetItem *(TCylindra::*category)() const, const QUuid &select = QUuid());
  // Reloads the list and selects the rows of these records, the last one current.
  void SelectRecords(const QStringList &guids);
  void UpdateStatusCount();
  void ShowComputing(bool computing);

  // What the grid shows.
  void ShowGridMessage(const QString &text);
  void ShowGridModel(QAbstractItemModel *model);
  void AutoSizeColumns();
  void SortGrid();
  void HeaderClicked(int section);
  void ColumnResized(int section, int newSize);
  int SourceRow(int viewRow) const;
  QList<int> SelectedViewRows() const;

  // The statistics of a category in the background.
  void LoadDiagnosis(int selection);
  void LoadedDiagnosis(int selection, const TDataStatistics &statistics);
  // Stops the running statistics task, if any, and waits for it.
  void CancelStatistics();

  // Runs an action, showing a database or file error in an error dialog.
  template <class F> bool Guarded(F &&action);

  TShootSqlDatabase &FSqlDatabase;
  TProgramSettings &FProgramSettings;
  TLocalSettings &FSettings;
  TCylindraViewMode FViewMode = cvmNone;
  bool FLoading = false;
  std::unique_ptr<TProviderDetailsSql> FVisibleRecordset;
  std::array<std::array<int, 11>, CylindraViewModeCount> FColumnSizes{};
  TSqlWhere FFilterQuery;
  int FHourglassCount = 0;
  std::unique_ptr<TTaskRunner> FStatisticsRunner;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  bool FSizingColumns = false;
  // Records of the selected node that the filter keeps out of the list.
  int FHiddenByFilter = 0;
  bool FInSelectionChange = false;
  bool FWelcomeBusy = false;
  QWidget *FLastFocus = nullptr;

  QTreeWidgetItem *FNodeAll = nullptr;
  QTreeWidgetItem *FNodeCategories = nullptr;
  QTreeWidgetItem *FNodeForm = nullptr;
  QTreeWidgetItem *FNodeShooter = nullptr;
  QTreeWidgetItem *FNodeRange = nullptr;

  QToolBar *FToolbar = nullptr;
  QToolButton *FImport = nullptr;
  QToolButton *FExport = nullptr;
  QToolButton *FRefresh = nullptr;
  QToolButton *FFilter = nullptr;
  QToolButton *FForm = nullptr;
  QToolButton *FRange = nullptr;
  QToolButton *FRecord = nullptr;
  QToolButton *FEdit = nullptr;
  QToolButton *FOpen = nullptr;
  QToolButton *FDelete = nullptr;
  QToolButton *FHelp = nullptr;
  QSplitter *FSplitter = nullptr;
  QTreeWidget *FTree = nullptr;
  QTableView *FGrid = nullptr;
  TFilterPanel *FFilterPanel = nullptr;
  QTimer *FShowTimer = nullptr;
  // The record count in the status bar, and what shows while category statistics compute.
  QLabel *FCountLabel = nullptr;
  QWidget *FComputing = nullptr;
  QProgressBar *FComputingBar = nullptr;

  TRecordListModel *FRecordModel = nullptr;
  TStatisticsTableModel *FStatisticsModel = nullptr;
  TMessageModel *FMessageModel = nullptr;
  TCylindraSortProxy *FProxy = nullptr;

  QMenu *FTreeMenu = nullptr;
  QMenu *FGridMenu = nullptr;
  QMenu *FOpenMenu = nullptr;
  QMenu *FWithSelected = nullptr;
  QMenu *FWithAllVisible = nullptr;
  bool FGridMenuAsDropDown = false;

  // Tree menu.
  QAction *FTreeEdit = nullptr;
  QAction *FTreeClone = nullptr;
  QAction *FTreeCloneBulk = nullptr;
  QAction *FTreeDelete = nullptr;
  QAction *FTreeCut = nullptr;
  QAction *FTreeCopy = nullptr;
  QAction *FTreePaste = nullptr;
  QAction *FTreeScatter = nullptr;
  // Grid menu.
  QAction *FGridOpen = nullptr;
  QAction *FGridEdit = nullptr;
  QAction *FGridDelete = nullptr;
  QAction *FGridCut = nullptr;
  QAction *FGridCopy = nullptr;
  QAction *FGridPaste = nullptr;
  // "With All Visible".
  QAction *FPlotAll = nullptr;
  QAction *FGraphStats = nullptr;
  QAction *FOutputFile = nullptr;
  QAction *FOutputImages = nullptr;
  // File menu.
  QMenu *FFileMenu = nullptr;
  QAction *FBackUpNow = nullptr;
  QAction *FRestoreBackup = nullptr;
  QAction *FExit = nullptr;
  // Window-wide keys.
  QAction *FKeyCopy = nullptr;
  QAction *FKeyCut = nullptr;
  QAction *FKeyPaste = nullptr;
  QAction *FKeyDelete = nullptr;
  // Whether the focus offers something to edit or delete (what "Edit " and " Delete " act on).
  bool FEditState = false;
};
