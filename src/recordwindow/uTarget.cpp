/*
 * Builds and runs the record window: a tab row, the target panel with its graphs, a right section
 * split between the details grid and the shot list, and a status bar of six panels with zoom
 * buttons. The constructor builds everything before LoadStateData, which reads the stored choices
 * into the actions, splitters and window geometry. Load fetches one record by guid into FRecordset
 * and FRecord and fills the views; any failure marks the window failed and closes it unsaved.
 * Edits set FEdited or FEditedTags and schedule a recovery-journal write. closeEvent commits
 * record and tags in one transaction, then clears the journal and saves the window's state.
 */
#include "recordwindow/uTarget.h"

#include "recordwindow/uDateTimeSelect.h"
#include "recordwindow/uWindageSpinEdit.h"
#include "editors/uRecordEditor.h"
#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"
#include "recovery/uRecoveryJournal.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "shell/uLongNames.h"
#include "shell/uWindowPlacement.h"
#include "recordwindow/uCoordinates.h"
#include "recordwindow/uMOAExplorer.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetPaintBox.h"
#include "recordwindow/uTargetShotList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
// The window's designed client size, and the right section's designed width and the details
// grid's designed height.
constexpr int DesignedWidth = 983;
constexpr int DesignedHeight = 801;
// BuildLayout raises the computed right width to at least this.
constexpr int DesignedRightWidth = 270;
constexpr int DesignedDetailsHeight = 162;
// Least width of the right section; also the floor for a width the user has stored.
constexpr int MinimumRightWidth = 184;
// Row height of both tables, and the unit of the details grid's height limit in the top-splitter
// handler.
constexpr int DetailsRowHeight = 18;
// Least width of the details caption column before the bold-font check widens it.
constexpr int DetailsCaptionWidth = 80;

// The store section for choices kept whatever the screen resolution; splitter sizes go to
// ResSection instead.
const QString General = QStringLiteral("General");
// The per-resolution section of the store, following the screen.
QString ResSection() { return ProgramSettings().Constants().SettingsSections().Res(); }
} // namespace

// The replaceable dialogs and editors, shared by the window's files.
TTarget::TDateDialog &DateDialogHook() {
  // Starts as the real date-and-time dialog; being static, a replacement set by SetDateDialog
  // holds for every window until it is set again.
  static TTarget::TDateDialog dialog = [](QWidget *parent, TDateTime &value) {
    return TDateTimeDialog::Execute(parent, value);
  };
  return dialog;
}
TTarget::TNewRecordDialog &NewRecordDialogHook() {
  // Starts as the record editor, called with -1 and nullptr as its third and fourth arguments and
  // the guid pointer passed through; SetNewRecordDialog replaces it for all windows.
  static TTarget::TNewRecordDialog dialog = [](QWidget *parent, TProviderDetailsSql &recordset, QString *guid) {
    return TRecordEditorDialog::Execute(parent, recordset, -1, nullptr, guid);
  };
  return dialog;
}

void TTarget::SetDateDialog(TDateDialog dialog) { DateDialogHook() = std::move(dialog); }
void TTarget::SetNewRecordDialog(TNewRecordDialog dialog) { NewRecordDialogHook() = std::move(dialog); }

TTarget::TTarget(TShootSqlDatabase &database, QWidget *parent)
    : QMainWindow(parent), FDatabase(database), FSettings(ProgramSettings().LocalSettings(QStringLiteral("TTarget"))) {
  setObjectName(QStringLiteral("TTarget"));
  // The window is deleted once closed, so closeEvent is its last chance to commit the card.
  setAttribute(Qt::WA_DeleteOnClose);
  // A top-level window of its own with its own taskbar button, owned by no other window.
  setWindowFlag(Qt::Window);
  SetHelpContext(this, hcRecordWindow);
  // The wait cursor shows for the whole build and goes when `busy` leaves the constructor.
  const TWaitCursor busy;
  // Single-shot, so each start gives one ShowHint; a splitter move, deactivation, activation
  // change and closing all stop it.
  FHintTimer = new QTimer(this);
  FHintTimer->setSingleShot(true);
  connect(FHintTimer, &QTimer::timeout, this, &TTarget::ShowHint);
  // Waits JournalDelay before WriteJournal; ScheduleJournal starts it only when it is not already
  // running.
  FJournalTimer = new QTimer(this);
  FJournalTimer->setSingleShot(true);
  FJournalTimer->setInterval(JournalDelay);
  connect(FJournalTimer, &QTimer::timeout, this, &TTarget::WriteJournal);
  // The undo history of this window's card, for as long as the window is open.
  FUndoStack = new QUndoStack(this);
  FUndoStack->setObjectName(QStringLiteral("UndoStack"));
  // Order matters: LoadStateData reads FMainSplitter, FRightSplitter and FRightWidth, which
  // BuildLayout and the shot panel it builds set up.
  BuildLayout();
  BuildStatusBar();
  BuildMenus();
  BuildToolBar();
  LoadStateData();
}

