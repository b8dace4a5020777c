// The record window's menus and keys.

#include "recordwindow/uTarget.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "shell/uAbout.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "reports/uGraphStats.h"
#include "reports/uPlot.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uRecordReport.h"
#include "reports/uPrintWizard.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uSaveWizard.h"
#include "recordwindow/uMOAExplorer.h"
#include "recordwindow/uOptions.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetShotList.h"
#include "painter/uShotPosition.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QWhatsThis>

#include <utility>

// Returns the stored new-record dialog by reference; NewRecord calls it with a fresh recordset and
// expects true plus the new record's GUID text when the user created a record.
TTarget::TNewRecordDialog &NewRecordDialogHook();

namespace {
// A function-local static, built on the first call and shared by every record window; by default
// it runs TTargetOptionsDialog::Execute, and whatever SetOptionsDialog stores replaces it for all
// windows from then on.
TTarget::TOptionsDialog &OptionsDialogHook() {
  static TTarget::TOptionsDialog dialog = [](QWidget *parent, const TOptionsData &data) {
    return TTargetOptionsDialog::Execute(parent, data);
  };
  return dialog;
}
} // namespace

// Moves the given dialog over the shared one; ShowOptions calls whatever is stored here at the
// moment it runs.
void TTarget::SetOptionsDialog(TOptionsDialog dialog) { OptionsDialogHook() = std::move(dialog); }

namespace {
// The product's web page.

} // namespace

// Creates a window-owned action; the hint is split at its first '|': the part before becomes the
// tooltip and the part after the status tip. For example "Zoom In|Zoom in on the target" gives the
// tooltip "Zoom In", while "|Create a new record" sets only the status tip.
QAction *TTarget::AddAction(QMenu *menu, const QString &name, const QString &text, const QString &hint,
                            const QKeySequence &shortcut) {
  auto *action = new QAction(text, this);
  action->setObjectName(name);
  action->setStatusTip(hint.section(u'|', 1));
  // The tooltip is only set when the hint has text before the bar, so an empty part leaves Qt's
  // default tooltip, the action's text.
  if (!hint.section(u'|', 0, 0).isEmpty())
    action->setToolTip(hint.section(u'|', 0, 0));
  if (!shortcut.isEmpty())
    action->setShortcut(shortcut);
  // A null menu is allowed: BuildWindowKeys uses that for keys that have no menu entry.
  if (menu)
    menu->addAction(action);
  // Adding the action to the window as well keeps its shortcut working while no menu is open, and
  // for actions that belong to no menu at all.
  addAction(action);
  return action;
}

// Searches the window's children recursively by object name and returns null when nothing matches.
// This only works because every action is parented to the window, and each command needs a
// distinct name (hence "mniDeleteShotMenu" and "mniPrintPlotSheets2").
QAction *TTarget::Action(const QString &name) const { return findChild<QAction *>(name); }

// The returned action is the last non-separator command; if the list holds only separators, it is
// null.
QAction *TTarget::AddCommands(QMenu *menu, std::initializer_list<TMenuCommand> commands) {
  QAction *last = nullptr;
  for (const TMenuCommand &command : commands) {
    if (command.Name.isEmpty()) {
      // An entry with an empty name, written as {} in the tables, becomes a separator.
      menu->addSeparator();
      continue;
    }
    last = AddAction(menu, command.Name, command.Text, command.Hint, command.Key);
    // Store is a pointer to a TTarget member, so the table can set fields such as FCommit or
    // FShowWind directly. Later code depends on these fields being filled, for example the File
    // menu's aboutToShow handler and ApplyGraphVisibility.
    if (command.Store)
      this->*command.Store = last;
    // Every kind except mcPlain can be checked. An mcTick has no handler of its own, so its Run
    // does all the work.
    if (command.Kind != mcPlain)
      last->setCheckable(true);
    switch (command.Kind) {
    case mcGraph:
      // The graphs start shown.
      last->setChecked(true);
      // Qt calls slots in the order they were connected, and this handler is connected before Run.
      // So for "Plot Corrected Shot", visibility, pen styles, the repaint and the saved state are
      // updated first, and ReplotGraphs runs after them.
      connect(last, &QAction::triggered, this, [this] {
        ApplyGraphVisibility();
        ApplySeriesStyle();
        // The target follows the plotted series: corrected shots alone show it sight-corrected.
        FullRepaint();
        StateChosen();
      });
      break;
    case mcDrawing:
      // A drawing choice changes only how the target is drawn: repaint, refresh the points memo,
      // then save the choice and let the other record windows re-read it.
      connect(last, &QAction::triggered, this, [this] {
        FullRepaint();
        ShowPointsMemo();
        StateChosen();
      });
      break;
    case mcPlain:
    case mcTick:
      break;
    }
    if (command.Run)
      connect(last, &QAction::triggered, this, command.Run);
  }
  return last;
}

