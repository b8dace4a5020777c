/*
 * The database window: a tree on the left, and on the right a grid with a filter panel beneath it.
 * The tree has "All" and "Categories" at the top, Form, Shooter and Range under "Categories", and
 * one node per item under those. The grid always shows a sort proxy, whose source is a message,
 * record or statistics model. Choosing a tree node cancels any running statistics task and loads a
 * diagnosis, a prompt or the records, filtered by the SQL clause built from the panel. Refresh
 * commits, rebuilds the tree and finds the node again by its text. A counted override cursor
 * covers slow steps, and event filters on the tree and grid drive hover text, focus and toolbar
 * state.
 */
#include "databasewindow/uCylindra.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "foundation/uTaskRunner.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "shell/uAppManager.h"
#include "shell/uLongNames.h"
#include "databasewindow/uCylindraIcons.h"
#include "databasewindow/uCylindraShared.h"
#include "shell/uDialogs.h"
#include "databasewindow/uFilterPanel.h"
#include "databasewindow/uFilterQuery.h"
#include "databasewindow/uStatisticsTables.h"
#include "statistics/uStatistics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace CylindraShared;

namespace {

// Designed layout.
constexpr int DesignedWidth = 836;
constexpr int DesignedHeight = 599;
// The tree's default width; ReadWindowState keeps it at least 60 and gives the grid the rest of
// the window.
constexpr int DesignedTreeWidth = 204;
constexpr int SplitterWidth = 8;
// The vertical header is fixed at this height, so every grid row is the same height.
constexpr int GridRowHeight = 19;

// Keys of the window's state in its store's per-resolution section.
const QString KeyTreeWidth = QStringLiteral("Cylindra-Spitter");
// These strings are the keys already held in the settings store; renaming one makes the window
// forget its stored value.
const QString KeyWidth = QStringLiteral("Cylindra-Width");
const QString KeyHeight = QStringLiteral("Cylindra-Height");
const QString KeyTop = QStringLiteral("Cylindra-Top");
const QString KeyLeft = QStringLiteral("Cylindra-Left");

// Refresh finds nodes again by these texts, and SortNodes orders the top-level nodes by them.
const QString TextAll = QStringLiteral("All");
const QString TextCategories = QStringLiteral("Categories");
const QString TextForm = QStringLiteral("Form");
const QString TextShooter = QStringLiteral("Shooter");
const QString TextRange = QStringLiteral("Range");

// Designed for the original font: opened without a stored size the window is made wide enough for
// every record column.
constexpr int DefaultWidth = 1000;
// Applied with setMinimumSize once the status bar is built.
constexpr int MinimumWidth = 640;
constexpr int MinimumHeight = 420;

// Keeps the green and red of a cell when its row is selected.
class TColourKeepingDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  // The base class fills the option first. Then the cell's own foreground replaces the palette's
  // HighlightedText, so a coloured cell keeps its colour on a selected row instead of turning
  // black.
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
      option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
    else if (foreground.canConvert<QColor>())
      option->palette.setColor(QPalette::HighlightedText, foreground.value<QColor>());
  }
};

// Shown by ShowWelcome until the settings record that it has been seen.
const QString WelcomeText =
    QStringLiteral("If you feel you need help at any time, simply press the F1 key on your keyboard, or click the "
                   "question mark [?] icon in the top right corner of your screen and then the item you are having "
                   "trouble with.");

} // namespace

// ---- Creation ----------------------------------------------------------------------------------------------