TTarget::~TTarget() {
  // The painter goes before the record it draws.
  FPaintBox->SetPainter(nullptr);
  FPainter.reset();
}

// ---- Layout -------------------------------------------------------------------------------------

void TTarget::BuildLayout() {
  // The central widget stacks the tab row over the main splitter, which divides the target panel
  // from the right section.
  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildTabRow(central));

  FMainSplitter = new QSplitter(Qt::Horizontal, central);
  FMainSplitter->setObjectName(QStringLiteral("RightSplitter"));
  FMainSplitter->setHandleWidth(8);
  // Children cannot collapse to nothing, so the target panel and the right section each keep at
  // least their minimum size.
  FMainSplitter->setChildrenCollapsible(false);
  QWidget *panel = BuildTargetPanel(FMainSplitter);

  auto *right = new QWidget(FMainSplitter);
  right->setMinimumWidth(MinimumRightWidth);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  FRightSplitter = new QSplitter(Qt::Vertical, right);
  FRightSplitter->setObjectName(QStringLiteral("TopSplitter"));
  FRightSplitter->setChildrenCollapsible(false);
  // BuildDetailsGrid keeps its table in FDetails; both widgets are added below in this order, so
  // the grid is index 0 and the shot panel index 1, as the splitter handler and LoadStateData
  // expect.
  BuildDetailsGrid(FRightSplitter);
  QWidget *lower = BuildShotPanel(FRightSplitter);

  FRightSplitter->addWidget(FDetails);
  FRightSplitter->addWidget(lower);
  rightLayout->addWidget(FRightSplitter);
  FMainSplitter->addWidget(panel);
  FMainSplitter->addWidget(right);
  // Only the target panel takes extra width when the window grows; the right section keeps its
  // width.
  FMainSplitter->setStretchFactor(0, 1);
  FMainSplitter->setStretchFactor(1, 0);
  layout->addWidget(FMainSplitter, 1);
  setCentralWidget(central);
  resize(DesignedWidth, DesignedHeight);
  // FRightWidth was computed by SizeShotListColumns; e.g. a computed 240 is raised to 270, leaving
  // the target 983 - 270 - 8 = 705 pixels, 8 being the handle width.
  FRightWidth = std::max(FRightWidth, DesignedRightWidth);
  FMainSplitter->setSizes({DesignedWidth - FRightWidth - 8, FRightWidth});
  // 162 pixels for the details grid and 801 - 162 = 639 for the shot panel.
  FRightSplitter->setSizes({DesignedDetailsHeight, DesignedHeight - DesignedDetailsHeight});
  // The details grid never grows beyond its rows.
  connect(FRightSplitter, &QSplitter::splitterMoved, this, [this] {
    FTopSplitterMoved = true;
    // Four pixels over the rows' total: with 8 rows, 18 * 8 + 4 = 148, so a drag to sizes {200,
    // 500} is put back to {148, 552}, the extra going to the shot panel.
    const int most = DetailsRowHeight * FDetailsModel->rowCount() + 4;
    const QList<int> sizes = FRightSplitter->sizes();
    if (sizes.size() == 2 && sizes[0] > most)
      FRightSplitter->setSizes({most, sizes[0] + sizes[1] - most});
    // The height stored is the one after clamping, written to the per-resolution section at once.
    FState.TopSplitter = FRightSplitter->sizes().value(0);
    FSettings.WriteInteger(ResSection(), QStringLiteral("Top Splitter"), FState.TopSplitter);
  });
  // No hints while the splitter moves.
  connect(FMainSplitter, &QSplitter::splitterMoved, this, [this] {
    FHintTimer->stop();
    // Stores the right section's width (index 1), not the target's, so it still holds when the
    // window's width changes.
    FState.RightSplitter = FMainSplitter->sizes().value(1);
    FSettings.WriteInteger(ResSection(), QStringLiteral("Right Splitter"), FState.RightSplitter);
  });
}

// The row of tabs, with the help button at its right end.
QWidget *TTarget::BuildTabRow(QWidget *parent) {
  auto *tabRow = new QWidget(parent);
  auto *tabLayout = new QHBoxLayout(tabRow);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  FTabs = new QTabBar(tabRow);
  FTabs->setObjectName(QStringLiteral("tcsForms"));
  FTabs->setExpanding(false);
  FTabs->setDrawBase(false);
  ElideTabTexts(FTabs);
  // The bar reports -1 when it has no tabs; only a real tab activates a target, and RebuildTabs
  // blocks this signal while it refills the bar.
  connect(FTabs, &QTabBar::currentChanged, this, [](int index) {
    if (index >= 0)
      TAppManager::GetInstance().TargetActivate(index);
  });
  tabLayout->addWidget(FTabs, 1);
  FHelpButton = new QToolButton(tabRow);
  FHelpButton->setObjectName(QStringLiteral("btnHelp"));
  FHelpButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
  FHelpButton->setAutoRaise(true);
  FHelpButton->setToolTip(QStringLiteral("Help"));
  // Help is asked for the paint box, whose help context is hcRecordTarget.
  connect(FHelpButton, &QToolButton::clicked, this, [this] { TAppManager::GetInstance().DoHelp(FPaintBox); });
  tabLayout->addWidget(FHelpButton);
  return tabRow;
}

