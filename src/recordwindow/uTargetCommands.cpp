// The record window's menus and keys.

#include "recordwindow/uTarget.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "shell/uAbout.h"
#include "shell/uDialogs.h"
#include "reports/uGraphStats.h"
#include "reports/uPlot.h"
#include "reports/uPlotSheetPrinter.h"
#include "reports/uPrintWizard.h"
#include "reports/uRecordAdvStat.h"
#include "reports/uSaveWizard.h"
#include "recordwindow/uMOAExplorer.h"
#include "recordwindow/uOptions.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetShotList.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QWhatsThis>

TTarget::TNewRecordDialog &NewRecordDialogHook();

namespace {
TTarget::TOptionsDialog &OptionsDialogHook() {
  static TTarget::TOptionsDialog dialog = [](QWidget *parent, const TOptionsData &data) {
    return TOptionsForm::Execute(parent, data);
  };
  return dialog;
}
} // namespace

void TTarget::SetOptionsDialog(TOptionsDialog dialog) { OptionsDialogHook() = std::move(dialog); }

namespace {
// The product's web page.

} // namespace

QAction *TTarget::AddAction(QMenu *menu, const QString &name, const QString &text, const QString &hint,
                            const QKeySequence &shortcut) {
  auto *action = new QAction(text, this);
  action->setObjectName(name);
  action->setStatusTip(hint.section(u'|', 1));
  if (!hint.section(u'|', 0, 0).isEmpty())
    action->setToolTip(hint.section(u'|', 0, 0));
  if (!shortcut.isEmpty())
    action->setShortcut(shortcut);
  if (menu)
    menu->addAction(action);
  addAction(action);
  return action;
}

QAction *TTarget::Action(const QString &name) const { return findChild<QAction *>(name); }