TCylindra::TCylindra(TShootSqlDatabase &database, TProgramSettings &settings, QWidget *parent)
    : QMainWindow(parent), FSqlDatabase(database), FProgramSettings(settings),
      FSettings(settings.LocalSettings(QStringLiteral("TCylindra"))) {
  setObjectName(QStringLiteral("Cylindra"));
  setWindowTitle(QStringLiteral("Vantoro - Shooting Database"));
  // The title bar offers close and minimise.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SetHelpContext(this, hcDatabaseWindow);

  FRecordModel = new TRecordListModel(this);
  FStatisticsModel = new TStatisticsTableModel(this);
  FMessageModel = new TMessageModel(this);
  // The proxy starts on the message model; eventFilter tests this source to tell whether the grid
  // is only showing a message.
  FProxy = new TCylindraSortProxy(this);
  FProxy->setSourceModel(FMessageModel);

  // These must run before the layouts below, which place FToolbar, FHelp, FTree and FGrid.
  CreateActions();
  CreateToolbar();
  CreateTree();
  CreateGrid();
  CreateMenus();

  // Created without a parent; the layout that receives it at the addWidget below becomes its
  // owner.
  FFilterPanel = new TFilterPanel;
  connect(FFilterPanel, &TFilterPanel::FilterChanged, this, &TCylindra::FilterChangeEvent);
  // Suggestions are a convenience: none while the statistics task may be using the connection, and
  // none when the lookup fails.
  FFilterPanel->SetTagLookup(
      [this](const QString &prefix) {
        // Each lookup uses the database connection, so it is skipped while statistics run. Only
        // EVantoroError is caught, and it yields an empty suggestion.
        try {
          return StatisticsRunning() ? QString() : FSqlDatabase.TagsInterface().FindFirstTag(prefix);
        } catch (const EVantoroError &) {
          return QString();
        }
      },
      [this](const QString &tag, const QString &prefix) {
        try {
          return StatisticsRunning() ? QString() : FSqlDatabase.TagsInterface().FindFirstValue(tag, prefix);
        } catch (const EVantoroError &) {
          return QString();
        }
      });

  auto *right = new QWidget;
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightLayout->addWidget(FGrid, 1);
  rightLayout->addWidget(FFilterPanel);

  FSplitter = new QSplitter(Qt::Horizontal);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FSplitter->setHandleWidth(SplitterWidth);
  FSplitter->setChildrenCollapsible(false);
  FSplitter->addWidget(FTree);
  FSplitter->addWidget(right);
  // Stretch goes only to the grid side, so the tree keeps its width when the window is resized.
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);

  // The toolbar runs across the top with the help button in the top right corner. The button sits
  // beside the toolbar, not on it, so that its help is the window's.
  auto *top = new QWidget;
  auto *topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 4, 0);
  topLayout->setSpacing(0);
  topLayout->addWidget(FToolbar, 1);
  topLayout->addWidget(FHelp, 0, Qt::AlignTop);

  auto *central = new QWidget;
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(top);
  layout->addWidget(FSplitter, 1);
  setCentralWidget(central);

  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(true);
  SetHelpContext(statusBar(), hcDatabaseStatusBar);
  // The busy indicator stays hidden until something shows it; its bar has no end, so it only
  // signals activity.
  FComputing = new QWidget;
  auto *computingLayout = new QHBoxLayout(FComputing);
  computingLayout->setContentsMargins(0, 0, 0, 0);
  computingLayout->addWidget(new QLabel(MessageComputing));
  FComputingBar = new QProgressBar;
  FComputingBar->setObjectName(QStringLiteral("pbComputing"));
  FComputingBar->setRange(0, 0); // busy, without a known end
  FComputingBar->setMaximumWidth(120);
  FComputingBar->setMaximumHeight(14);
  FComputingBar->setTextVisible(false);
  computingLayout->addWidget(FComputingBar);
  FComputing->hide();
  statusBar()->addPermanentWidget(FComputing);
  FCountLabel = new QLabel;
  FCountLabel->setObjectName(QStringLiteral("lblRecordCount"));
  statusBar()->addPermanentWidget(FCountLabel);
  setMinimumSize(MinimumWidth, MinimumHeight);

  // An empty application title leaves the current title in place.
  connect(&TAppManager::GetInstance(), &TAppManager::ApplicationTitleChanged, this, [this] {
    if (!TAppManager::ApplicationTitle().isEmpty())
      setWindowTitle(TAppManager::ApplicationTitle());
  });

  // Needs FSplitter and FTree, built above. The grid then starts on an empty message.
  ReadWindowState();
  ShowGridMessage(QString());

  // A 10 ms single shot lets the window appear before the tree is loaded; showEvent starts it
  // again on each show.
  FShowTimer = new QTimer(this);
  FShowTimer->setSingleShot(true);
  FShowTimer->setInterval(10);
  connect(FShowTimer, &QTimer::timeout, this, &TCylindra::ShowTimer);
  FShowTimer->start();
}