// The order of calls sets the order of the menus on the bar. It also meets two needs:
// BuildEditMenu uses FUndoStack and FShotList, and BuildToolsMenu looks up "mnuView", which
// BuildViewMenu must already have created.
void TTarget::BuildMenus() {
  QMenuBar *bar = menuBar();
  BuildFileMenu(bar);
  BuildEditMenu(bar);
  BuildViewMenu(bar);
  BuildToolsMenu(bar);
  FWindowMenu = bar->addMenu(QStringLiteral("&Window"));
  FWindowMenu->setObjectName(QStringLiteral("mnuWindow"));
  // Record windows open and close while this one lives, so the Window menu is rebuilt every time
  // it is about to show. The call below fills it once so it is not empty before its first opening.
  connect(FWindowMenu, &QMenu::aboutToShow, this, &TTarget::RebuildWindowMenu);
  RebuildWindowMenu();
  BuildHelpMenu(bar);
  BuildShotMenu();
  BuildWindowKeys();
}

void TTarget::BuildFileMenu(QMenuBar *bar) {
  FFileMenu = bar->addMenu(QStringLiteral("&File"));
  FFileMenu->setObjectName(QStringLiteral("mnuFile"));
  // CommitRecord lets its errors propagate. RunCommand receives them together with a title and a
  // message that names the database file.
  const auto commit = [this] {
    RunCommand(this,
               {QStringLiteral("Commit Record"),
                QStringLiteral("The record could not be saved to %1.").arg(FDatabase.FileName())},
               [&] { CommitRecord(); });
  };
  // The table lists, in order: name, text, "tooltip|status tip" hint, key, Run, and optionally
  // Store and Kind. The {} entries between commands are separators.
  AddCommands(FFileMenu,
              {{QStringLiteral("mniDatabase"), QStringLiteral("&Database..."),
                QStringLiteral("|Open the Load Database window to load, create or edit a record"),
                QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ShowCylindra(); }},
               {QStringLiteral("mniNewRecord"), QStringLiteral("&New Record..."),
                QStringLiteral("|Create a new record and open it now"), QKeySequence(Qt::CTRL | Qt::Key_N),
                [this] { NewRecord(); }},
               {QStringLiteral("mniCommit"), QStringLiteral("C&ommit Record"),
                QStringLiteral("|Save the changes of this record to the database"), QKeySequence(Qt::CTRL | Qt::Key_S),
                commit, &TTarget::FCommit},
               {QStringLiteral("mniClear"),
                QStringLiteral("C&lear Record"),
                QStringLiteral("|Remove every shot from this record"),
                {},
                [this] { ClearRecord(); }},
               {},
               {QStringLiteral("mniSaveWizard"), QStringLiteral("S&ave Wizard..."),
                QStringLiteral("|Save this record's plot, graphs, details, shots and statistics to files"),
                QKeySequence(Qt::CTRL | Qt::Key_A), [this] { TSaveWizard::Execute(Report(), this); }},
               {QStringLiteral("mniPrintWizard"), QStringLiteral("&Print Wizard..."),
                QStringLiteral("|Print this record's plot, graphs, details, shots and statistics"),
                QKeySequence(Qt::CTRL | Qt::Key_P), [this] { TPrintWizard::Execute(Report(), this); }},
               {QStringLiteral("mniPrintPlotSheets"),
                QStringLiteral("P&rint Plot Sheets..."),
                QStringLiteral("|Print blank plot sheets for this record's range and form"),
                {},
                [this] { PrintPlotSheets(); }},
               {},
               {QStringLiteral("mniClose"), QStringLiteral("&Close"), QStringLiteral("|Close this record window"),
                QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { close(); }},
               {QStringLiteral("mniCloseAll"), QStringLiteral("Close &All && Exit"),
                QStringLiteral("|Close every record window and end the program"), QKeySequence(Qt::ALT | Qt::Key_F4),
                [] { TAppManager::GetInstance().CloseAllAndExit(); }}});
  // The commit item is enabled only while the record or its tags hold unsaved changes; this is
  // checked each time the File menu opens.
  connect(FFileMenu, &QMenu::aboutToShow, this, [this] { FCommit->setEnabled(FEdited || FEditedTags); });
}