void TTarget::BuildMenus() {
  QMenuBar *bar = menuBar();

  // ---- File ----
  FFileMenu = bar->addMenu(QStringLiteral("&File"));
  FFileMenu->setObjectName(QStringLiteral("mnuFile"));
  connect(AddAction(FFileMenu, QStringLiteral("mniDatabase"), QStringLiteral("&Database..."),
                    QStringLiteral("|Open the Load Database window to load, create or edit a record"),
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
          &QAction::triggered, this, &TTarget::ShowCylindra);
  connect(AddAction(FFileMenu, QStringLiteral("mniNewRecord"), QStringLiteral("&New Record..."),
                    QStringLiteral("|Create a new record and open it now"), QKeySequence(Qt::CTRL | Qt::Key_N)),
          &QAction::triggered, this, &TTarget::NewRecord);
  FCommit =
      AddAction(FFileMenu, QStringLiteral("mniCommit"), QStringLiteral("C&ommit Record"),
                QStringLiteral("|Save the changes of this record to the database"), QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(FCommit, &QAction::triggered, this, [this] {
    try {
      CommitRecord();
    } catch (const EVantoroError &error) {
      TDialogs::Error(this, QStringLiteral("Commit Record"),
                      QStringLiteral("The record could not be saved to %1.").arg(FDatabase.FileName()),
                      error.Message());
    }
  });
  connect(AddAction(FFileMenu, QStringLiteral("mniClear"), QStringLiteral("C&lear Record"),
                    QStringLiteral("|Remove every shot from this record")),
          &QAction::triggered, this, &TTarget::ClearRecord);
  FFileMenu->addSeparator();
  connect(AddAction(FFileMenu, QStringLiteral("mniSaveWizard"), QStringLiteral("S&ave Wizard..."),
                    QStringLiteral("|Save this record's plot, graphs, details, shots and statistics to files"),
                    QKeySequence(Qt::CTRL | Qt::Key_A)),
          &QAction::triggered, this, [this] { TSaveFrm::Execute(this); });
  connect(AddAction(FFileMenu, QStringLiteral("mniPrintWizard"), QStringLiteral("&Print Wizard..."),
                    QStringLiteral("|Print this record's plot, graphs, details, shots and statistics"),
                    QKeySequence(Qt::CTRL | Qt::Key_P)),
          &QAction::triggered, this, [this] { TPrintFrm::Execute(this); });
  connect(AddAction(FFileMenu, QStringLiteral("mniPrintPlotSheets"), QStringLiteral("P&rint Plot Sheets..."),
                    QStringLiteral("|Print blank plot sheets for this record's range and form")),
          &QAction::triggered, this, &TTarget::PrintPlotSheets);
  FFileMenu->addSeparator();
  connect(AddAction(FFileMenu, QStringLiteral("mniClose"), QStringLiteral("&Close"),
                    QStringLiteral("|Close this record window"), QKeySequence(Qt::CTRL | Qt::Key_F4)),
          &QAction::triggered, this, &QWidget::close);
  connect(AddAction(FFileMenu, QStringLiteral("mniCloseAll"), QStringLiteral("Close &All && Exit"),
                    QStringLiteral("|Close every record window"), QKeySequence(Qt::ALT | Qt::Key_F4)),
          &QAction::triggered, this, [] { TAppManager::GetInstance().CloseAllTargets(); });
  connect(FFileMenu, &QMenu::aboutToShow, this, [this] { FCommit->setEnabled(FEdited || FEditedTags); });

  // ---- View ----
  QMenu *view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  FWindowTabs = AddAction(view, QStringLiteral("mniWindowTabs"), QStringLiteral("&Window Tabs"),
                          QStringLiteral("|Show or hide the row of record tabs"));
  FWindowTabs->setCheckable(true);
  connect(FWindowTabs, &QAction::triggered, this, [this](bool checked) { FTabs->parentWidget()->setVisible(checked); });
  connect(view, &QMenu::aboutToShow, this, [this] { FWindowTabs->setChecked(FTabs->parentWidget()->isVisible()); });
  QMenu *graphs = view->addMenu(QStringLiteral("&Graphs"));
  graphs->setObjectName(QStringLiteral("mnuGraphs"));
  auto graphTick = [this, graphs](const QString &name, const QString &text, const QString &hint) {
    QAction *action = AddAction(graphs, name, text, hint);
    action->setCheckable(true);
    action->setChecked(true);
    connect(action, &QAction::triggered, this, [this] {
      ApplyGraphVisibility();
      ApplySeriesStyle();
      StateChosen();
    });
    return action;
  };
  FShowElevation = graphTick(QStringLiteral("mniShowElevationGraph"), QStringLiteral("Show &Elevation Graph"),
                             QStringLiteral("|Show the elevation of each shot in a graph left of the target"));
  FShowWind = graphTick(QStringLiteral("mniShowWindGraph"), QStringLiteral("Show &Wind Graph"),
                        QStringLiteral("|Show the windage of each shot in a graph below the target"));
  graphs->addSeparator();
  FPlotFallOfShot = graphTick(QStringLiteral("mniPlotFallOfShot"), QStringLiteral("Plot &Fall of Shot"),
                              QStringLiteral("|Draw where each shot fell in both graphs"));
  FPlotCorrected = graphTick(QStringLiteral("mniPlotCorrectedShot"), QStringLiteral("Plot &Corrected Shot"),
                             QStringLiteral("|Draw where each shot would have fallen with the sights at zero"));
  // Showing or hiding the corrected series moves the value axes by the group mean.
  connect(FPlotCorrected, &QAction::triggered, this, &TTarget::ReplotGraphs);
  view->addSeparator();
  auto toggle = [this, view](const QString &name, const QString &text, const QString &hint) {
    QAction *action = AddAction(view, name, text, hint);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this] {
      FullRepaint();
      ShowPointsMemo();
      StateChosen();
    });
    return action;
  };
  FCoverCircle = toggle(QStringLiteral("mniCoverCircle"), QStringLiteral("&Cover Circle"),
                        QStringLiteral("|Draw the smallest circle that covers the shots"));
  QMenu *precision = view->addMenu(QStringLiteral("&Precision"));
  precision->setObjectName(QStringLiteral("mnuPrecision"));
  FCEPCircle = toggle(QStringLiteral("mniCEPCircle"), QStringLiteral("&CEP Circle (50%)"),
                      QStringLiteral("|Draw the circle about the group centre that half the shots fall inside"));
  FR90Circle = toggle(QStringLiteral("mniR90Circle"), QStringLiteral("&R90 Circle (90%)"),
                      QStringLiteral("|Draw the circle about the group centre that 9 shots in 10 fall inside"));
  FCentreEllipse = toggle(QStringLiteral("mniCentreEllipse"), QStringLiteral("Centre &Ellipse (95%)"),
                          QStringLiteral("|Draw the ellipse that holds the group's true centre with 95% confidence"));
  for (QAction *action : {FCEPCircle, FR90Circle, FCentreEllipse}) {
    view->removeAction(action);
    precision->addAction(action);
  }
  FCrosshair = toggle(QStringLiteral("mniCrosshair"), QStringLiteral("Cross&hair"),
                      QStringLiteral("|Draw a crosshair through the centre of the target"));
  QMenu *grid = view->addMenu(QStringLiteral("&Grid Lines"));
  auto *gridGroup = new QActionGroup(this);
  auto gridItem = [&](const QString &name, const QString &text) {
    QAction *action = AddAction(grid, name, text, QStringLiteral("|Draw minute grid lines over the target"));
    action->setCheckable(true);
    gridGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this] {
      FullRepaint();
      StateChosen();
    });
    return action;
  };
  FGridNone = gridItem(QStringLiteral("mniGridNone"), QStringLiteral("&No Grid Lines"));
  FGridHalf = gridItem(QStringLiteral("mniGridHalf"), QStringLiteral("&\u00BD' Grid Lines"));
  FGridMinute = gridItem(QStringLiteral("mniGridMinute"), QStringLiteral("&1' Grid Lines"));
  FLetters = toggle(QStringLiteral("mniShotsAsLetters"), QStringLiteral("Shots as &Letters"),
                    QStringLiteral("|Draw the shots as their labels"));
  FBorder = toggle(QStringLiteral("mniTargetBorder"), QStringLiteral("Target &Border"),
                   QStringLiteral("|Draw the outline of the target card"));
  QMenu *zoom = view->addMenu(QStringLiteral("&Zoom"));
  zoom->setObjectName(QStringLiteral("mnuZoom"));
  QAction *zoomIn = AddAction(zoom, QStringLiteral("mniZoomIn"), QStringLiteral("&+ Zoom In"),
                              QStringLiteral("Zoom In|Zoom in on the target"));
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
  connect(zoomIn, &QAction::triggered, this, &TTarget::ZoomIn);
  QAction *zoomOut = AddAction(zoom, QStringLiteral("mniZoomOut"), QStringLiteral("&- Zoom Out"),
                               QStringLiteral("Zoom Out|Zoom out on the target"));
  zoomOut->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                         QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus)});
  connect(zoomOut, &QAction::triggered, this, &TTarget::ZoomOut);
  connect(AddAction(zoom, QStringLiteral("mniZoom100"), QStringLiteral("&Zoom to 100%"),
                    QStringLiteral("|Show the target at its normal size")),
          &QAction::triggered, this, [this] { ZoomTo(1); });
  connect(AddAction(zoom, QStringLiteral("mniZoomAimingMark"), QStringLiteral("Zoom to &Aiming Mark"),
                    QStringLiteral("Zoom to Aiming Mark|Zoom the target to the aiming mark")),
          &QAction::triggered, this, &TTarget::ZoomToAimingMark);
  connect(AddAction(zoom, QStringLiteral("mniZoomBullseye"), QStringLiteral("Zoom to &Bullseye"),
                    QStringLiteral("Zoom to Bullseye|Zoom the target to the bullseye")),
          &QAction::triggered, this, &TTarget::ZoomToBullseye);

  // ---- Tools ----
  QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  connect(AddAction(tools, QStringLiteral("mniRecordStatistics"), QStringLiteral("&Record Statistics..."),
                    QStringLiteral("|Show the group statistics of this record")),
          &QAction::triggered, this, &TTarget::ShowRecordStatistics);
  connect(AddAction(tools, QStringLiteral("mniGraphicalStatistics"), QStringLiteral("&Graphical Statistics..."),
                    QStringLiteral("|Graph chosen statistics over this shooter's, range's or form's records")),
          &QAction::triggered, this, &TTarget::ShowGraphicalStatistics);
  connect(AddAction(tools, QStringLiteral("mniScatterPlot"), QStringLiteral("Shooter Scatter &Plot..."),
                    QStringLiteral("|Plot all the shots of this record's shooter on one target")),
          &QAction::triggered, this, &TTarget::ShowShooterScatterPlot);
  tools->addSeparator();
  FMoAExplorer = AddAction(tools, QStringLiteral("mniMoAExplorer"), QStringLiteral("Show &MoA Explorer"),
                           QStringLiteral("|Show the angle each ring of a range subtends"));
  FMoAExplorer->setCheckable(true);
  connect(FMoAExplorer, &QAction::triggered, this, &TTarget::ToggleMOAExplorer);
  for (QMenu *menu : {view, tools})
    connect(menu, &QMenu::aboutToShow, this, [this] { FMoAExplorer->setChecked(TMOAExplorer::IsMOAExplorer()); });
  FUseCallDialog = AddAction(tools, QStringLiteral("mniUseCallDialog"), QStringLiteral("Use Call &Dialog"),
                             QStringLiteral("|Ask for the call after each shot"));
  FUseCallDialog->setCheckable(true);
  connect(FUseCallDialog, &QAction::triggered, this, &TTarget::StateChosen);
  connect(AddAction(tools, QStringLiteral("mniOptions"), QStringLiteral("&Options..."),
                    QStringLiteral("|Change how the record windows show and take shots")),
          &QAction::triggered, this, &TTarget::ShowOptions);
  tools->addSeparator();
  connect(AddAction(tools, QStringLiteral("mniPrintPlotSheets2"), QStringLiteral("Print Plot &Sheets..."),
                    QStringLiteral("|Print blank plot sheets for this record's range and form")),
          &QAction::triggered, this, &TTarget::PrintPlotSheets);

  // ---- Window ----
  FWindowMenu = bar->addMenu(QStringLiteral("&Window"));
  FWindowMenu->setObjectName(QStringLiteral("mnuWindow"));
  connect(FWindowMenu, &QMenu::aboutToShow, this, &TTarget::RebuildWindowMenu);
  RebuildWindowMenu();

  // ---- Help ----
  QMenu *help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(AddAction(help, QStringLiteral("mniContents"), QStringLiteral("&Contents"),
                    QStringLiteral("|Show the help contents"), QKeySequence(Qt::Key_F1)),
          &QAction::triggered, this, [] { TAppManager::GetInstance().ShowHelp(hcNone); });
  connect(AddAction(help, QStringLiteral("mniIndex"), QStringLiteral("&Index"), QStringLiteral("|Show the help index")),
          &QAction::triggered, this, [] { TAppManager::GetInstance().ShowHelpIndex(); });
  connect(AddAction(help, QStringLiteral("mniWhatsThis"), QStringLiteral("What's This?"),
                    QStringLiteral("|Click a part of the window to see its help")),
          &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
  connect(AddAction(help, QStringLiteral("mniAbout"), QStringLiteral("&About"),
                    QStringLiteral("|Show the program's version and where its files are"),
                    QKeySequence(Qt::CTRL | Qt::Key_F1)),
          &QAction::triggered, this, [this] { TAbout::Execute(this); });
  connect(AddAction(help, QStringLiteral("mniWebsite"), QStringLiteral("Goto Vantoro Website ->"),
                    QStringLiteral("|Open the Vantoro web page in your browser")),
          &QAction::triggered, this, &TTarget::OpenWebsite);

  // ---- The shot menu ----
  FShotMenu = new QMenu(this);
  FShotMenu->setObjectName(QStringLiteral("pmShots"));
  FModifyPosition = AddAction(FShotMenu, QStringLiteral("mniModifyPosition"), QStringLiteral("Modify &Position"),
                              QStringLiteral("|Place the selected shot anew with a click on the target"));
  FShotMenu->setDefaultAction(FModifyPosition);
  connect(FModifyPosition, &QAction::triggered, this, &TTarget::ModifyShot);
  FMakeMiss = AddAction(FShotMenu, QStringLiteral("mniMakeMiss"), QStringLiteral("Make Shot a &Miss"),
                        QStringLiteral("|Score the selected shot as a miss"));
  FMakeMiss->setCheckable(true);
  connect(FMakeMiss, &QAction::triggered, this, [this] { ToggleMark(smMiss); });
  FMakeCrossShot = AddAction(FShotMenu, QStringLiteral("mniMakeCrossShot"), QStringLiteral("Mark Shot a &Cross-Shot"),
                             QStringLiteral("|Score the selected shot as a shot on the wrong target"));
  FMakeCrossShot->setCheckable(true);
  connect(FMakeCrossShot, &QAction::triggered, this, [this] { ToggleMark(smCrossShot); });

  // ---- Keys outside the menus ----
  connect(
      AddAction(nullptr, QStringLiteral("actCloseWindow"), QString(), QString(), QKeySequence(Qt::CTRL | Qt::Key_W)),
      &QAction::triggered, this, &QWidget::close);
  QAction *next = AddAction(nullptr, QStringLiteral("actNextWindow"), QString(), QString());
  next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab)});
  next->setShortcutContext(Qt::WindowShortcut);
  connect(next, &QAction::triggered, this, [] { TAppManager::GetInstance().TargetActivateNext(); });
  QAction *previous = AddAction(nullptr, QStringLiteral("actPreviousWindow"), QString(), QString());
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
  connect(previous, &QAction::triggered, this, [] { TAppManager::GetInstance().TargetActivatePrev(); });
}