// Statistics are cancelled before anything is freed. Pops continue until the count reaches zero,
// so an override cursor this window pushed is always restored.
TCylindra::~TCylindra() {
  CancelStatistics();
  while (FHourglassCount > 0)
    PopHourglass();
  // The grid's rows are copies, but the recordset belongs to the details interface's list: free it
  // while the database is still there.
  FVisibleRecordset.reset();
}

void TCylindra::CreateToolbar() {
  FToolbar = new QToolBar;
  FToolbar->setObjectName(QStringLiteral("Toolbar"));
  FToolbar->setMovable(false);
  FToolbar->setFloatable(false);
  FToolbar->setIconSize(QSize(32, 32));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  SetHelpContext(FToolbar, hcDatabaseToolbar);

  QStyle *style = this->style();
  // Each button is appended to the toolbar at once, so the order of the calls below is the order
  // on screen.
  auto button = [this](const QString &objectName, const QString &caption, const QIcon &icon) {
    auto *tool = new QToolButton;
    tool->setObjectName(objectName);
    tool->setText(caption);
    tool->setIcon(icon);
    tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tool->setAutoRaise(true);
    FToolbar->addWidget(tool);
    return tool;
  };
  auto label = [this](const QString &objectName, const QString &caption) {
    auto *text = new QLabel(caption);
    text->setObjectName(objectName);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    text->setContentsMargins(6, 0, 0, 0);
    FToolbar->addWidget(text);
  };

  FImport =
      button(QStringLiteral("tbImport"), QStringLiteral("Import"), style->standardIcon(QStyle::SP_DialogOpenButton));
  FExport =
      button(QStringLiteral("tbExport"), QStringLiteral("Export"), style->standardIcon(QStyle::SP_DialogSaveButton));
  FToolbar->addSeparator();
  // Some captions carry spaces on either side, which widens their buttons.
  FRefresh =
      button(QStringLiteral("tbRefresh"), QStringLiteral(" Refresh "), style->standardIcon(QStyle::SP_BrowserReload));
  FRefresh->setToolTip(QStringLiteral("Save pending changes and reload the forms, shooters and ranges"));
  FFilter = button(QStringLiteral("tbFilter"), QStringLiteral("Filter"),
                   style->standardIcon(QStyle::SP_FileDialogContentsView));
  FFilter->setToolTip(QStringLiteral("Show or hide the filter panel (hiding it turns the filters off)"));
  // Checked at start, matching the filter panel, which is visible.
  FFilter->setCheckable(true);
  FFilter->setChecked(true);
  FToolbar->addSeparator();
  label(QStringLiteral("lblCreate"), QStringLiteral("Create:  "));
  FForm = button(QStringLiteral("tbForm"), QStringLiteral(" Form "), PaintedIcon(tpForm));
  SetHelpContext(FForm, hcDatabaseForms);
  FRange = button(QStringLiteral("tbRange"), QStringLiteral(" Range "), PaintedIcon(tpRange));
  FRecord = button(QStringLiteral("tbRecord"), QStringLiteral(" Record "), PaintedIcon(tpRecord));
  FToolbar->addSeparator();
  label(QStringLiteral("lblRecords"), QStringLiteral("Records:  "));
  FEdit = button(QStringLiteral("tbEdit"), QStringLiteral("Edit "), style->standardIcon(QStyle::SP_FileDialogInfoView));
  FEdit->setPopupMode(QToolButton::MenuButtonPopup);
  FOpen = button(QStringLiteral("tbOpen"), QStringLiteral("Open"), style->standardIcon(QStyle::SP_ArrowForward));
  FOpen->setPopupMode(QToolButton::MenuButtonPopup);
  FOpen->setToolTip(QStringLiteral("Open the selected records on their targets; the arrow offers more"));
  FDelete = button(QStringLiteral("tbDelete"), QStringLiteral(" Delete "), style->standardIcon(QStyle::SP_TrashIcon));
  // " Delete " is kept hidden; it follows the enabling of "Edit ".
  FToolbar->actions().constLast()->setVisible(false);

  // "Edit ", " Delete " and "Open" follow the focus and what the grid shows (UpdateToolbar).
  FEdit->setEnabled(false);
  FDelete->setEnabled(false);
  FOpen->setEnabled(false);

  connect(FRefresh, &QToolButton::clicked, this, &TCylindra::Refresh);
  connect(FFilter, &QToolButton::toggled, this, &TCylindra::SetFilterVisible);
  // Uses the grid's current row, which is a row of the proxy.
  connect(FOpen, &QToolButton::clicked, this, [this] { GridOpen(FGrid->currentIndex().row()); });

  // Not added to the toolbar; the constructor places it beside the toolbar in the top layout.
  FHelp = new QToolButton;
  FHelp->setObjectName(QStringLiteral("tbHelp"));
  FHelp->setToolTip(QStringLiteral("Help"));
  FHelp->setIcon(style->standardIcon(QStyle::SP_TitleBarContextHelpButton));
  FHelp->setIconSize(QSize(16, 16));
  FHelp->setAutoRaise(true);
  connect(FHelp, &QToolButton::clicked, this, [this] { TAppManager::GetInstance().DoHelp(FHelp); });
}