// The target with the elevation graph at its left and the wind graph below it.
QWidget *TTarget::BuildTargetPanel(QWidget *parent) {
  auto *panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("pnlPaintBox"));
  SetHelpContext(panel, hcRecordTarget);
  auto *panelLayout = new QGridLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  // The paint box sits at row 0, column 1 and takes all the stretch, leaving the cells to its left
  // and below for BuildGraphs.
  FPaintBox = new TTargetPaintBox(panel);
  SetHelpContext(FPaintBox, hcRecordTarget);
  FPaintBox->setMinimumSize(200, 200);
  panelLayout->addWidget(FPaintBox, 0, 1);
  panelLayout->setRowStretch(0, 1);
  panelLayout->setColumnStretch(1, 1);
  BuildGraphs(panel);
  connect(FPaintBox, &TTargetPaintBox::MouseMoved, this, &TTarget::PaintBoxMouseMove);
  connect(FPaintBox, &TTargetPaintBox::MousePressed, this, &TTarget::PaintBoxMouseDown);
  connect(FPaintBox, &TTargetPaintBox::MouseReleased, this, &TTarget::PaintBoxMouseUp);
  connect(FPaintBox, &TTargetPaintBox::KeyPressed, this, &TTarget::PaintBoxKey);
  connect(FPaintBox, &TTargetPaintBox::Entered, this, &TTarget::PaintBoxEnter);
  connect(FPaintBox, &TTargetPaintBox::Left, this, &TTarget::PaintBoxLeave);
  connect(FPaintBox, &TTargetPaintBox::Resized, this, &TTarget::FullRepaint);
  return panel;
}

// The record's details: captions and values, the windage edited with a spin box.
void TTarget::BuildDetailsGrid(QWidget *parent) {
  FDetails = new QTableView(parent);
  FDetails->setObjectName(QStringLiteral("sgDetails"));
  SetHelpContext(FDetails, hcRecordDetails);
  FDetailsModel = new TDetailsModel(FDetails);
  FDetails->setModel(FDetailsModel);
  FDetails->horizontalHeader()->hide();
  FDetails->verticalHeader()->hide();
  // A fixed row height of 18 pixels, which the top-splitter limit counts on.
  FDetails->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FDetails->verticalHeader()->setDefaultSectionSize(DetailsRowHeight);
  FDetails->horizontalHeader()->setStretchLastSection(true);
  // The captions are bold; a larger font than designed widens their column.
  QFont bold = FDetails->font();
  bold.setBold(true);
  // E.g. if "Date & Time" in bold measures 90 pixels, the column gets 102; if it measures 60, the
  // column stays at 80.
  FDetails->setColumnWidth(
      0, std::max(DetailsCaptionWidth, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Date & Time")) + 12));
  FDetails->setSelectionMode(QAbstractItemView::SingleSelection);
  FDetails->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  FDetails->setShowGrid(false);
  FDetails->setWordWrap(false);
  // Windage takes -99 to 99 in steps of 0.25 with two decimals; this delegate is handed to
  // TDetailsDelegate, which is what the view uses.
  auto *windage = new TWindageSpinDelegate(FDetails);
  windage->SetRange(-99, 99);
  windage->SetIncrement(0.25);
  windage->SetPrecision(2);
  FDetails->setItemDelegate(new TDetailsDelegate(windage, FDetails));
  // The model asks the window to check each edited text, by row, through DetailsValidate.
  FDetailsModel->SetOnValidate([this](int row, const QString &text) { return DetailsValidate(row, text); });
  connect(FDetails, &QTableView::clicked, this, &TTarget::DetailsClicked);
}

// The Modify button over the shot list.
QWidget *TTarget::BuildShotPanel(QWidget *parent) {
  auto *lower = new QWidget(parent);
  auto *lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 2, 0, 0);
  lowerLayout->setSpacing(2);
  FModify = new QToolButton(lower);
  FModify->setObjectName(QStringLiteral("btnModify"));
  FModify->setText(QStringLiteral("&Modify"));
  FModify->setToolTip(QStringLiteral("Modify the selected shot"));
  FModify->setStatusTip(QStringLiteral("Move the selected shot, or mark it a miss or a cross-shot"));
  FModify->setEnabled(false);
  // The shot menu opens just under the button's bottom-left corner, in global coordinates.
  connect(FModify, &QToolButton::clicked, this,
          [this] { PopupShotMenu(FModify->mapToGlobal(QPoint(0, FModify->height()))); });
  lowerLayout->addWidget(FModify, 0, Qt::AlignHCenter);

  FShotList = new QTableView(lower);
  FShotList->setObjectName(QStringLiteral("sgShotList"));
  SetHelpContext(FShotList, hcRecordShotList);
  FShotModel = new TShotListModel(FShotList);
  FShotList->setModel(FShotModel);
  FShotList->verticalHeader()->hide();
  FShotList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FShotList->verticalHeader()->setDefaultSectionSize(DetailsRowHeight);
  FShotList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FShotList->horizontalHeader()->setStretchLastSection(true);
  FShotList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FShotList->setSelectionMode(QAbstractItemView::SingleSelection);
  FShotList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FShotList->setWordWrap(false);
  // Hidden, but SizeShotListColumns still gives these columns widths, while leaving them out of
  // FRightWidth.
  FShotList->setColumnHidden(slcXY, true);
  FShotList->setColumnHidden(slcIndex, true);
  // Sized here so FRightWidth is known before BuildLayout sets the splitter sizes.
  SizeShotListColumns();
  // Both are filtered: in a scroll area, mouse events reach the viewport while keys reach the view
  // itself.
  FShotList->viewport()->installEventFilter(this);
  FShotList->installEventFilter(this);
  lowerLayout->addWidget(FShotList, 1);
  ConnectShotList();
  return lower;
}

// Wide enough for the headers and the widest values the columns take; the right-hand side is made
// wide enough for the columns shown.
void TTarget::SizeShotListColumns() {
  const QFontMetrics metrics(FShotList->font());
  // The widest text plus 14 pixels; e.g. if "Windage" measures 50 and "99.75R" 40, the column gets
  // 64.
  auto fit = [&metrics](std::initializer_list<const char *> texts) {
    int widest = 0;
    for (const char *text : texts)
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(text)));
    return widest + 14;
  };
  // One width per column in column order; the second and the last are fixed at 60 and 20 pixels.
  const int widths[slcCount] = {fit({"Shot"}),
                                60,
                                fit({"Score", "[V]"}),
                                fit({"Windage", "99.75R"}),
                                fit({"99.75L"}),
                                fit({"Elevation", "-999.75"}),
                                fit({"-99.75"}),
                                fit({"Not Sighted"}),
                                20};
  // Starts from the vertical scroll bar's width plus 6, then adds each shown column's width.
  FRightWidth = FShotList->verticalScrollBar()->sizeHint().width() + 6;
  for (int column = 0; column < slcCount; ++column) {
    if (column != slcXY && column != slcIndex)
      FRightWidth += widths[column];
    FShotList->setColumnWidth(column, widths[column]);
    // The widths are also kept in FNormalWidths, the hidden columns' included.
    FNormalWidths[std::size_t(column)] = widths[column];
  }
}