// Undo and redo, named after the step they undo or redo, and the commands on the selected shot.
void TTarget::BuildEditMenu(QMenuBar *bar) {
  // QUndoStack makes these actions itself; their text follows the step on top of the stack, for
  // example "&Undo" followed by that step's name.
  QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  QAction *undo = FUndoStack->createUndoAction(this, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("mniUndo"));
  undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  undo->setStatusTip(QStringLiteral("Take back the last change of this card's shots"));
  QAction *redo = FUndoStack->createRedoAction(this, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("mniRedo"));
  // Redo has two keys, Ctrl+Shift+Z and Ctrl+Y, so both common conventions work.
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redo->setStatusTip(QStringLiteral("Make the change taken back by Undo again"));
  // Their tooltips are their texts, which name the step.
  for (QAction *action : {undo, redo}) {
    edit->addAction(action);
    // The undo and redo actions are also added to the window so that their keys work without
    // opening the menu. Their object names let BuildToolBar find them with Action.
    addAction(action);
  }
  // The Edit menu's table starts with a separator, which divides undo and redo from the shot
  // commands.
  AddCommands(edit, {{},
                     {QStringLiteral("mniDeleteShot"), QStringLiteral("&Delete Shot"),
                      QStringLiteral("|Remove the selected shot from the card; the later shots are numbered down"),
                      QKeySequence(Qt::Key_Delete), [this] { DeleteShot(); }, &TTarget::FDeleteShot},
                     {QStringLiteral("mniAddOverHoles"),
                      QStringLiteral("Add Shots &Over Holes"),
                      QStringLiteral("Add Shots Over Holes|Every click on the target adds a shot, also over a shot "
                                     "already there (Shift+click does so once)"),
                      {},
                      {},
                      &TTarget::FAddOverHoles,
                      mcTick},
                     {QStringLiteral("mniTypePosition"), QStringLiteral("&Type a Shot Position"),
                      QStringLiteral("|Go to the field where a shot's position is typed"),
                      QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
                        // Ctrl+L moves the focus to the position field and selects its text, so
                        // typing replaces what was there.
                        FPositionEdit->setFocus(Qt::ShortcutFocusReason);
                        FPositionEdit->selectAll();
                      }}});
  // Delete only while the shot list has the focus, so that it never takes a key from an editor.
  FDeleteShot->setShortcutContext(Qt::WidgetShortcut);
  // Because the action uses Qt::WidgetShortcut, the Delete key only reaches it through a widget
  // the action is added to, here the shot list.
  FShotList->addAction(FDeleteShot);
  // Switching adding over holes on or off resets FPrevMouseIdx to -1, its value for no shot.
  connect(FAddOverHoles, &QAction::toggled, this, [this] { FPrevMouseIdx = -1; });
}