void TCylindra::CreateTree() {
  FTree = new QTreeWidget;
  FTree->setObjectName(QStringLiteral("TreeView"));
  SetHelpContext(FTree, hcDatabaseTree);
  FTree->setHeaderHidden(true);
  FTree->setColumnCount(1);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->setMouseTracking(true);
  FTree->setMinimumWidth(60);
  QPalette palette = FTree->palette();
  // The tree uses the same highlight colours as the grid, in both active and inactive states.
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(173, 216, 250));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(214, 214, 214));
  palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  FTree->setPalette(palette);
  // The viewport filter gives mouse moves and leaves for the hover text; the tree filter gives
  // focus changes.
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);

  connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TCylindra::TreeSelectionChange);
  connect(FTree, &QTreeWidget::customContextMenuRequested, this, &TCylindra::TreeContextMenu);
  // Folders swap between open and closed icons as they expand or collapse.
  connect(FTree, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem *item) { item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon)); });
  connect(FTree, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem *item) { item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon)); });
  // Level 2 is an item under Form, Shooter or Range (Categories 0, Form 1, item 2). FTreeEdit is
  // made by CreateActions.
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    // On an item node the double click edits it, like "Edit ".
    if (NodeLevel(item) == 2)
      FTreeEdit->trigger();
  });
}

void TCylindra::CreateGrid() {
  FGrid = new QTableView;
  FGrid->setObjectName(QStringLiteral("StringGrid"));
  SetHelpContext(FGrid, hcDatabaseFilter);
  FGrid->setModel(FProxy);
  FGrid->setItemDelegate(new TColourKeepingDelegate(FGrid));
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own sorting is off; header clicks go to HeaderClicked instead.
  FGrid->setSortingEnabled(false);
  FGrid->setWordWrap(false);
  ShowElidedCellTexts(FGrid);
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setMinimumSectionSize(1);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
  QHeaderView *header = FGrid->horizontalHeader();
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = FGrid->palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(173, 216, 250));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(214, 214, 214));
  palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  FGrid->setPalette(palette);
  // Only focus-in is handled for the grid (see eventFilter).
  FGrid->installEventFilter(this);

  connect(header, &QHeaderView::sectionClicked, this, &TCylindra::HeaderClicked);
  connect(header, &QHeaderView::sectionResized, this,
          [this](int section, int, int newSize) { ColumnResized(section, newSize); });
  connect(FGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { GridOpen(index.row()); });
  connect(FGrid, &QTableView::customContextMenuRequested, this, &TCylindra::GridContextMenu);
  // Edit, Delete and Open follow the grid's selection.
  connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateToolbar(); });
}

// ---- Window state -------------------------------------------------------------------------------------------