// Lays six label panels in a row: panel 0 is unframed, panel 3 stretches and the rest have fixed
// widths. Panel 4 holds the aiming-mark and bullseye buttons; panel 5 holds zoom out, the zoom
// label and zoom in.
void TTarget::BuildStatusBar() {
  QStatusBar *bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  SetHelpContext(bar, hcRecordToolbar);
  bar->setSizeGripEnabled(true);
  auto *row = new QWidget(bar);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // -1 marks the stretching panel; 0 gives panel 0 a fixed width of zero.
  const int widths[6] = {0, 150, 120, -1, 40, 100};
  for (int i = 0; i < 6; ++i) {
    auto *panel = new QLabel(row);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(i == 0 ? QFrame::NoFrame : QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (widths[i] >= 0)
      panel->setFixedWidth(widths[i]);
    FPanels[std::size_t(i)] = panel;
    layout->addWidget(panel, widths[i] < 0 ? 1 : 0);
  }
  // Buttons are square, one line of the bar's font plus 3 pixels on a side.
  const int side = bar->fontMetrics().height() + 3;
  auto button = [this, side](QWidget *parent, const QString &name, const QString &text, const QString &hint) {
    auto *tool = new QToolButton(parent);
    tool->setObjectName(name);
    tool->setText(text);
    tool->setFixedSize(side, side);
    // Hints are split at '|': the part before becomes the tooltip and the rest the status tip,
    // e.g. "Zoom In|Zoom in on the target".
    tool->setToolTip(hint.section(u'|', 0, 0));
    tool->setStatusTip(hint.section(u'|', 1));
    return tool;
  };
  auto *zoomRow = new QHBoxLayout(FPanels[4]);
  zoomRow->setContentsMargins(1, 0, 1, 0);
  QToolButton *aiming = button(FPanels[4], QStringLiteral("btnZoomAimingMark"), QStringLiteral("A"),
                               QStringLiteral("Zoom to Aiming Mark|Zoom the target to the aiming mark"));
  QToolButton *bull = button(FPanels[4], QStringLiteral("btnZoomBullseye"), QStringLiteral("B"),
                             QStringLiteral("Zoom to Bullseye|Zoom the target to the bullseye"));
  zoomRow->addWidget(aiming);
  zoomRow->addStretch(1);
  zoomRow->addWidget(bull);
  connect(aiming, &QToolButton::clicked, this, &TTarget::ZoomToAimingMark);
  connect(bull, &QToolButton::clicked, this, &TTarget::ZoomToBullseye);
  auto *zoomPanel = new QHBoxLayout(FPanels[5]);
  zoomPanel->setContentsMargins(1, 0, 1, 0);
  QToolButton *out = button(FPanels[5], QStringLiteral("btnZoomOut"), QStringLiteral("-"),
                            QStringLiteral("Zoom Out|Zoom out on the target"));
  QToolButton *in = button(FPanels[5], QStringLiteral("btnZoomIn"), QStringLiteral("+"),
                           QStringLiteral("Zoom In|Zoom in on the target"));
  FZoomLabel = new QLabel(FPanels[5]);
  FZoomLabel->setObjectName(QStringLiteral("lblZoom"));
  FZoomLabel->setAlignment(Qt::AlignCenter);
  zoomPanel->addWidget(out);
  zoomPanel->addWidget(FZoomLabel, 1);
  zoomPanel->addWidget(in);
  connect(out, &QToolButton::clicked, this, &TTarget::ZoomOut);
  connect(in, &QToolButton::clicked, this, &TTarget::ZoomIn);
  bar->addWidget(row, 1);
  // Run once here, with no painter yet, so the label shows ZoomText's text for no zoom.
  UpdateZoomPanel();
}

void TTarget::UpdateZoomPanel() {
  FZoomLabel->setText(ZoomText(FPainter ? std::optional<double>(FPainter->Zoom()) : std::nullopt));
}

QString TTarget::StatusPanel(int panel) const {
  // Panel 5's own text is not used; its visible value is the zoom label inside it.
  if (panel == 5)
    return FZoomLabel->text();
  // at() checks the index, so a panel outside the array throws instead of reading past it.
  return FPanels.at(std::size_t(panel))->text();
}

void TTarget::resizeEvent(QResizeEvent *event) {
  // A null event comes from RebuildTabs, which calls this only to place the help button again.
  if (event)
    QMainWindow::resizeEvent(event);
  // The details height is fitted only once a record has filled the grid.
  if (FLoaded)
    FitDetailsHeight();
  // The help button gives way when a tab reaches the window's right end.
  const QPoint probe(FTabs->width() - 25, 5);
  // tabAt gives -1 where no tab lies; e.g. three short tabs leave the probe point free and the
  // button shows.
  FHelpButton->setVisible(FTabs->tabAt(probe) < 0);
}

// ---- Settings -----------------------------------------------------------------------------------

void TTarget::LoadStateData() {
  // Read fills a copy of FState, and the copy then replaces FState as a whole.
  TTargetState state = FState;
  state.Read(FSettings, General, ResSection());
  FState = state;
  FPlotOffTarget = state.PlotOffTarget;
  FMoADisplayMode = TMoADisplayMode(state.MoAMode);
  FHintPause = state.HintPause;
  FDefaultZoom = TTargetDefaultZoom(state.DefaultZoom);
  FUseCallDialog->setChecked(state.CallDialog);
  FLetters->setChecked(state.ShotAsLetters);
  FBorder->setChecked(state.TargetBorder);
  FCrosshair->setChecked(state.Crosshairs);
  FCEPCircle->setChecked(state.CEPCircle);
  FR90Circle->setChecked(state.R90Circle);
  FCentreEllipse->setChecked(state.CentreEllipse);
  (state.Grid == 1 ? FGridHalf : (state.Grid == 2 ? FGridMinute : FGridNone))->setChecked(true);
  if (FPainter)
    FPainter->SetMoAConvention(ProgramSettings().MoAConvention());
  // Opens the explorer only when it was stored open and is not already open.
  if (state.MOAExplorer && !TMOAExplorer::IsMOAExplorer())
    ToggleMOAExplorer();
  FShowElevation->setChecked(state.LeftGraph);
  FShowWind->setChecked(state.BottomGraph);
  ApplyGraphVisibility();
  // Until the user has moved the splitter (the stored width is still the default), the right
  // section is as wide as its columns need in this font.
  const int right = state.RightSplitter == TTargetState().RightSplitter
                        ? std::max(FRightWidth, state.RightSplitter)
                        : std::max(MinimumRightWidth, state.RightSplitter);
  // E.g. a window 983 wide with right 270 gives the target 705; the target never gets less than
  // 200, even if the two together then overrun the window.
  FMainSplitter->setSizes({std::max(width() - right - 8, 200), right});
  // A stored height of 0 or less keeps the designed split; otherwise the shot panel gets the rest
  // of the current total, at least 1, e.g. 801 total and 120 stored give {120, 681}.
  if (state.TopSplitter > 0) {
    const QList<int> sizes = FRightSplitter->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : DesignedHeight;
    FRightSplitter->setSizes({state.TopSplitter, std::max(1, total - state.TopSplitter)});
  }
  FPlotFallOfShot->setChecked(state.PlotFallOfShot);
  FPlotCorrected->setChecked(state.PlotSightCorrected);
  ApplySeriesStyle();
  // Before any record loads, and with no failed load, the window is sized and placed; once loaded,
  // a settings change redraws it; after a failed load neither happens.
  if (!FLoaded && !FLoadFailed) {
    // At creation only: the stored size and position, kept on the screen.
    resize(state.TargetWidth, state.TargetHeight);
    // NoPosition in either coordinate leaves the position as it is; PlaceWindowOnScreen still
    // keeps the window on the screen.
    if (state.TargetLeft != TTargetState::NoPosition && state.TargetTop != TTargetState::NoPosition)
      move(state.TargetLeft, state.TargetTop);
    PlaceWindowOnScreen(this);
    // Maximised on top of the stored normal size and position.
    if (state.TargetMaximised)
      setWindowState(windowState() | Qt::WindowMaximized);
  } else if (FLoaded) {
    FullRepaint();
    ShowPointsMemo();
  }
}

void TTarget::SaveStateData() {
  // A reference, so the values go into FState itself and it stays in step with what was written.
  TTargetState &state = FState;
  state.PlotOffTarget = FPlotOffTarget;
  state.MoAMode = int(FMoADisplayMode);
  state.CallDialog = FUseCallDialog->isChecked();
  // The reverse of LoadStateData's mapping: minute 2, half 1, none 0.
  state.Grid = FGridMinute->isChecked() ? 2 : (FGridHalf->isChecked() ? 1 : 0);
  state.ShotAsLetters = FLetters->isChecked();
  state.TargetBorder = FBorder->isChecked();
  state.Crosshairs = FCrosshair->isChecked();
  state.CEPCircle = FCEPCircle->isChecked();
  state.R90Circle = FR90Circle->isChecked();
  state.CentreEllipse = FCentreEllipse->isChecked();
  state.HintPause = FHintPause;
  state.DefaultZoom = int(FDefaultZoom);
  state.MOAExplorer = TMOAExplorer::IsMOAExplorer();
  state.PlotFallOfShot = FPlotFallOfShot->isChecked();
  state.PlotSightCorrected = FPlotCorrected->isChecked();
  state.LeftGraph = FShowElevation->isChecked();
  state.BottomGraph = FShowWind->isChecked();
  // value() keeps the old width when the splitter has fewer than two sizes.
  state.RightSplitter = FMainSplitter->sizes().value(1, state.RightSplitter);
  state.TopSplitter = FRightSplitter->sizes().value(0, state.TopSplitter);
  state.TargetMaximised = isMaximized();
  // Size and position are updated only when not maximised, so closing maximised keeps the last
  // normal geometry.
  if (!state.TargetMaximised) {
    state.TargetWidth = width();
    state.TargetHeight = height();
    state.TargetLeft = pos().x();
    state.TargetTop = pos().y();
  }
  state.Write(FSettings, General, ResSection());
  try {
    // A failure to write the file is logged, not thrown, so closing goes on.
    FSettings.UpdateFile();
  } catch (const EVantoroError &error) {
    // The choices stay in the store in memory and are written with the next flush.
    qWarning("%s", qUtf8Printable(error.Message()));
  }
}

void TTarget::StateChosen() {
  // Saved before TargetsSettingChange, so the store already holds the new choices when the other
  // windows are told.
  SaveStateData();
  TAppManager::GetInstance().TargetsSettingChange();
}

void TTarget::SettingsChange() { LoadStateData(); }

// ---- Loading ------------------------------------------------------------------------------------

TShootRecord *TTarget::GetRecord() const { return FRecord ? FRecord->Data() : nullptr; }

// Null when no record is loaded.
TRange *TTarget::GetRange() const { return GetRecord() ? GetRecord()->Range() : nullptr; }

QUuid TTarget::RecordGuid() const { return FGuid; }

void TTarget::Load(const QUuid &guid, int index) {
  FIndex = index;
  FGuid = guid;
  // Not the command guard: the window is marked failed before the message shows, so nothing can be
  // edited in a half-loaded card while the message waits.
  QString failure;
  {
    const TWaitCursor busy;
    // A successful load returns here; on failure the wait cursor is gone before the message shows,
    // since `busy` lives only in this block.
    try {
      LoadRecord(guid);
      return;
    } catch (const EVantoroError &error) {
      failure = error.Message();
    } catch (const std::exception &error) {
      failure = QString::fromLocal8Bit(error.what());
    }
  }
  LoadFailed(failure);
}

void TTarget::LoadRecord(const QUuid &guid) {
  // The guid's text goes into the filter as a quoted literal.
  FRecordset = FDatabase.DetailsInterface().GetRecordset(QStringLiteral("guid = '%1'").arg(GuidToText(guid)));
  // No matching row is an error, which Load turns into LoadFailed.
  if (FRecordset->Count() == 0)
    throw EVantoroError(
        QStringLiteral("The record %1 is not in the database %2.").arg(GuidToText(guid), FDatabase.FileName()));
  // Only the first row of the recordset is used, by both the record and its tags.
  FRecord = FRecordset->FullRecord(0);
  FRecordTags = FRecordset->RecordTags(0);
  // Natural order: e.g. "Tag2" sorts before "Tag10".
  StringsSortNat(FRecordTags);
  TShootRecord &record = *FRecord->Data();
  record.Shots().SetMoAConvention(ProgramSettings().MoAConvention());
  RebuildTabs();
  setWindowTitle(TargetCaption(record));
  FillDetails();
  // Sighters are still under way while the shots say they are not done.
  FDoingSighters = !record.Details()->Shots().SightersDone();
  CreateBackgroundBitmap();
  ShowPointsMemo();
  StringGridHandleLargeElevation();
  FPaintBox->setEnabled(true);
  FEdited = false;
  FEditedTags = false;
  // Set only after the views are filled; the journal, the commit and the details fitting all wait
  // on it.
  FLoaded = true;
  // A database in memory has nowhere beside it for a journal.
  if (QFileInfo(FDatabase.FileName()).isFile())
    FJournal = std::make_unique<TRecoveryJournal>(FDatabase.FileName(), guid);
  // Whatever changes the shots (the sighter dialog's choice, say) keeps the journal up to date too.
  FShotsWatch = record.Details()->Shots().OnUpdated().Connect([this](TRawShot *) {
    // Only after an edit: a shot change in an unedited card writes no journal.
    if (FEdited)
      ScheduleJournal();
  });
  // An open explorer follows this window's range.
  if (TMOAExplorer *explorer = TMOAExplorer::MOAExplorer(); explorer && GetRange())
    explorer->SetRange(*GetRange());
  // Clears any hover state left from before the load.
  NotifyActivationChange();
}

void TTarget::LoadFailed(const QString &message) {
  // A half-loaded record must never be edited and committed: say why and close without writing.
  FLoadFailed = true;
  FLoaded = false;
  FPaintBox->setEnabled(false);
  TDialogs::Error(this, QStringLiteral("Open Record"), QStringLiteral("The record could not be opened."), message);
  // Closed on the next event-loop turn rather than inside Load; closeEvent then skips the commit
  // because FLoaded is false.
  QTimer::singleShot(0, this, &QWidget::close);
}

// ---- Tabs and activation ------------------------------------------------------------------------

void TTarget::RebuildTabs() {
  // Blocked so removing and adding tabs fires no currentChanged and activates no target.
  const QSignalBlocker block(FTabs);
  while (FTabs->count() > 0)
    FTabs->removeTab(0);
  TAppManager &manager = TAppManager::GetInstance();
  for (int i = 0; i < manager.TargetCount(); ++i) {
    const TShootRecord *record = manager.TargetRecords(i);
    // Without a record a tab shows only its number, e.g. "3." for index 2.
    FTabs->addTab(record ? TargetTabText(i, *record) : QStringLiteral("%1.").arg(i + 1));
  }
  for (int i = 0; i < manager.TargetCount(); ++i)
    if (manager.Targets(i) == this)
      FTabs->setCurrentIndex(i);
  // With a null event only the help button check runs, plus the details height once loaded.
  resizeEvent(nullptr);
}

void TTarget::SetActiveTab(int index) {
  // Blocked so mirroring another window's activation does not call TargetActivate again.
  const QSignalBlocker block(FTabs);
  FTabs->setCurrentIndex(index);
}

void TTarget::NotifyActivationChange() {
  // The hover state starts afresh: the next move over a shot shows its hint again.
  FPrevMouseIdx = -1;
  FHintTimer->stop();
}

bool TTarget::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::StatusTip:
    // The long hints go to panel 3 of the active record window, never over the other panels.
    if (isActiveWindow())
      FPanels[3]->setText(static_cast<QStatusTipEvent *>(event)->tip());
    // Consumed even when inactive, so QMainWindow never shows the tip in its own status bar.
    return true;
  case QEvent::WindowActivate:
    if (!isEnabled()) {
      // A modal dialog of the program is open: it is the window to activate.
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->activateWindow();
      break;
    }
    // When a loaded window is activated, every window's tab bar selects this window's tab and
    // drops its hover state.
    if (FLoaded) {
      if (TMOAExplorer *explorer = TMOAExplorer::MOAExplorer(); explorer && GetRange())
        explorer->SetRange(*GetRange());
      TAppManager &manager = TAppManager::GetInstance();
      // Finds this window's index i, then sets tab i in every window, this one included.
      for (int i = 0; i < manager.TargetCount(); ++i)
        if (manager.Targets(i) == this) {
          for (int j = 0; j < manager.TargetCount(); ++j) {
            manager.Targets(j)->SetActiveTab(i);
            manager.Targets(j)->NotifyActivationChange();
          }
        }
    }
    break;
  case QEvent::WindowDeactivate:
    FHintTimer->stop();
    break;
  default:
    break;
  }
  return QMainWindow::event(event);
}