// The tool bar: undo and redo, adding over holes, and the field a shot's position is typed into.
void TTarget::BuildToolBar() {
  // The tool bar stays fixed and cannot be hidden: its view action is disabled, so the context
  // menu of the bars cannot switch it off.
  QToolBar *tools = addToolBar(QStringLiteral("Shots"));
  tools->setObjectName(QStringLiteral("tbShots"));
  tools->setMovable(false);
  tools->setFloatable(false);
  tools->toggleViewAction()->setEnabled(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Short fixed captions, so that the tool bar does not shift as the steps' names change; the
  // tooltip names the step as the Edit menu does.
  for (const auto &[name, caption] : {std::pair{QStringLiteral("mniUndo"), QStringLiteral("Undo")},
                                      std::pair{QStringLiteral("mniRedo"), QStringLiteral("Redo")}}) {
    // The undo and redo actions are looked up by name, so BuildEditMenu must have run before this;
    // otherwise Action returns null.
    QAction *action = Action(name);
    auto *button = new QToolButton(tools);
    button->setObjectName(QStringLiteral("btn") + caption);
    button->setText(caption);
    button->setAutoRaise(true);
    // Copies the action's enabled state, its text without the '&' mnemonic as the tooltip (for
    // example "&Undo Move Shot" becomes "Undo Move Shot"), and its status tip onto the button.
    const auto follow = [button, action] {
      button->setEnabled(action->isEnabled());
      button->setToolTip(QString(action->text()).remove(u'&'));
      button->setStatusTip(action->statusTip());
    };
    // The button is synced once at creation and again on every change of the action. Passing the
    // button as the connection's context ends the connection if the button is destroyed.
    follow();
    connect(action, &QAction::changed, button, follow);
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    tools->addWidget(button);
  }
  tools->addSeparator();
  tools->addAction(FAddOverHoles);
  tools->addSeparator();
  // The '&' and the buddy below make Alt+S move the focus to the position field.
  auto *label = new QLabel(QStringLiteral(" &Shot at: "), tools);
  FPositionEdit = new QLineEdit(tools);
  FPositionEdit->setObjectName(QStringLiteral("edtShotPosition"));
  FPositionEdit->setPlaceholderText(QStringLiteral("12 -30 or 0.5R 1.25H"));
  FPositionEdit->setToolTip(ShotPositionSyntax() + QStringLiteral(" Enter adds the shot."));
  FPositionEdit->setStatusTip(QStringLiteral("Type where a shot struck and press Enter to add it (Ctrl+L)"));
  // The field is sized to fit the placeholder text plus two more characters and 12 pixels of
  // frame, so the example is never clipped.
  FPositionEdit->setFixedWidth(
      FPositionEdit->fontMetrics().horizontalAdvance(QStringLiteral("12 -30 or 0.5R 1.25H__")) + 12);
  SetHelpContext(FPositionEdit, hcRecordTarget);
  label->setBuddy(FPositionEdit);
  tools->addWidget(label);
  tools->addWidget(FPositionEdit);
  FPositionMessage = new QLabel(tools);
  FPositionMessage->setObjectName(QStringLiteral("lblPositionMessage"));
  FPositionMessage->setStyleSheet(QStringLiteral("color: #b00000; padding-left: 6px"));
  tools->addWidget(FPositionMessage);
  // EnterTypedPosition returns false when the text or the point is refused and leaves the card
  // unchanged.
  connect(FPositionEdit, &QLineEdit::returnPressed, this, [this] {
    // Taken: the field empties for the next shot; refused: the text stays to be put right.
    if (EnterTypedPosition(FPositionEdit->text()))
      FPositionEdit->clear();
    else
      FPositionEdit->selectAll();
  });
  // textEdited fires only for the user's own typing, not for clear() or setText(). The message
  // about a refused position therefore disappears as soon as the user starts to correct it.
  connect(FPositionEdit, &QLineEdit::textEdited, this, [this] { ShowPositionMessage(QString()); });
}

void TTarget::BuildViewMenu(QMenuBar *bar) {
  // Every command in this menu and its submenus stores its action in a field, which LoadStateData
  // and SaveStateData can then read and set.
  QMenu *view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  AddCommands(view, {{QStringLiteral("mniWindowTabs"),
                      QStringLiteral("&Window Tabs"),
                      QStringLiteral("|Show or hide the row of record tabs"),
                      {},
                      [this] { FTabs->parentWidget()->setVisible(FWindowTabs->isChecked()); },
                      &TTarget::FWindowTabs,
                      mcTick}});
  // Each time the menu opens, the tick is reset to whether the tab row is really visible, because
  // the row can be shown or hidden outside this command.
  connect(view, &QMenu::aboutToShow, this, [this] { FWindowTabs->setChecked(FTabs->parentWidget()->isVisible()); });

  QMenu *graphs = view->addMenu(QStringLiteral("&Graphs"));
  graphs->setObjectName(QStringLiteral("mnuGraphs"));
  // All four graph choices are mcGraph, so they start ticked, and each of them runs the same
  // visibility, style, repaint and save handler.
  AddCommands(graphs, {{QStringLiteral("mniShowElevationGraph"),
                        QStringLiteral("Show &Elevation Graph"),
                        QStringLiteral("|Show the elevation of each shot in a graph left of the target"),
                        {},
                        {},
                        &TTarget::FShowElevation,
                        mcGraph},
                       {QStringLiteral("mniShowWindGraph"),
                        QStringLiteral("Show &Wind Graph"),
                        QStringLiteral("|Show the windage of each shot in a graph below the target"),
                        {},
                        {},
                        &TTarget::FShowWind,
                        mcGraph},
                       {},
                       {QStringLiteral("mniPlotFallOfShot"),
                        QStringLiteral("Plot &Fall of Shot"),
                        QStringLiteral("|Draw where each shot fell in both graphs"),
                        {},
                        {},
                        &TTarget::FPlotFallOfShot,
                        mcGraph},
                       // Showing or hiding the corrected series moves the value axes by the group mean.
                       {QStringLiteral("mniPlotCorrectedShot"),
                        QStringLiteral("Plot &Corrected Shot"),
                        QStringLiteral("|Draw where each shot would have fallen with the sights at zero"),
                        {},
                        [this] { ReplotGraphs(); },
                        &TTarget::FPlotCorrected,
                        mcGraph}});
  view->addSeparator();
  // Cover Circle, the Precision circles, the crosshair, letters and border are all mcDrawing:
  // toggling any of them repaints the target and saves the choice.
  AddCommands(view, {{QStringLiteral("mniCoverCircle"),
                      QStringLiteral("&Cover Circle"),
                      QStringLiteral("|Draw the smallest circle that covers the shots"),
                      {},
                      {},
                      &TTarget::FCoverCircle,
                      mcDrawing}});
  QMenu *precision = view->addMenu(QStringLiteral("&Precision"));
  precision->setObjectName(QStringLiteral("mnuPrecision"));
  AddCommands(precision, {{QStringLiteral("mniCEPCircle"),
                           QStringLiteral("&CEP Circle (50%)"),
                           QStringLiteral("|Draw the circle about the group centre that half the shots fall inside"),
                           {},
                           {},
                           &TTarget::FCEPCircle,
                           mcDrawing},
                          {QStringLiteral("mniR90Circle"),
                           QStringLiteral("&R90 Circle (90%)"),
                           QStringLiteral("|Draw the circle about the group centre that 9 shots in 10 fall inside"),
                           {},
                           {},
                           &TTarget::FR90Circle,
                           mcDrawing},
                          {QStringLiteral("mniCentreEllipse"),
                           QStringLiteral("Centre &Ellipse (95%)"),
                           QStringLiteral("|Draw the ellipse that holds the group's true centre with 95% confidence"),
                           {},
                           {},
                           &TTarget::FCentreEllipse,
                           mcDrawing}});
  AddCommands(view, {{QStringLiteral("mniCrosshair"),
                      QStringLiteral("Cross&hair"),
                      QStringLiteral("|Draw a crosshair through the centre of the target"),
                      {},
                      {},
                      &TTarget::FCrosshair,
                      mcDrawing}});
  BuildGridLinesMenu(view->addMenu(QStringLiteral("&Grid Lines")));
  AddCommands(view, {{QStringLiteral("mniShotsAsLetters"),
                      QStringLiteral("Shots as &Letters"),
                      QStringLiteral("|Draw the shots as their labels"),
                      {},
                      {},
                      &TTarget::FLetters,
                      mcDrawing},
                     {QStringLiteral("mniTargetBorder"),
                      QStringLiteral("Target &Border"),
                      QStringLiteral("|Draw the outline of the target card"),
                      {},
                      {},
                      &TTarget::FBorder,
                      mcDrawing}});
  BuildZoomMenu(view->addMenu(QStringLiteral("&Zoom")));
}

// The three grid choices share one hint and one redraw handler. The action group below makes them
// act like radio buttons.
void TTarget::BuildGridLinesMenu(QMenu *grid) {
  const QString hint = QStringLiteral("|Draw minute grid lines over the target");
  const auto redraw = [this] {
    FullRepaint();
    StateChosen();
  };
  AddCommands(
      grid,
      {{QStringLiteral("mniGridNone"), QStringLiteral("&No Grid Lines"), hint, {}, redraw, &TTarget::FGridNone, mcTick},
       {QStringLiteral("mniGridHalf"),
        QStringLiteral("&\u00BD' Grid Lines"),
        hint,
        {},
        redraw,
        &TTarget::FGridHalf,
        mcTick},
       {QStringLiteral("mniGridMinute"),
        QStringLiteral("&1' Grid Lines"),
        hint,
        {},
        redraw,
        &TTarget::FGridMinute,
        mcTick}});
  // A QActionGroup is exclusive by default: ticking one grid choice unticks the other two, so
  // exactly one stays ticked once any has been chosen.
  auto *group = new QActionGroup(this);
  for (QAction *action : {FGridNone, FGridHalf, FGridMinute})
    group->addAction(action);
}

void TTarget::BuildZoomMenu(QMenu *zoom) {
  zoom->setObjectName(QStringLiteral("mnuZoom"));
  // The key field in the table is left empty on purpose. setShortcuts then installs the whole
  // list, because the plus key is typed differently across keyboard layouts and the keypad.
  QAction *zoomIn = AddCommands(zoom, {{QStringLiteral("mniZoomIn"),
                                        QStringLiteral("&+ Zoom In"),
                                        QStringLiteral("Zoom In|Zoom in on the target"),
                                        {},
                                        [this] { ZoomIn(); }}});
  // Ctrl+= catches the plus key pressed without Shift on layouts where plus shares a key with '=';
  // the keypad entry needs KeypadModifier to match.
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
  QAction *zoomOut = AddCommands(zoom, {{QStringLiteral("mniZoomOut"),
                                         QStringLiteral("&- Zoom Out"),
                                         QStringLiteral("Zoom Out|Zoom out on the target"),
                                         {},
                                         [this] { ZoomOut(); }}});
  // Zoom Out is given its keys the same way: the main minus key, keypad minus, and the Shift
  // variant.
  zoomOut->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                         QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus)});
  // "Zoom to 100%" calls ZoomTo(1), the zoom factor at which the target is shown at its normal
  // size.
  AddCommands(zoom, {{QStringLiteral("mniZoom100"),
                      QStringLiteral("&Zoom to 100%"),
                      QStringLiteral("|Show the target at its normal size"),
                      {},
                      [this] { ZoomTo(1); }},
                     {QStringLiteral("mniZoomAimingMark"),
                      QStringLiteral("Zoom to &Aiming Mark"),
                      QStringLiteral("Zoom to Aiming Mark|Zoom the target to the aiming mark"),
                      {},
                      [this] { ZoomToAimingMark(); }},
                     {QStringLiteral("mniZoomBullseye"),
                      QStringLiteral("Zoom to &Bullseye"),
                      QStringLiteral("Zoom to Bullseye|Zoom the target to the bullseye"),
                      {},
                      [this] { ZoomToBullseye(); }}});
}