void TCylindra::ReadWindowState() {
  // Each screen resolution has its own section, so sizes stored at one resolution do not apply at
  // another.
  const QString res = FProgramSettings.Constants().SettingsSections().Res();
  const int treeWidth = FSettings.ReadInteger(res, KeyTreeWidth, DesignedTreeWidth);
  // Default width is max(836, 1000) = 1000.
  const int width = FSettings.ReadInteger(res, KeyWidth, std::max(DesignedWidth, DefaultWidth));
  const int height = FSettings.ReadInteger(res, KeyHeight, DesignedHeight);
  // Stored sizes are clamped to at least 200 × 150.
  resize(std::max(width, 200), std::max(height, 150));
  // Example: width 1000 and tree 204 give sizes 204 and 796; a stored tree width of 30 becomes 60.
  FSplitter->setSizes({std::max(treeWidth, 60), std::max(width - treeWidth, 100)});
  // A position is used only when both coordinates were stored; otherwise the window is centred on
  // the primary screen's available area.
  if (FSettings.ValueExists(res, KeyTop) && FSettings.ValueExists(res, KeyLeft)) {
    move(FSettings.ReadInteger(res, KeyLeft, 0), FSettings.ReadInteger(res, KeyTop, 0));
  } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    // Designed centred on the screen.
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TCylindra::WriteWindowState() {
  const QString res = FProgramSettings.Constants().SettingsSections().Res();
  try {
    // The tree's current width is stored, and ReadWindowState feeds it back into the splitter.
    FSettings.WriteInteger(res, KeyTreeWidth, FTree->width());
    FSettings.WriteInteger(res, KeyWidth, width());
    FSettings.WriteInteger(res, KeyHeight, height());
    FSettings.WriteInteger(res, KeyTop, pos().y());
    FSettings.WriteInteger(res, KeyLeft, pos().x());
  } catch (const EVantoroError &) {
    // Whatever was written is still flushed below.
  }
  // Flushed even when a write above threw.
  Guarded([this] { FSettings.UpdateFile(); });
}

void TCylindra::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring from minimised; only shows
  // started by the program rebuild the tree.
  if (event->spontaneous())
    return;
  if (!TAppManager::ApplicationTitle().isEmpty())
    setWindowTitle(TAppManager::ApplicationTitle());
  raise();
  // The tree is rebuilt every time the window is shown, once it is on screen.
  FShowTimer->start();
}

// Stopping covers a direct call while the timer is pending. Statistics are cancelled before the
// tree is rebuilt, and pending changes are committed afterwards.
void TCylindra::ShowTimer() {
  FShowTimer->stop();
  CancelStatistics();
  FFilterPanel->UpdateTimeFormat();
  LoadCategories();
  Guarded([this] { FSqlDatabase.Commit(); });
}

void TCylindra::closeEvent(QCloseEvent *event) {
  // Closing the database window ends the program: the record windows save their cards and go
  // first, and none of them brings this window back as it closes.
  if (!TAppManager::GetInstance().CloseAllTargetsForExit()) {
    // A record window refused to close, so the window stays open.
    event->ignore();
    return;
  }
  CancelStatistics();
  WriteWindowState();
  Guarded([this] { FSqlDatabase.Commit(); });
  QMainWindow::closeEvent(event);
}

void TCylindra::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // FWelcomeBusy stops a second welcome while the dialog is open, since the dialog itself changes
  // which window is active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !FProgramSettings.ShownWelcome() &&
      !FWelcomeBusy)
    // Shown once the activation is over, not inside it.
    QTimer::singleShot(0, this, &TCylindra::ShowWelcome);
}

void TCylindra::ShowWelcome() {
  // Checked again because several queued calls can arrive before the flag is saved.
  if (FProgramSettings.ShownWelcome() || FWelcomeBusy)
    return;
  FWelcomeBusy = true;
  TDialogs::Message(this, QStringLiteral("Vantoro - Welcome"),
                    QStringLiteral("Welcome to Vantoro: Rifle Shooting Database!"), WelcomeText, diInformation, dbOK);
  // Marked and saved after the dialog closes, so the welcome is not shown again.
  FProgramSettings.SetShownWelcome(true);
  Guarded([this] { FProgramSettings.Save(); });
  FWelcomeBusy = false;
}