void TTarget::RebuildWindowMenu() {
  FWindowMenu->clear();
  for (QAction *item : FWindowItems)
    item->deleteLater();
  FWindowItems.clear();
  QAction *minimize = FWindowMenu->addAction(QStringLiteral("Minimize All"));
  minimize->setObjectName(QStringLiteral("mniMinimizeAll"));
  minimize->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
  connect(minimize, &QAction::triggered, this, [] {
    TAppManager &manager = TAppManager::GetInstance();
    for (int i = 0; i < manager.TargetCount(); ++i)
      manager.Targets(i)->Widget()->showMinimized();
  });
  QAction *closeAll = FWindowMenu->addAction(QStringLiteral("Close All && Exit"));
  connect(closeAll, &QAction::triggered, this, [] { TAppManager::GetInstance().CloseAllTargets(); });
  FWindowMenu->addSeparator();
  TAppManager &manager = TAppManager::GetInstance();
  for (int i = 0; i < manager.TargetCount(); ++i) {
    QWidget *window = manager.Targets(i)->Widget();
    QAction *item = FWindowMenu->addAction(window->windowTitle());
    item->setCheckable(true);
    item->setChecked(window == this);
    connect(item, &QAction::triggered, this, [i] { TAppManager::GetInstance().TargetActivate(i); });
    FWindowItems.push_back(item);
  }
}