void TTarget::BuildToolsMenu(QMenuBar *bar) {
  QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  // "Print Plot Sheets..." appears here too, under a second object name, so both copies can be
  // found with Action.
  AddCommands(tools, {{QStringLiteral("mniRecordStatistics"),
                       QStringLiteral("&Record Statistics..."),
                       QStringLiteral("|Show the group statistics of this record"),
                       {},
                       [this] { ShowRecordStatistics(); }},
                      {QStringLiteral("mniGraphicalStatistics"),
                       QStringLiteral("&Graphical Statistics..."),
                       QStringLiteral("|Graph chosen statistics over this shooter's, range's or form's records"),
                       {},
                       [this] { ShowGraphicalStatistics(); }},
                      {QStringLiteral("mniScatterPlot"),
                       QStringLiteral("Shooter Scatter &Plot..."),
                       QStringLiteral("|Plot all the shots of this record's shooter on one target"),
                       {},
                       [this] { ShowShooterScatterPlot(); }},
                      {},
                      {QStringLiteral("mniMoAExplorer"),
                       QStringLiteral("Show &MoA Explorer"),
                       QStringLiteral("|Show the angle each ring of a range subtends"),
                       {},
                       [this] { ToggleMOAExplorer(); },
                       &TTarget::FMoAExplorer,
                       mcTick},
                      {QStringLiteral("mniUseCallDialog"),
                       QStringLiteral("Use Call &Dialog"),
                       QStringLiteral("|Ask for the call after each shot"),
                       {},
                       [this] { StateChosen(); },
                       &TTarget::FUseCallDialog,
                       mcTick},
                      {QStringLiteral("mniOptions"),
                       QStringLiteral("&Options..."),
                       QStringLiteral("|Change how the record windows show and take shots"),
                       {},
                       [this] { ShowOptions(); }},
                      {},
                      {QStringLiteral("mniPrintPlotSheets2"),
                       QStringLiteral("Print Plot &Sheets..."),
                       QStringLiteral("|Print blank plot sheets for this record's range and form"),
                       {},
                       [this] { PrintPlotSheets(); }}});
  // The MoA Explorer is a single window shared by the whole program and can be closed outside this
  // command. So each time the View or Tools menu opens, the tick is set back to whether an
  // explorer exists.
  for (QMenu *menu : {menuBar()->findChild<QMenu *>(QStringLiteral("mnuView")), tools})
    connect(menu, &QMenu::aboutToShow, this, [this] { FMoAExplorer->setChecked(TMOAExplorer::IsMOAExplorer()); });
}