// ---- Busy cursor --------------------------------------------------------------------------------------------

void TCylindra::PushHourglass(Qt::CursorShape cursor) {
  // Only the first push installs an override cursor; later pushes change it in place. One restore
  // therefore undoes any depth of nesting.
  if (FHourglassCount == 0)
    QApplication::setOverrideCursor(QCursor(cursor));
  else
    QApplication::changeOverrideCursor(QCursor(cursor));
  ++FHourglassCount;
}

void TCylindra::PopHourglass() {
  // A pop with nothing pushed is ignored, so the count never goes below zero.
  if (FHourglassCount <= 0)
    return;
  if (--FHourglassCount == 0)
    QApplication::restoreOverrideCursor();
}

// ---- Tree ---------------------------------------------------------------------------------------------------

int TCylindra::NodeLevel(const QTreeWidgetItem *node) const {
  // Counts ancestors: a top-level node is 0, Form is 1, a form's item is 2. A null node gives 0.
  int level = 0;
  for (const QTreeWidgetItem *parent = node ? node->parent() : nullptr; parent; parent = parent->parent())
    ++level;
  return level;
}

TProviderItem *TCylindra::NodeItem(const QTreeWidgetItem *node) {
  // The role holds the TProviderItem pointer stored by LoadCategories; fixed nodes carry none and
  // give null.
  return node ? static_cast<TProviderItem *>(node->data(0, NodeItemRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *TCylindra::SelectedNode() const {
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  return selected.isEmpty() ? nullptr : selected.constFirst();
}

// Searches direct children only and returns the first match, so duplicate texts always resolve to
// the first one.
QTreeWidgetItem *TCylindra::xGetNode(const QString &text, QTreeWidgetItem *parent) const {
  if (!parent)
    return nullptr;
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text)
      return parent->child(i);
  return nullptr;
}

// Nodes without a provider item or its data are skipped.
QTreeWidgetItem *TCylindra::xGetNode(const QUuid &guid, QTreeWidgetItem *parent) const {
  if (!parent)
    return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    const TProviderItem *item = NodeItem(parent->child(i));
    if (item && item->Data() && item->Data()->Guid() == guid)
      return parent->child(i);
  }
  return nullptr;
}

void TCylindra::SortNodes(QTreeWidgetItem *parent) {
  // Children are taken out, sorted and put back, then each child is sorted the same way. The sort
  // is natural, so "Range 2" comes before "Range 10", and stable, so equal names keep provider
  // order.
  QList<QTreeWidgetItem *> children = parent->takeChildren();
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
    return CompareTextNat(a->text(0), b->text(0)) < 0;
  });
  parent->addChildren(children);
  for (QTreeWidgetItem *child : children)
    SortNodes(child);
}