// ---- The recovery journal -----------------------------------------------------------------------

void TTarget::MarkEdited() {
  FEdited = true;
  ScheduleJournal();
}

void TTarget::MarkEditedTags() {
  FEditedTags = true;
  ScheduleJournal();
}

void TTarget::ScheduleJournal() {
  // Not restarted by every change: a stream of changes (a spin button held down) still reaches the
  // journal within the delay of the first.
  if (FJournal && FLoaded && !FJournalTimer->isActive())
    FJournalTimer->start();
}

QString TTarget::JournalFileName() const { return FJournal ? FJournal->FileName() : QString(); }

void TTarget::WriteJournal() {
  const TShootRecord *record = GetRecord();
  // Nothing to write without a journal (database in memory), a loaded record, or a change.
  if (!FJournal || !FLoaded || !record || !(FEdited || FEditedTags))
    return;
  TJournalAttributes attributes;
  // Only rows from drFirstAttribute on go to the journal, as caption and value pairs.
  for (int row = drFirstAttribute; row < FDetailsModel->rowCount(); ++row)
    attributes.emplace_back(FDetailsModel->Caption(row), FDetailsModel->Value(row));
  try {
    // Tags count as edited only when the record has tags, the same test CommitRecord uses.
    FJournal->Write(*record, attributes, {FEdited, FEditedTags && !FRecordTags.isEmpty()});
  } catch (const EVantoroError &error) {
    // The card itself is unharmed; the window goes on and tries again with the next change.
    const QString message = QStringLiteral("The copy of this card kept in case Vantoro closes unexpectedly could "
                                           "not be written: %1")
                                .arg(error.Message());
    qWarning("%s", qUtf8Printable(message));
    // The message also shows in status panel 3 until the next status tip replaces it.
    FPanels[3]->setText(message);
  }
}