void TTarget::BuildHelpMenu(QMenuBar *bar) {
  // Every help command calls the application manager, so they show the same help whichever record
  // window they come from.
  QMenu *help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  // F1 has no menu command: the application opens the page of the part of the window in focus.
  AddCommands(help,
              {{QStringLiteral("mniContents"), QStringLiteral("&Contents"), QStringLiteral("|Show the help contents"),
                QKeySequence(), [] { TAppManager::GetInstance().ShowHelp(hcNone); }},
               {QStringLiteral("mniIndex"),
                QStringLiteral("&Index"),
                QStringLiteral("|Show the help index"),
                {},
                [] { TAppManager::GetInstance().ShowHelpIndex(); }},
               {QStringLiteral("mniWhatsThis"),
                QStringLiteral("What's This?"),
                QStringLiteral("|Click a part of the window to see its help"),
                {},
                [] { QWhatsThis::enterWhatsThisMode(); }},
               {QStringLiteral("mniAbout"), QStringLiteral("&About"),
                QStringLiteral("|Show the program's version and where its files are"),
                QKeySequence(Qt::CTRL | Qt::Key_F1), [this] { TAboutDialog::Execute(this); }},
               {QStringLiteral("mniWebsite"),
                QStringLiteral("Go to the Vantoro Website"),
                QStringLiteral("|Open the Vantoro web page in your browser"),
                {},
                [this] { OpenWebsite(); }}});
}