void TCylindra::LoadCategories() {
  PushHourglass(Qt::WaitCursor);
  FTree->setUpdatesEnabled(false);
  {
    // Blocked so clearing and refilling the tree do not run TreeSelectionChange. The stored node
    // pointers are reset because clear() deletes their items.
    const QSignalBlocker blocker(FTree);
    FTree->clear();
    FNodeAll = FNodeCategories = FNodeForm = FNodeShooter = FNodeRange = nullptr;

    QStyle *style = this->style();
    QFont bold = FTree->font();
    bold.setBold(true);
    auto fixedNode = [&](const QString &text) {
      auto *node = new QTreeWidgetItem(QStringList{text});
      node->setIcon(0, style->standardIcon(QStyle::SP_DirClosedIcon));
      node->setFont(0, bold);
      return node;
    };
    auto itemNode = [&](QTreeWidgetItem *parent, const QString &text, TProviderItem *item) {
      auto *node = new QTreeWidgetItem(parent, QStringList{text});
      node->setIcon(0, style->standardIcon(QStyle::SP_FileIcon));
      node->setData(0, NodeItemRole, QVariant::fromValue(static_cast<void *>(item)));
      // The tree may be too narrow for a long name.
      node->setToolTip(0, text);
    };

    // A root item collects the top-level nodes so that one natural sort orders every level.
    QTreeWidgetItem root;
    // A local root lets one SortNodes call order the top level too; takeChildren moves the nodes
    // out before the root is destroyed.
    FNodeAll = fixedNode(TextAll);
    FNodeCategories = fixedNode(TextCategories);
    root.addChild(FNodeAll);
    root.addChild(FNodeCategories);
    FNodeForm = fixedNode(TextForm);
    FNodeShooter = fixedNode(TextShooter);
    FNodeRange = fixedNode(TextRange);
    FNodeCategories->addChildren({FNodeForm, FNodeShooter, FNodeRange});

    // Each provider may be null, and deleted items are never listed.
    if (TProviderForm *forms = FSqlDatabase.Forms())
      for (int i = 0; i < forms->Count(); ++i)
        if (!forms->ItemAt(i)->Deleted())
          itemNode(FNodeForm, forms->Data(i)->Name(), forms->ItemAt(i));
    if (TProviderShooter *shooters = FSqlDatabase.Shooters())
      for (int i = 0; i < shooters->Count(); ++i)
        if (!shooters->ItemAt(i)->Deleted())
          itemNode(FNodeShooter, shooters->Data(i)->Name(), shooters->ItemAt(i));
    if (TProviderRange *ranges = FSqlDatabase.Ranges())
      for (int i = 0; i < ranges->Count(); ++i)
        // Hidden ranges (built-in ranges the user removed) are never listed.
        if (!ranges->ItemAt(i)->Deleted() && !ranges->Data(i)->IsHidden())
          itemNode(FNodeRange, ranges->Data(i)->Name(), ranges->ItemAt(i));

    SortNodes(&root);
    FTree->addTopLevelItems(root.takeChildren());
    // Signals are blocked here, so the itemExpanded handler does not run and the open icon is set
    // by hand.
    FNodeCategories->setExpanded(true);
    FNodeCategories->setIcon(0, style->standardIcon(QStyle::SP_DirOpenIcon));
  }
  FTree->setUpdatesEnabled(true);
  // Runs after the blocker is gone, so TreeSelectionChange runs for Categories and shows the
  // prompt to choose a category.
  FTree->setCurrentItem(FNodeCategories);
  FTree->setFocus();
  FViewMode = cvmNone;
  UpdateToolbar();
  PopHourglass();
}

void TCylindra::TreeSelectionChange() {
  // Guards against re-entry while a load is running.
  if (FInSelectionChange)
    return;
  FInSelectionChange = true;
  // Whatever ran for the previous node stops before the database is touched again.
  CancelStatistics();
  const bool treeHadFocus = focusWidget() == FTree;
  FGrid->clearSelection();
  // The tree and Refresh are disabled until the load finishes, so another load cannot start
  // meanwhile.
  FTree->setEnabled(false);
  FRefresh->setEnabled(false);
  FViewMode = cvmNone;
  FVisibleRecordset.reset();
  FHiddenByFilter = 0;

  QTreeWidgetItem *node = SelectedNode();
  Guarded([&] {
    // The three category nodes show a diagnosis, no node or Categories shows a prompt, and
    // anything else (All or an item) loads records.
    if (node && node == FNodeForm)
      LoadDiagnosis(ssForm);
    else if (node && node == FNodeRange)
      LoadDiagnosis(ssRange);
    else if (node && node == FNodeShooter)
      LoadDiagnosis(ssShooter);
    else if (!node || node == FNodeCategories)
      ShowGridMessage(MessageSelectCategory);
    else
      LoadDatabase();
  });

  FRefresh->setEnabled(true);
  FTree->setEnabled(true);
  // Focus goes back to the tree because disabling it moved focus away.
  if (treeHadFocus)
    FTree->setFocus();
  UpdateToolbar();
  FInSelectionChange = false;
}