void TTarget::ClearJournal() {
  // Stopped first so a pending write cannot bring back the journal just cleared.
  FJournalTimer->stop();
  if (!FJournal)
    return;
  try {
    FJournal->Clear();
  } catch (const EVantoroError &error) {
    // The card is saved; a copy left behind is only offered again at the next start.
    qWarning("%s", qUtf8Printable(error.Message()));
  }
}

// ---- Committing and closing ---------------------------------------------------------------------

void TTarget::CommitRecord() {
  // With no record loaded there is nothing to commit.
  if (!FRecordset || FRecordset->Count() == 0)
    return;
  // The record and its attributes stand or fall together.
  TSqliteTransaction transaction(FDatabase.Connection());
  if (FEdited) {
    // The item is marked edited before CommitRecordset writes the recordset.
    FRecordset->ItemAt(0)->Edit();
    FDatabase.DetailsInterface().CommitRecordset(*FRecordset);
  }
  if (FEditedTags && !FRecordTags.isEmpty() && GetRecord() && GetRecord()->Details()) {
    QStringList lines;
    for (int row = drFirstAttribute; row < FDetailsModel->rowCount(); ++row)
      lines.append(MakeTagLine(FDetailsModel->Caption(row), FDetailsModel->Value(row)));
    FDatabase.TagsInterface().ReplaceRecordTags(GetRecord()->Details()->PrimaryKey(), lines);
  }
  // If either write throws, Commit is not reached and the journal is not cleared.
  transaction.Commit();
  // Saved: nothing is left to recover until the next change.
  ClearJournal();
}