void TTarget::BuildShotMenu() {
  // The context menu of the shot list. It is parented to the window, so its actions are found with
  // Action like those of the menu bar.
  FShotMenu = new QMenu(this);
  FShotMenu->setObjectName(QStringLiteral("pmShots"));
  // Miss and Cross-Shot are ticks, and each runs ToggleMark with its own mark. Delete here has a
  // separate name and no key, so the Delete key stays with the shot list's action.
  AddCommands(FShotMenu, {{QStringLiteral("mniModifyPosition"),
                           QStringLiteral("Modify &Position"),
                           QStringLiteral("|Place the selected shot anew with a click on the target"),
                           {},
                           [this] { ModifyShot(); },
                           &TTarget::FModifyPosition},
                          {QStringLiteral("mniMakeMiss"),
                           QStringLiteral("Make Shot a &Miss"),
                           QStringLiteral("|Score the selected shot as a miss"),
                           {},
                           [this] { ToggleMark(smMiss); },
                           &TTarget::FMakeMiss,
                           mcTick},
                          {QStringLiteral("mniMakeCrossShot"),
                           QStringLiteral("Mark Shot a &Cross-Shot"),
                           QStringLiteral("|Score the selected shot as a shot on the wrong target"),
                           {},
                           [this] { ToggleMark(smCrossShot); },
                           &TTarget::FMakeCrossShot,
                           mcTick},
                          {},
                          {QStringLiteral("mniDeleteShotMenu"),
                           QStringLiteral("&Delete Shot"),
                           QStringLiteral("|Remove the selected shot from the card; the later shots are numbered down"),
                           {},
                           [this] { DeleteShot(); }}});
  // Modify Position is the menu's default action, which Qt draws in bold.
  FShotMenu->setDefaultAction(FModifyPosition);
}

// Keys that belong to no menu: closing the window and stepping through the record windows.
void TTarget::BuildWindowKeys() {
  // Ctrl+W has no menu item; the action is added only to the window, so the key still reaches it.
  connect(
      AddAction(nullptr, QStringLiteral("actCloseWindow"), QString(), QString(), QKeySequence(Qt::CTRL | Qt::Key_W)),
      &QAction::triggered, this, &QWidget::close);
  QAction *next = AddAction(nullptr, QStringLiteral("actNextWindow"), QString(), QString());
  // Ctrl+Tab steps to the next record window in the application manager's order, and
  // Ctrl+Shift+Tab to the previous one.
  next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab)});
  next->setShortcutContext(Qt::WindowShortcut);
  connect(next, &QAction::triggered, this, [] { TAppManager::GetInstance().TargetActivateNext(); });
  QAction *previous = AddAction(nullptr, QStringLiteral("actPreviousWindow"), QString(), QString());
  // Qt may report Shift+Tab as Backtab, so the previous-window action is bound to each key
  // combination that can arrive.
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
  connect(previous, &QAction::triggered, this, [] { TAppManager::GetInstance().TargetActivatePrev(); });
}

void TTarget::RebuildWindowMenu() {
  // The menu is rebuilt from scratch: two fixed commands, a separator, then one checkable item for
  // each open record window.
  FWindowMenu->clear();
  for (QAction *item : FWindowItems)
    item->deleteLater();
  FWindowItems.clear();
  QAction *minimize = FWindowMenu->addAction(QStringLiteral("Minimize All"));
  minimize->setObjectName(QStringLiteral("mniMinimizeAll"));
  minimize->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
  // Minimizes every record window the manager holds, this one included.
  connect(minimize, &QAction::triggered, this, [] {
    TAppManager &manager = TAppManager::GetInstance();
    for (int i = 0; i < manager.TargetCount(); ++i)
      manager.Targets(i)->Widget()->showMinimized();
  });
  QAction *closeAll = FWindowMenu->addAction(QStringLiteral("Close All && Exit"));
  connect(closeAll, &QAction::triggered, this, [] { TAppManager::GetInstance().CloseAllAndExit(); });
  FWindowMenu->addSeparator();
  TAppManager &manager = TAppManager::GetInstance();
  for (int i = 0; i < manager.TargetCount(); ++i) {
    QWidget *window = manager.Targets(i)->Widget();
    // Each item shows the window's title and is ticked only for this window. The captured index i
    // is the manager's index at the moment the menu was built, so the rebuild on each opening
    // keeps it current.
    QAction *item = FWindowMenu->addAction(window->windowTitle());
    item->setCheckable(true);
    item->setChecked(window == this);
    connect(item, &QAction::triggered, this, [i] { TAppManager::GetInstance().TargetActivate(i); });
    FWindowItems.push_back(item);
  }
}

void TTarget::ShowCylindra() {
  // The database is committed before the load-database window opens, with RunCommand given the
  // title and the message for a failed save.
  RunCommand(this, {QStringLiteral("Database"), QStringLiteral("The database could not be saved.")},
             [&] { FDatabase.Commit(); });
  TAppManager::GetInstance().LoadCylindra();
}

void TTarget::NewRecord() {
  RunCommand(this, {QStringLiteral("New Record"), QStringLiteral("The record could not be created.")}, [&] {
    // The new recordset belongs to this call: if the user cancels the dialog, the function returns
    // before the commit and the recordset is freed when it goes out of scope.
    std::unique_ptr<TProviderDetailsSql> recordset = FDatabase.DetailsInterface().NewRecordset();
    QString guid;
    if (!NewRecordDialogHook()(this, *recordset, &guid))
      return;
    // The recordset is committed before the new record window is loaded, so LoadTarget can find
    // the record by its GUID, which comes back from the dialog as text.
    FDatabase.DetailsInterface().CommitRecordset(*recordset);
    TAppManager::GetInstance().LoadTarget(TextToGuid(guid));
  });
}