void TCylindra::Refresh() {
  CancelStatistics();
  // The node is found again by its text under a parent of the same text.
  QTreeWidgetItem *node = SelectedNode();
  // The texts are taken before LoadCategories deletes every node; after the rebuild, node serves
  // only as a null test.
  const QString text = node ? node->text(0) : QString();
  const QTreeWidgetItem *parent = node ? node->parent() : nullptr;
  const QString parentText = parent ? parent->text(0) : QString();
  const bool parentIsTopLevel = parent && !parent->parent();

  Guarded([this] { FSqlDatabase.Commit(); });
  LoadCategories();
  if (!node)
    return;

  QTreeWidgetItem *again = nullptr;
  // Top-level nodes are matched by text. Otherwise the parent is looked for at the top level or
  // one level down. Example: shooter "Smith" under Shooter finds Shooter beneath Categories, then
  // "Smith" beneath that. If nothing is found, the selection is cleared.
  if (!parent) {
    for (int i = 0; i < FTree->topLevelItemCount() && !again; ++i)
      if (FTree->topLevelItem(i)->text(0) == text)
        again = FTree->topLevelItem(i);
  } else {
    QTreeWidgetItem *newParent = nullptr;
    for (int i = 0; i < FTree->topLevelItemCount() && !newParent; ++i) {
      QTreeWidgetItem *top = FTree->topLevelItem(i);
      newParent = parentIsTopLevel ? (top->text(0) == parentText ? top : nullptr) : xGetNode(parentText, top);
    }
    again = xGetNode(text, newParent);
  }
  if (again)
    FTree->setCurrentItem(again);
  else
    FTree->clearSelection();
}

void TCylindra::TreeHover(const QPoint &position) {
  // No hover text while loading.
  if (FLoading)
    return;
  QString text;
  const QTreeWidgetItem *node = FTree->itemAt(position);
  if (const TProviderItem *item = NodeItem(node)) {
    if (node->parent() == FNodeForm) {
      const auto *form = static_cast<const TShootForm *>(item->Data());
      text = QStringLiteral("Sighters: %1, Shots: %2").arg(form->Sighters()).arg(form->Shots());
    } else if (node->parent() == FNodeRange) {
      const auto *range = static_cast<const TRange *>(item->Data());
      text = QStringLiteral("Distance: %1 %2")
                 .arg(FloatToDistance(range->Measurement(), range->Distance()), range->Measurement());
    }
  }
  // Written only when it changes. An empty text for other nodes clears the status message.
  if (statusBar()->currentMessage() != text)
    statusBar()->showMessage(text);
}

// ---- Filter and events --------------------------------------------------------------------------------------

void TCylindra::FilterChangeEvent() {
  const TSqlWhere previous = FFilterQuery;
  FFilterQuery = BuildFilterQuery(FFilterPanel->Settings());
  // Records are reloaded only when the built clause differs from the previous one.
  if (FFilterQuery != previous)
    TreeSelectionChange();
}

void TCylindra::SetFilterVisible(bool visible) {
  // Setting the button emits toggled, which calls back in with the states equal. Returning avoids
  // doing the work twice.
  if (FFilter->isChecked() != visible) {
    FFilter->setChecked(visible); // comes back here through the toggle
    return;
  }
  FFilterPanel->setVisible(visible);
  // Hiding the panel turns its filters off; the lists follow when one was on.
  if (!visible && FFilterPanel->ClearMasterChecks())
    FilterChangeEvent();
}

bool TCylindra::eventFilter(QObject *watched, QEvent *event) {
  // Events are only observed here; the base class's result is returned, so nothing is swallowed.
  if (watched == FTree->viewport() && event->type() == QEvent::MouseMove) {
    TreeHover(static_cast<QMouseEvent *>(event)->position().toPoint());
  } else if (watched == FTree->viewport() && event->type() == QEvent::Leave) {
    if (!FLoading)
      statusBar()->clearMessage();
  } else if ((watched == FTree || watched == FGrid) && event->type() == QEvent::FocusIn) {
    // A message takes no focus: it moves on to the next control.
    if (watched == FGrid && FProxy->sourceModel() == FMessageModel)
      QTimer::singleShot(0, this, [this] {
        // Queued so the focus change finishes before focus moves on, and only if the grid still
        // has it.
        if (FGrid->hasFocus())
          focusNextChild();
      });
    // Queued so the toolbar reads focus after it has settled.
    QTimer::singleShot(0, this, &TCylindra::UpdateToolbar);
  }
  return QMainWindow::eventFilter(watched, event);
}