void TTarget::ShowCylindra() {
  try {
    FDatabase.Commit();
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Database"), QStringLiteral("The database could not be saved."),
                    error.Message());
  }
  TAppManager::GetInstance().LoadCylindra();
}

void TTarget::NewRecord() {
  try {
    std::unique_ptr<TProviderDetailsSql> recordset = FDatabase.DetailsInterface().NewRecordset();
    QString guid;
    if (!NewRecordDialogHook()(this, *recordset, &guid))
      return;
    FDatabase.DetailsInterface().CommitRecordset(*recordset);
    TAppManager::GetInstance().LoadTarget(TextToGuid(guid));
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("New Record"), QStringLiteral("The record could not be created."),
                    error.Message());
  }
}

void TTarget::PrintPlotSheets() {
  try {
    TPlotSheetPrinter::Execute(FDatabase, GetRecord(), this);
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Print Plot Sheets"), QStringLiteral("The plot sheets could not be printed."),
                    error.Message());
  }
}

void TTarget::ShowShooterScatterPlot() {
  const TShootRecord *record = GetRecord();
  if (!record || !record->Shooter())
    return;
  try {
    TPlot::ShowForShooter(FDatabase, record->Shooter()->Guid(), this);
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Scatter Plot"), QStringLiteral("The scatter plot could not be shown."),
                    error.Message());
  }
}