void TTarget::PrintPlotSheets() {
  // Passes the current record, which GetRecord can return as null, to the plot-sheet dialog, with
  // errors handled by RunCommand.
  RunCommand(this, {QStringLiteral("Print Plot Sheets"), QStringLiteral("The plot sheets could not be printed.")},
             [&] { TPlotSheetDialog::Execute(FDatabase, GetRecord(), this); });
}

void TTarget::ShowShooterScatterPlot() {
  const TShootRecord *record = GetRecord();
  // Does nothing when no record is loaded or the record has no shooter, because the plot is looked
  // up by the shooter's GUID.
  if (!record || !record->Shooter())
    return;
  RunCommand(this, {QStringLiteral("Scatter Plot"), QStringLiteral("The scatter plot could not be shown.")},
             [&] { TPlot::ShowForShooter(FDatabase, record->Shooter()->Guid(), this); });
}

void TTarget::OpenWebsite() { QDesktopServices::openUrl(QUrl(TProgramConstants::ProductAddress())); }

// ---- Options, the explorer and the statistics ---------------------------------------------------

void TTarget::ShowOptions() {
  // The dialog starts from the window's current values: hint pause, off-target plotting, MoA
  // display, default zoom and the graphs' pen. The MoA convention comes from the program settings.
  TOptionsData values;
  values.HintPause = FHintPause;
  values.PlotOffTarget = FPlotOffTarget;
  values.MoADisplayMode = int(FMoADisplayMode);
  values.MoAConvention = ProgramSettings().MoAConvention();
  values.DefaultZoom = int(FDefaultZoom);
  values.LineWidth = FState.LeftGraphWidth;
  values.ColourFallOfShot = FState.LeftGraphColour;
  values.ColourSightCorrected = FState.AdjustedGraphColour;
  // A null optional means the user cancelled the dialog: nothing changes and nothing is saved.
  const std::optional<TOptionsData> chosen = OptionsDialogHook()(this, values);
  if (!chosen)
    return;
  FHintPause = chosen->HintPause;
  FPlotOffTarget = chosen->PlotOffTarget;
  // The values are clamped before the casts so an out-of-range value cannot become an invalid
  // enum. Default zoom is limited to the five TTargetDefaultZoom values; for example, 7 becomes 4
  // (tdz75).
  FMoADisplayMode = TMoADisplayMode(std::clamp(chosen->MoADisplayMode, 0, 2));
  FDefaultZoom = TTargetDefaultZoom(std::clamp(chosen->DefaultZoom, 0, 4));
  // The line width is kept between 1 and 9 pixels, so 0 draws with 1. Width and colours go into
  // FState, which is the data that ApplySeriesStyle reads.
  FState.LeftGraphWidth = std::clamp(chosen->LineWidth, 1, 9);
  FState.LeftGraphColour = chosen->ColourFallOfShot;
  FState.AdjustedGraphColour = chosen->ColourSightCorrected;
  ApplySeriesStyle();
  // The convention is saved in the program settings and also handed to the database.
  ProgramSettings().SetMoAConvention(chosen->MoAConvention);
  // Records loaded from now on are scored with the new convention.
  FDatabase.SetMoAConvention(chosen->MoAConvention);
  RunCommand(this, {QStringLiteral("Options"), QStringLiteral("The settings could not be saved.")},
             [&] { ProgramSettings().Save(); });
  // StateChosen saves the window's display state and lets every record window re-read it, so the
  // new options reach the other windows too.
  StateChosen();
}

void TTarget::ToggleMOAExplorer() {
  // The explorer is global: if one exists it is freed, otherwise one is created and given this
  // record's range, when the record has one.
  if (TMOAExplorer::IsMOAExplorer()) {
    TMOAExplorer::FreeMOAExplorer();
  } else {
    TMOAExplorer *explorer = TMOAExplorer::CreateMOAExplorer(FDatabase);
    if (const TRange *range = GetRange())
      explorer->SetRange(*range);
  }
  // Triggering a checkable action flips its tick before this runs, so the tick is reset to whether
  // an explorer really exists.
  FMoAExplorer->setChecked(TMOAExplorer::IsMOAExplorer());
}

void TTarget::ShowRecordStatistics() {
  // Does nothing when no record is loaded; otherwise shows the statistics dialog for the current
  // record.
  if (const TShootRecord *record = GetRecord())
    TRecordStatisticsDialog::Execute(this, *record);
}

void TTarget::ShowGraphicalStatistics() {
  if (const TShootRecord *record = GetRecord()) {
    // The grapher is created with the database and given this record's data, then shown with
    // show(), so it does not block this window.
    auto *grapher = new TGrapher(FDatabase);
    grapher->SetData(*record);
    grapher->show();
  }
}
