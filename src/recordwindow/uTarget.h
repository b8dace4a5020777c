#pragma once

// The record window: one top-level window per open record, registered with the application
// manager. It shows the record's target in a paint box, where clicks add sighters and then scored
// shots, the details grid and the shot list, and a row of tabs listing every open record window.
// Changes are kept in memory and written when the record is committed or the window closes; a
// moment after each change the unsaved card is also copied into the recovery journal beside the
// database, so that a crash or a kill does not lose it.
//
// The window's code is split by concern: uTarget.cpp (layout, loading, tabs, activation,
// committing and closing), uTargetShots.cpp (shot entry, the shot list, zoom and hints),
// uTargetDetails.cpp (the details grid), uTargetCommands.cpp (menus and keys) and uTargetUndo.cpp
// (the commands of the undo history).

#include "foundation/uEvent.h"
#include "foundation/uGlobal.h"
#include "model/uDataTypesAngles.h"
#include "shell/uAppManager.h"
#include "painter/uTargetGraphs.h"
#include "painter/uTargetRules.h"
#include "painter/uTargetState.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QAction;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabBar;
class QTableView;
class QTimer;
class QLineEdit;
class QToolButton;
class QUndoStack;
class QStyledItemDelegate;
class TCoordinatesDialog;
class TDetailsModel;
class TLocalSettings;
class TProviderDetailsSql;
class TProviderRecordItem;
class TRange;
class TRecoveryJournal;
class TShootRecord;
class TShootSqlDatabase;
class TShotListModel;
class TTargetPaintBox;
class TTargetPainter;
struct TOptionsData;
struct TRecordReport;

enum TTargetDefaultZoom : int { tdzAimingMark, tdzBullseye, tdz100, tdz200, tdz75 };