void TTarget::OpenWebsite() { QDesktopServices::openUrl(QUrl(TProgramConstants::ProductAddress())); }

// ---- Options, the explorer and the statistics ---------------------------------------------------

void TTarget::ShowOptions() {
  TOptionsData values;
  values.HintPause = FHintPause;
  values.PlotOffTarget = FPlotOffTarget;
  values.MoADisplayMode = int(FMoADisplayMode);
  values.ExitWithLastTarget = ProgramSettings().ExitWithLastTarget();
  values.MoAConvention = ProgramSettings().MoAConvention();
  values.DefaultZoom = int(FDefaultZoom);
  values.LineWidth = FState.LeftGraphWidth;
  values.ColourFallOfShot = FState.LeftGraphColour;
  values.ColourSightCorrected = FState.AdjustedGraphColour;
  const std::optional<TOptionsData> chosen = OptionsDialogHook()(this, values);
  if (!chosen)
    return;
  FHintPause = chosen->HintPause;
  FPlotOffTarget = chosen->PlotOffTarget;
  FMoADisplayMode = TMoADisplayMode(std::clamp(chosen->MoADisplayMode, 0, 2));
  FDefaultZoom = TTargetDefaultZoom(std::clamp(chosen->DefaultZoom, 0, 4));
  FState.LeftGraphWidth = std::clamp(chosen->LineWidth, 1, 9);
  FState.LeftGraphColour = chosen->ColourFallOfShot;
  FState.AdjustedGraphColour = chosen->ColourSightCorrected;
  ApplySeriesStyle();
  ProgramSettings().SetExitWithLastTarget(chosen->ExitWithLastTarget);
  ProgramSettings().SetMoAConvention(chosen->MoAConvention);
  try {
    ProgramSettings().Write();
  } catch (const EVantoroError &error) {
    TDialogs::Error(this, QStringLiteral("Options"), QStringLiteral("The settings could not be saved."),
                    error.Message());
  }
  StateChosen();
}

void TTarget::ToggleMOAExplorer() {
  if (TMOAExplorer::IsMOAExplorer()) {
    TMOAExplorer::FreeMOAExplorer();
  } else {
    TMOAExplorer *explorer = TMOAExplorer::CreateMOAExplorer(FDatabase);
    if (const TRange *range = GetRange())
      explorer->SetRange(*range);
  }
  FMoAExplorer->setChecked(TMOAExplorer::IsMOAExplorer());
}

void TTarget::ShowRecordStatistics() {
  if (const TShootRecord *record = GetRecord())
    TRecordStatistics::Execute(this, *record);
}

void TTarget::ShowGraphicalStatistics() {
  if (const TShootRecord *record = GetRecord()) {
    auto *grapher = new TGrapher(FDatabase);
    grapher->SetData(*record);
    grapher->show();
  }
}