// Returns true to let the window close (saved on a retry, or discarded after a second
// confirmation) and false to keep it open; a retry that fails again recurses with the new message.
bool TTarget::CloseAfterFailedCommit(const QString &message) {
  // Loops back to the first question when the user declines to discard.
  for (;;) {
    const TDialogResult answer = TDialogs::Message(
        this, QStringLiteral("Commit Record"),
        QStringLiteral("The record could not be saved to %1.").arg(FDatabase.FileName()),
        message + QStringLiteral("\n\nChoose Yes to try again, No to close without saving, or Cancel to keep "
                                 "the window open."),
        diError, dbYesNoCancel);
    if (answer == drYes) {
      try {
        CommitRecord();
        return true;
      } catch (const EVantoroError &error) {
        return CloseAfterFailedCommit(error.Message());
      }
    }
    // Cancel, or any other answer than Yes or No, keeps the window open.
    if (answer != drNo)
      return false;
    if (TDialogs::Message(this, QStringLiteral("Question"), QStringLiteral("Close without saving?"),
                          QStringLiteral("The changes to this record will be lost."), diWarning, dbYesNo) == drYes)
      return true;
  }
}

void TTarget::closeEvent(QCloseEvent *event) {
  // Commits only a fully loaded card, and not one already let go unsaved.
  if (FLoaded && !FLoadFailed && !FDiscard) {
    try {
      CommitRecord();
    } catch (const EVantoroError &error) {
      if (!CloseAfterFailedCommit(error.Message())) {
        event->ignore();
        return;
      }
      // Set after a successful retry or a chosen discard, so a later close attempts no second
      // commit.
      FDiscard = true;
    }
  }
  // Saved or discarded: either way the card is not to be offered again.
  ClearJournal();
  // Disconnected so shot updates during teardown schedule no journal write.
  FShotsWatch.Disconnect();
  FHintTimer->stop();
  // After a failed load the stored choices are left as they were.
  if (!FLoadFailed)
    SaveStateData();
  if (FCoordBox)
    FCoordBox->deleteLater();
  FreeBackgroundBitmap();
  event->accept();
  // Last, once the close is accepted, the manager drops the window.
  TAppManager::GetInstance().UnloadTarget(this);
}