class TTarget : public QMainWindow, public ITargetWindow {
  Q_OBJECT
public:
  explicit TTarget(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TTarget() override;

  // ---- The application manager's side ----
  QWidget *Widget() override { return this; }
  void Load(const QUuid &guid, int index) override;
  QUuid RecordGuid() const override;
  TShootRecord *Record() const override { return GetRecord(); }
  void SetActiveTab(int index) override;
  void NotifyActivationChange() override;
  void RebuildTabs() override;
  void SettingsChange() override;

  // ---- Display state, shared by every record window through the "TTarget" store ----
  // Reads the stored choices into the window (at creation also its size) and applies them.
  void LoadStateData();
  // Writes every choice and the window's size and state, then flushes the settings file.
  void SaveStateData();
  // Refills and rescales both graphs for the record and the current zoom.
  void ReplotGraphs();
  QChartView *ElevationGraph() const { return FElevationView; }
  QChartView *WindGraph() const { return FWindView; }
  const TTargetGraphData &GraphData() const { return FGraphData; }

  // ---- The record ----
  TShootRecord *GetRecord() const;
  TRange *GetRange() const;
  TTargetPainter *FormPainter() const { return FPainter.get(); }
  // The record as the save and print wizards report it: the grids, the painter and the graphs as
  // shown (uTargetReport.cpp).
  TRecordReport Report() const;
  bool Loaded() const { return FLoaded; }
  bool Edited() const { return FEdited; }
  bool EditedTags() const { return FEditedTags; }
  // Writes the record (when edited) and its attributes (when edited) in one transaction, then clears
  // the card's recovery journal. Errors propagate; nothing is marked written then.
  void CommitRecord();
  // The file of the card's recovery journal (there only while the card has unsaved changes).
  QString JournalFileName() const;
  // The pause between a change and the journal's update, in milliseconds.
  static constexpr int JournalDelay = 500;
  // "Print Plot Sheets..." and "Shooter Scatter Plot..." of the menus.
  void PrintPlotSheets();
  void ShowShooterScatterPlot();

  // ---- Shots ----
  bool DoingSighters() const { return FDoingSighters; }
  bool Modifying() const { return FModifying; }
  void AddPoint(int x, int y);
  void ModifyShot();
  void ShowPointsMemo();
  void FullRepaint();
  TColor ShotColour(int index) const;
  TSubtendedAngleString GetShotMoADisplay(int index) const;
  void CreateBackgroundBitmap();
  void FreeBackgroundBitmap();
  void ClearRecord();
  void ToggleMark(TShotMark mark);
  // The shot hint of shot `index`.
  QString ShotHint(int index) const;
  // Removes the selected shot; the following shots of its kind are numbered down.
  void DeleteShot();

  // ---- Changing the card ----
  // Every change of the card's shots is a command of the undo history (uTargetUndo.h), which
  // runs `change` and then CardChanged. `mergeKey` >= 0 joins a run of changes with that key into
  // one step.
  void ChangeCard(const QString &text, std::function<void()> change, int mergeKey = -1);
  // The one path after every change of the shots, by hand, by undo or by redo: marks the card
  // edited (when `edited`) and refreshes the target, the shot list, the totals and both graphs.
  void CardChanged(bool edited = true);
  // The history lives as long as the window.
  QUndoStack *UndoStack() const { return FUndoStack; }
  // A position typed on the keyboard (uShotPosition.h): adds a shot there, or moves the shot
  // being modified. False with the reason shown beside the field when the text or the point is
  // refused; the card is then unchanged.
  bool EnterTypedPosition(const QString &text);
  QLineEdit *PositionEdit() const { return FPositionEdit; }
  // The message beside the position field (empty when the last text was taken).
  QString PositionMessage() const;
  // True while a shot is dragged with the mouse.
  bool DraggingShot() const { return FDragging; }

  // ---- Zoom ----
  void ZoomIn();
  void ZoomOut();
  void ZoomTo(double zoom);
  void ZoomToAimingMark();
  void ZoomToBullseye();

  // ---- Widgets (object names as tests find them) ----
  TTargetPaintBox *PaintBox() const { return FPaintBox; }
  QTableView *ShotList() const { return FShotList; }
  TShotListModel *ShotListModel() const { return FShotModel; }
  QTableView *Details() const { return FDetails; }
  TDetailsModel *DetailsModel() const { return FDetailsModel; }
  QTabBar *Tabs() const { return FTabs; }
  QMenu *ShotMenu() const { return FShotMenu; }
  TCoordinatesDialog *CoordBox() const;
  QString StatusPanel(int panel) const;
  QAction *Action(const QString &name) const;

  // The date-and-time dialog of the details grid: true when the user chose a new date. By default
  // TDateTimeDialog; tests answer it.
  using TDateDialog = std::function<bool(QWidget *parent, TDateTime &value)>;
  static void SetDateDialog(TDateDialog dialog);
  // The record editor for a new record on a new recordset (the File menu's "New Record..."): true
  // when the record was created, with its GUID text. By default TRecordEditorDialog.
  using TNewRecordDialog = std::function<bool(QWidget *parent, TProviderDetailsSql &recordset, QString *guid)>;
  static void SetNewRecordDialog(TNewRecordDialog dialog);
  // The options dialog: the edited values on OK. By default TTargetOptionsDialog; tests answer it.
  using TOptionsDialog = std::function<std::optional<TOptionsData>(QWidget *parent, const TOptionsData &data)>;
  static void SetOptionsDialog(TOptionsDialog dialog);

protected slots:
  // A spin step of the windage editor in the shot list.
  void WindageSpinClick(int column, bool up, double value, int row);

protected:
  bool event(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Layout and settings (uTarget.cpp).
  void BuildLayout();
  QWidget *BuildTabRow(QWidget *parent);
  QWidget *BuildTargetPanel(QWidget *parent);
  void BuildDetailsGrid(QWidget *parent);
  QWidget *BuildShotPanel(QWidget *parent);
  void SizeShotListColumns();
  void BuildStatusBar();
  // Saves the state and lets every record window re-read it.
  void StateChosen();
  void LoadRecord(const QUuid &guid);
  // Every change of the card goes through these: the flag for the commit, and the journal.
  void MarkEdited();
  void MarkEditedTags();
  void ScheduleJournal();
  // Copies the unsaved card into its recovery journal; a failure is shown in the status bar.
  void WriteJournal();
  void ClearJournal();
  void LoadFailed(const QString &message);
  // Asks what to do when the commit on close fails; true when the window may close.
  bool CloseAfterFailedCommit(const QString &message);
  void UpdateZoomPanel();

  // Shot entry (uTargetShots.cpp).
  void PaintBoxMouseMove(const QPoint &pixel);
  void PaintBoxMouseDown(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void PaintBoxMouseUp(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void PaintBoxKey(int key);
  // A drag of a shot: follows the mouse, ends as one "Move Shot" step, or puts the shot back.
  void DragShotTo(const QPoint &pixel);
  void EndShotDrag(const QPoint &pixel);
  void CancelShotDrag();
  // Whether a shot may be placed at the point (millimetres): on the card, or anywhere when the
  // options let shots land off it.
  bool MayPlaceAt(const TPoint &mm) const;
  void MoveShot(int index, const TPoint &mm);
  // "Shot 3" or "Sighter A", for the names of the history's steps.
  QString ShotName(int index) const;
  void ShowPositionMessage(const QString &message);
  void PlaceCoordBox();
  void PaintBoxEnter();
  void PaintBoxLeave();
  void ShowHint();
  bool RecordComplete() const;
  void SetTargetCursor(Qt::CursorShape shape);
  void RunSighterDialog();
  void CoordBoxClosed();
  void ZoomChanged();
  // The shot list.
  void ConnectShotList();
  void ShotListEdited(int row, int column, const QString &text);
  void ShotListSpin(int row, int column, double value);
  void ApplySight(int row, int column, const QString &text, const QString &previous);
  void StringGridEditSaveChanges();
  void StringGridHandleLargeElevation();
  void ShotListCellClicked(const QModelIndex &index);
  void RestoreShotListWidths();
  void PopupShotMenu(const QPoint &global);
  int CurrentShotIndex() const;

  // The details grid (uTargetDetails.cpp).
  void FillDetails();
  void FitDetailsHeight();
  bool DetailsValidate(int row, const QString &text);
  void DetailsClicked(const QModelIndex &index);
  void EditDate();

  // The graphs beside the target (uTargetCharts.cpp).
  void BuildGraphs(QWidget *panel);
  void ApplyGraphVisibility();
  void ApplySeriesStyle();
  void UpdateValueAxis(QCategoryAxis *axis, double min, double max, bool wind);
  void ShowOptions();
  void ToggleMOAExplorer();
  void ShowRecordStatistics();
  void ShowGraphicalStatistics();

  // Menus and keys (uTargetCommands.cpp).
  // One command of a menu, as the menu tables list them; an empty name stands for a separator.
  // Ticks and drawing choices are checkable; the graph choices start ticked and show or hide the
  // graphs, the drawing choices redraw the target. Every change of either is remembered.
  enum TMenuCommandKind : int { mcPlain, mcTick, mcGraph, mcDrawing };
  struct TMenuCommand {
    QString Name;
    QString Text;
    QString Hint; // "tooltip|status tip"
    QKeySequence Key = {};
    std::function<void()> Run = {};
    QAction *TTarget::*Store = nullptr;
    TMenuCommandKind Kind = mcPlain;
  };
  // Adds the commands in order and returns the last one added.
  QAction *AddCommands(QMenu *menu, std::initializer_list<TMenuCommand> commands);
  void BuildMenus();
  void BuildFileMenu(QMenuBar *bar);
  void BuildEditMenu(QMenuBar *bar);
  void BuildToolBar();
  void BuildViewMenu(QMenuBar *bar);
  void BuildGridLinesMenu(QMenu *grid);
  void BuildZoomMenu(QMenu *zoom);
  void BuildToolsMenu(QMenuBar *bar);
  void BuildHelpMenu(QMenuBar *bar);
  void BuildShotMenu();
  void BuildWindowKeys();
  QAction *AddAction(QMenu *menu, const QString &name, const QString &text, const QString &hint,
                     const QKeySequence &shortcut = {});
  void RebuildWindowMenu();
  void NewRecord();
  void ShowCylindra();
  void OpenWebsite();

  TShootSqlDatabase &FDatabase;
  TLocalSettings &FSettings;
  int FIndex = -1;
  QUuid FGuid;
  std::unique_ptr<TProviderDetailsSql> FRecordset;
  // Held for as long as the window is open; freed before the recordset it refers to.
  std::shared_ptr<TProviderRecordItem> FRecord;
  QStringList FRecordTags;
  bool FEdited = false;
  bool FEditedTags = false;
  bool FLoaded = false;
  bool FLoadFailed = false;
  // Set once the user chose to close without saving after a failed commit.
  bool FDiscard = false;
  std::unique_ptr<TRecoveryJournal> FJournal;
  QTimer *FJournalTimer = nullptr;
  TConnection FShotsWatch;

  std::unique_ptr<TTargetPainter> FPainter;
  bool FDoingSighters = false;
  bool FModifying = false;
  QPointer<TCoordinatesDialog> FCoordBox;
  int FPrevMouseIdx = -1;
  bool FCursorIsCross = false;
  QUndoStack *FUndoStack = nullptr;
  // The shot pressed on the target, where it was, and whether it is being dragged.
  int FDragIndex = -1;
  TPoint FDragOrigin{};
  QPoint FDragPress;
  bool FDragging = false;
  // Escape ended the drag: the release that follows does nothing.
  bool FDragCancelled = false;
  QPoint FHintPixel;
  QTimer *FHintTimer = nullptr;

  // Display settings.
  int FHintPause = 0;
  bool FPlotOffTarget = true;
  TMoADisplayMode FMoADisplayMode = mdmSightCorrection;
  TTargetDefaultZoom FDefaultZoom = tdz100;
  // The stored state as last read or written; the graphs' colours and width live here.
  TTargetState FState;
  TTargetGraphData FGraphData;

  // The shot list's editing state.
  int FEditingColumn = -1;
  QString FShotListOriginalString;
  bool FLargeElevation = false;
  std::array<int, 9> FNormalWidths{};
  // The right section's width when none is stored: the shot list's columns side by side.
  int FRightWidth = 0;
  bool FTopSplitterMoved = false;

  // Widgets.
  QTabBar *FTabs = nullptr;
  QToolButton *FHelpButton = nullptr;
  TTargetPaintBox *FPaintBox = nullptr;
  QSplitter *FMainSplitter = nullptr;
  QSplitter *FRightSplitter = nullptr;
  QTableView *FDetails = nullptr;
  TDetailsModel *FDetailsModel = nullptr;
  QTableView *FShotList = nullptr;
  TShotListModel *FShotModel = nullptr;
  QToolButton *FModify = nullptr;
  QMenu *FShotMenu = nullptr;
  QAction *FModifyPosition = nullptr;
  QAction *FMakeMiss = nullptr;
  QAction *FMakeCrossShot = nullptr;
  QAction *FDeleteShot = nullptr;
  QAction *FAddOverHoles = nullptr;
  QLineEdit *FPositionEdit = nullptr;
  QLabel *FPositionMessage = nullptr;
  std::array<QLabel *, 6> FPanels{};
  QLabel *FZoomLabel = nullptr;
  QMenu *FFileMenu = nullptr;
  QMenu *FWindowMenu = nullptr;
  QAction *FCommit = nullptr;
  QAction *FWindowTabs = nullptr;
  QAction *FUseCallDialog = nullptr;
  QAction *FCrosshair = nullptr;
  QAction *FBorder = nullptr;
  QAction *FLetters = nullptr;
  QAction *FCoverCircle = nullptr;
  QAction *FCEPCircle = nullptr;
  QAction *FR90Circle = nullptr;
  QAction *FCentreEllipse = nullptr;
  QAction *FGridNone = nullptr;
  QAction *FGridHalf = nullptr;
  QAction *FGridMinute = nullptr;
  std::vector<QAction *> FWindowItems;
  QAction *FShowElevation = nullptr;
  QAction *FShowWind = nullptr;
  QAction *FPlotFallOfShot = nullptr;
  QAction *FPlotCorrected = nullptr;
  QAction *FMoAExplorer = nullptr;

  // Graphs.
  QChartView *FElevationView = nullptr;
  QChartView *FWindView = nullptr;
  QWidget *FGraphCorner = nullptr;
  QLineSeries *FElevationFall = nullptr;
  QLineSeries *FElevationCorrected = nullptr;
  QLineSeries *FWindFall = nullptr;
  QLineSeries *FWindCorrected = nullptr;
  QValueAxis *FElevationSequence = nullptr;
  QCategoryAxis *FElevationValues = nullptr;
  QValueAxis *FWindSequence = nullptr;
  QCategoryAxis *FWindValues = nullptr;
};
