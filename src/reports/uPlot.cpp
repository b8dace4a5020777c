/*
 * Builds the scatter plot window: combo boxes and menus whose choices are gathered into
 * TScatterOptions and handed to a TScatterPlot, a paint box that shows the plot, and export to the
 * clipboard, a picture file or a printer. Replot reads the chosen records on a task runner under a
 * progress dialog. While it runs, FLoading is set, the paint box shows a frozen still, and any
 * further replot request is held in FReplotPending and run once the task ends. TPlotState carries
 * the display choices and the window size between the settings store and the menu actions. The
 * constructor creates FPlot before BuildControls, which gives it to the paint box, and runs
 * BuildControls before BuildMenus, which finds the buttons by object name.
 */
#include "reports/uPlot.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uIniFile.h"
#include "foundation/uSettings.h"
#include "foundation/uTaskRunner.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "interchange/uProgress.h"
#include "persistence/uSqlite.h"
#include "reports/uPlotShotSelect.h"
#include "reports/uPrintTarget.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "shell/uLongNames.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>

// The paint box: shows the plot's picture at its own size, or a still of it while the plot is
// being redrawn on the task runner.
class TPlotPaintBox : public QWidget {
public:
  TPlotPaintBox(TScatterPlot &plot, QWidget *parent) : QWidget(parent), FPlot(plot) {
    setObjectName(QStringLiteral("pbPlot"));
    // paintEvent covers the whole rectangle, either with the still or with Render, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // While FStill holds a picture, paintEvent only scales that copy and never calls Render, so the
  // box leaves the plot alone while the task uses it; Thaw clears the copy and asks for a repaint
  // from the plot.
  void Freeze() { FStill = FPlot.Picture(); }
  void Thaw() {
    FStill = QImage();
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    if (!FStill.isNull())
      painter.drawImage(QRectF(rect()), FStill);
    else
      FPlot.Render(painter, QRectF(rect()));
  }

private:
  // A reference: the plot must outlive the box, which TPlot ensures by making FPlot before the box
  // and keeping it for the window's life.
  TScatterPlot &FPlot;
  QImage FStill;
};

namespace {

const QString SectionGeneral = QStringLiteral("General");
// The range list's data: generic ranges by their index, database ranges by their GUID text.
const QString GenericPrefix = QStringLiteral("generic:");

// Returns the action so the caller can keep it as a member and read its tick later.
QAction *AddCheck(QMenu *menu, const QString &text, const QString &name, bool checked) {
  QAction *action = menu->addAction(text);
  action->setObjectName(name);
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

} // namespace

// Each read passes the current field as the default, so a missing key leaves it as it was. A
// stored grid of none or half-minute is kept, and any other integer becomes pglMinute. A stored
// width of 250 becomes 400.
void TPlotState::Read(const TCustomIniFile &store, const QString &general, const QString &res) {
  const int grid = store.ReadInteger(general, QStringLiteral("Grid"), Grid);
  Grid = grid == pglNone || grid == pglHalfMinute ? TPlotGridLines(grid) : pglMinute;
  Border = store.ReadBool(general, QStringLiteral("Border"), Border);
  Crosshair = store.ReadBool(general, QStringLiteral("Crosshair"), Crosshair);
  Sighters = store.ReadBool(general, QStringLiteral("Sighters"), Sighters);
  CoverCircle = store.ReadBool(general, QStringLiteral("CoverCircle"), CoverCircle);
  Width = std::max(400, store.ReadInteger(res, QStringLiteral("Width"), Width));
  Height = std::max(300, store.ReadInteger(res, QStringLiteral("Height"), Height));
}

// The grid is stored as its integer value, which Read maps back as described there.
void TPlotState::Write(TCustomIniFile &store, const QString &general, const QString &res) const {
  store.WriteInteger(general, QStringLiteral("Grid"), Grid);
  store.WriteBool(general, QStringLiteral("Border"), Border);
  store.WriteBool(general, QStringLiteral("Crosshair"), Crosshair);
  store.WriteBool(general, QStringLiteral("Sighters"), Sighters);
  store.WriteBool(general, QStringLiteral("CoverCircle"), CoverCircle);
  store.WriteInteger(res, QStringLiteral("Width"), Width);
  store.WriteInteger(res, QStringLiteral("Height"), Height);
}

const QString TPlot::RecordsOnScreenEntry = QStringLiteral("[Records on Database Screen]");

// Built once on first use and kept in ascending order, which ZoomIn and ZoomOut depend on when
// they search for the next step.
const std::vector<double> &TPlot::ZoomSteps() {
  static const std::vector<double> steps{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2,  2.5, 3,  3.5, 4,
                                         5,    6,   7,    8, 9,    10,  11,   12, 13,  14, 15,  16};
  return steps;
}

TPlot::TPlot(TShootSqlDatabase &database, TProgramSettings &settings, QWidget *parent)
    : QMainWindow(parent), FDatabase(database), FProgramSettings(settings),
      FSettings(settings.LocalSettings(QStringLiteral("TPlot"))) {
  setObjectName(QStringLiteral("Plot"));
  setWindowTitle(QStringLiteral("Scatter Plot"));
  SetHelpContext(this, hcPlotWindow);
  if (!FDatabase.Initialised())
    FDatabase.Initialise();

  const TMoAMode convention = FProgramSettings.MoAConvention();
  // These are the three generic ranges, indexed 0 to 2, which FillLists lists as "generic:"
  // entries and RangeChosen looks up again by that index.
  FLocalRanges = MakeGenericPlotRanges(convention);
  // "[Generic Medium]" is preselected; the painter is made for it.
  FPlot = std::make_unique<TScatterPlot>(*FLocalRanges[1], QSize(400, 400));
  // Parented to the window; the destructor deletes it itself so that it goes before the
  // recordsets.
  FShotSelection = new TPlotShotSelectDialog(this);

  BuildControls();
  BuildMenus();
  // Signals are blocked while the lists are filled, so no Replot or RangeChosen runs before the
  // settings are read.
  FillLists();
  ReadSettings();
  // Hands the options just read from the settings to the plot once, before any plotting.
  DisplayOptionsChange();
  // Not while the task draws: the box shows its still then, and is repainted when the task ends.
  FDrawnWatch = FPlot->Painter().OnDrawn().Connect([this] {
    if (FPaintBox && !FLoading)
      FPaintBox->update();
  });
}

TPlot::~TPlot() {
  // Runs while the menu actions and the window size still exist, since the state is read from
  // them.
  WriteSettings();
  // The dialog refers to the recordsets; it goes first.
  delete FShotSelection;
  FShotSelection = nullptr;
}

// The window is shown before Execute plots into it. WA_DeleteOnClose deletes it when it is closed,
// so the returned pointer is valid only until then.
TPlot *TPlot::ShowForShooter(TShootSqlDatabase &database, const QUuid &shooterGuid, QWidget *parent) {
  auto *window = new TPlot(database, ProgramSettings(), parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->Execute(shooterGuid);
  return window;
}

TPlot *TPlot::ShowForRecords(TShootSqlDatabase &database, const TProviderDetailsSql &records, QWidget *parent) {
  auto *window = new TPlot(database, ProgramSettings(), parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->Execute(records);
  return window;
}

void TPlot::BuildControls() {
  auto *central = new QWidget(this);
  auto *layout = new QHBoxLayout(central);

  FPaintPanel = new QWidget(central);
  FPaintPanel->setObjectName(QStringLiteral("pnlPaint"));
  FPaintPanel->setMinimumSize(200, 200);
  FPaintPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A child of the panel rather than of the layout: FitPaintBox sets its position and size by
  // hand.
  FPaintBox = new TPlotPaintBox(*FPlot, FPaintPanel);
  layout->addWidget(FPaintPanel, 1);

  auto *side = new QVBoxLayout;
  const auto addLabelled = [&](const QString &caption, QComboBox *&combo, const QString &name) {
    side->addWidget(new QLabel(caption, central));
    combo = new QComboBox(central);
    combo->setObjectName(name);
    combo->setMinimumWidth(220);
    side->addWidget(combo);
  };
  addLabelled(QStringLiteral("Plot Shots For:"), FShooters, QStringLiteral("cmbShooter"));
  addLabelled(QStringLiteral("Plot On Range:"), FRanges, QStringLiteral("cmbRange"));
  KeepComboNarrow(FShooters);
  KeepComboNarrow(FRanges);
  addLabelled(QStringLiteral("Plot Shot Position Type:"), FPositionType, QStringLiteral("cmbPositionType"));
  FPositionType->addItem(QStringLiteral("Fall of Shot"), pptFallOfShot);
  FPositionType->addItem(QStringLiteral("Corrected Mean Deviation"), pptCorrectedMeanDeviation);
  // Selects Corrected Mean Deviation before the combo's signal is connected further down, so this
  // choice starts no replot.
  FPositionType->setCurrentIndex(1);

  FStatus = new QLabel(central);
  FStatus->setObjectName(QStringLiteral("lblStatus"));
  side->addWidget(FStatus);

  auto *zoomRow = new QHBoxLayout;
  const auto makeButton = [&](const QString &text, const QString &name) {
    auto *button = new QPushButton(text, central);
    button->setObjectName(name);
    return button;
  };
  QPushButton *zoomOut = makeButton(QStringLiteral("-"), QStringLiteral("btnZoomOut"));
  QPushButton *zoomIn = makeButton(QStringLiteral("+"), QStringLiteral("btnZoomIn"));
  zoomOut->setToolTip(QStringLiteral("Zoom out (Ctrl+-)"));
  zoomIn->setToolTip(QStringLiteral("Zoom in (Ctrl+=)"));
  FZoomLabel = new QLabel(central);
  FZoomLabel->setObjectName(QStringLiteral("lblZoom"));
  FZoomLabel->setAlignment(Qt::AlignCenter);
  zoomRow->addWidget(zoomOut);
  zoomRow->addWidget(FZoomLabel, 1);
  zoomRow->addWidget(zoomIn);
  side->addLayout(zoomRow);
  connect(zoomIn, &QPushButton::clicked, this, &TPlot::ZoomIn);
  connect(zoomOut, &QPushButton::clicked, this, &TPlot::ZoomOut);

  side->addStretch();
  // These three buttons get no handler here; BuildMenus finds them by object name and makes each
  // one open its menu.
  for (const auto &[text, name] : {std::pair{QStringLiteral("Export"), QStringLiteral("btnExport")},
                                   std::pair{QStringLiteral("Plot"), QStringLiteral("btnPlot")},
                                   std::pair{QStringLiteral("Wind"), QStringLiteral("btnWind")}})
    side->addWidget(makeButton(text, name));
  QPushButton *close = makeButton(QStringLiteral("Close"), QStringLiteral("btnClose"));
  side->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  layout->addLayout(side);
  setCentralWidget(central);

  // Connected only after the combos are filled, so building the lists sends nothing to these
  // slots.
  connect(FShooters, &QComboBox::currentIndexChanged, this, &TPlot::Replot);
  connect(FRanges, &QComboBox::currentIndexChanged, this, &TPlot::RangeChosen);
  connect(FPositionType, &QComboBox::currentIndexChanged, this, &TPlot::Replot);

  // Each zoom key is bound twice, once on the main keyboard and once on the keypad. Ctrl+= stands
  // for zoom in because + on the main keyboard needs Shift.
  const auto shortcut = [this](QKeyCombination keys, void (TPlot::*slot)()) {
    connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, slot);
  };
  shortcut(Qt::CTRL | Qt::Key_Equal, &TPlot::ZoomIn);
  shortcut(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, &TPlot::ZoomIn);
  shortcut(Qt::CTRL | Qt::Key_Minus, &TPlot::ZoomOut);
  shortcut(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus, &TPlot::ZoomOut);
}

void TPlot::BuildMenus() {
  QMenu *plot = menuBar()->addMenu(QStringLiteral("Plot"));
  plot->setObjectName(QStringLiteral("mnuPlot"));
  FActSighters = AddCheck(plot, QStringLiteral("Plot Sighters"), QStringLiteral("actSighters"), false);
  FActCustom = AddCheck(plot, QStringLiteral("Plot Custom..."), QStringLiteral("actCustom"), false);
  QMenu *zoom = plot->addMenu(QStringLiteral("Zoom"));
  connect(zoom->addAction(QStringLiteral("&Zoom to 100%")), &QAction::triggered, this, [this] { SetZoom(1); });
  connect(zoom->addAction(QStringLiteral("Zoom to &Aiming Mark")), &QAction::triggered, this, [this] {
    FPlot->Painter().ZoomAimingMark();
    ShowZoom();
  });
  connect(zoom->addAction(QStringLiteral("Zoom to &Bullseye")), &QAction::triggered, this, [this] {
    FPlot->Painter().ZoomBullseye();
    ShowZoom();
  });
  connect(zoom->addAction(QStringLiteral("&+ Zoom In")), &QAction::triggered, this, &TPlot::ZoomIn);
  connect(zoom->addAction(QStringLiteral("&- Zoom Out")), &QAction::triggered, this, &TPlot::ZoomOut);
  FActCoverCircle = AddCheck(plot, QStringLiteral("Cover Circle"), QStringLiteral("actCoverCircle"), false);
  FActBorder = AddCheck(plot, QStringLiteral("Target Border"), QStringLiteral("actBorder"), false);
  FActCrosshair = AddCheck(plot, QStringLiteral("Crosshair"), QStringLiteral("actCrosshair"), true);
  QMenu *grid = plot->addMenu(QStringLiteral("Grid Lines"));
  // The group makes the three grid actions exclusive, so CurrentOptions finds exactly one of them
  // ticked.
  auto *gridGroup = new QActionGroup(this);
  FActNoGrid = AddCheck(grid, QStringLiteral("No Grid Lines"), QStringLiteral("actNoGrid"), false);
  FActHalfGrid = AddCheck(grid, QStringLiteral("\u00bd' Grid Lines"), QStringLiteral("actHalfGrid"), false);
  FActMinuteGrid = AddCheck(grid, QStringLiteral("1' Grid Lines"), QStringLiteral("actMinuteGrid"), true);
  for (QAction *action : {FActNoGrid, FActHalfGrid, FActMinuteGrid})
    gridGroup->addAction(action);
  for (QAction *action :
       {FActSighters, FActCoverCircle, FActBorder, FActCrosshair, FActNoGrid, FActHalfGrid, FActMinuteGrid})
    connect(action, &QAction::triggered, this, &TPlot::DisplayOptionsChange);
  // Sighters change the shots plotted and counted, not only the drawing.
  connect(FActSighters, &QAction::triggered, this, &TPlot::UpdateStatus);
  connect(FActCustom, &QAction::triggered, this, &TPlot::PlotCustom);

  QMenu *wind = menuBar()->addMenu(QStringLiteral("Wind"));
  wind->setObjectName(QStringLiteral("mnuWind"));
  // This action is in no pair, but the menu-wide connection below still sends it to WindChanged,
  // which replots.
  FActWindEnable = AddCheck(wind, QStringLiteral("&Enable Wind Analysis"), QStringLiteral("actWindEnable"), false);
  wind->addSeparator();
  FActUpwindLeft = AddCheck(wind, QStringLiteral("Plot Upwind on &Left"), QStringLiteral("actUpwindLeft"), false);
  FActUpwindRight = AddCheck(wind, QStringLiteral("Plot Upwind on &Right"), QStringLiteral("actUpwindRight"), true);
  wind->addSeparator();
  FActShowZero =
      AddCheck(wind, QStringLiteral("&Show Shots with Zero Windage"), QStringLiteral("actShowZeroWindage"), true);
  FActHideZero =
      AddCheck(wind, QStringLiteral("&Hide Shots with Zero Windage"), QStringLiteral("actHideZeroWindage"), false);
  // QMenu::triggered fires for every action in the menu, so one slot handles all the wind items.
  connect(wind, &QMenu::triggered, this, &TPlot::WindChanged);

  QMenu *exportMenu = menuBar()->addMenu(QStringLiteral("Export"));
  exportMenu->setObjectName(QStringLiteral("mnuExport"));
  connect(exportMenu->addAction(QStringLiteral("Copy to Clipboard")), &QAction::triggered, this,
          &TPlot::CopyToClipboard);
  connect(exportMenu->addAction(QStringLiteral("Save...")), &QAction::triggered, this, &TPlot::SaveAs);
  connect(exportMenu->addAction(QStringLiteral("Print...")), &QAction::triggered, this, &TPlot::Print);

  // The buttons open the menus of the same name.
  const auto popup = [this](const QString &button, QMenu *menu) {
    // Depends on BuildControls having created the buttons with these object names.
    auto *widget = findChild<QPushButton *>(button);
    connect(widget, &QPushButton::clicked, this,
            [widget, menu] { menu->popup(widget->mapToGlobal(QPoint(0, widget->height()))); });
  };
  popup(QStringLiteral("btnExport"), exportMenu);
  popup(QStringLiteral("btnPlot"), plot);
  popup(QStringLiteral("btnWind"), wind);
}

// Sorted case-insensitively with a stable sort, so two shooters whose names differ only in case
// keep the provider's order. A missing provider leaves the list empty.
void TPlot::FillLists() {
  const QSignalBlocker blockShooters(FShooters);
  const QSignalBlocker blockRanges(FRanges);
  // Shooters by name without regard to case.
  std::vector<std::pair<QString, QString>> shooters;
  if (TProviderShooter *provider = FDatabase.Shooters())
    for (int i = 0; i < provider->Count(); ++i)
      shooters.emplace_back(provider->Data(i)->Name(), provider->Data(i)->PrimaryKey());
  std::stable_sort(shooters.begin(), shooters.end(),
                   [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  for (const auto &[name, key] : shooters)
    FShooters->addItem(name, key);

  // The generic ranges first, closest view first, then the database's in natural order.
  for (int i = 2; i >= 0; --i)
    FRanges->addItem(FLocalRanges[static_cast<std::size_t>(i)]->Name(), GenericPrefix + QString::number(i));
  if (TProviderRange *provider = FDatabase.Ranges()) {
    // A multimap, so ranges with the same name are all listed, ordered by TNaturalLess.
    std::multimap<QString, QString, TNaturalLess> ranges;
    for (int i = 0; i < provider->Count(); ++i)
      ranges.emplace(provider->Data(i)->Name(), provider->Data(i)->PrimaryKey());
    for (const auto &[name, key] : ranges)
      FRanges->addItem(name, key);
  }
  // Signals are blocked here, so this selects the range the plot already has without calling
  // RangeChosen.
  FRanges->setCurrentIndex(1);
}

void TPlot::ReadSettings() {
  TPlotState state;
  state.Read(FSettings, SectionGeneral, FProgramSettings.Constants().SettingsSections().Res());
  FActNoGrid->setChecked(state.Grid == pglNone);
  FActHalfGrid->setChecked(state.Grid == pglHalfMinute);
  FActMinuteGrid->setChecked(state.Grid == pglMinute);
  FActBorder->setChecked(state.Border);
  FActCrosshair->setChecked(state.Crosshair);
  FActSighters->setChecked(state.Sighters);
  FActCoverCircle->setChecked(state.CoverCircle);
  // Width and height are already at least 400 x 300 after TPlotState::Read.
  resize(state.Width, state.Height);
}

void TPlot::WriteSettings() {
  TPlotState state;
  // Takes the grid from CurrentOptions so the grid action group is mapped to a value in one place
  // only.
  state.Grid = CurrentOptions().Grid;
  state.Border = FActBorder->isChecked();
  state.Crosshair = FActCrosshair->isChecked();
  state.Sighters = FActSighters->isChecked();
  state.CoverCircle = FActCoverCircle->isChecked();
  state.Width = width();
  state.Height = height();
  state.Write(FSettings, SectionGeneral, FProgramSettings.Constants().SettingsSections().Res());
  try {
    FSettings.UpdateFile();
  } catch (const EVantoroError &e) {
    // A window going away cannot report it; the settings are written again at the program's end.
    qWarning("%s", qPrintable(e.Message()));
  }
}

// Gathers every menu and combo choice into one value. The grid falls through from none to
// half-minute to minute, so with nothing ticked it is pglMinute. Only the Hide Zero action is read
// for zero windage.
TScatterOptions TPlot::CurrentOptions() const {
  TScatterOptions options;
  options.MoAConvention = FProgramSettings.MoAConvention();
  options.PositionType = static_cast<TPlotPositionType>(FPositionType->currentData().toInt());
  options.WindAnalysis = FActWindEnable->isChecked();
  options.UpwindLeft = FActUpwindLeft->isChecked();
  options.HideZeroWindage = FActHideZero->isChecked();
  options.Sighters = FActSighters->isChecked();
  options.Border = FActBorder->isChecked();
  options.Crosshair = FActCrosshair->isChecked();
  options.CoverCircle = FActCoverCircle->isChecked();
  options.Grid = FActNoGrid->isChecked() ? pglNone : FActHalfGrid->isChecked() ? pglHalfMinute : pglMinute;
  return options;
}

void TPlot::DisplayOptionsChange() { FPlot->SetOptions(CurrentOptions()); }

// A shooter that is found and not yet current is selected, which starts Replot through the combo's
// signal. Otherwise (not listed, or already current) Replot is called directly, and it plots
// whatever the combo shows.
void TPlot::Execute(const QUuid &shooterGuid) {
  const int index = FShooters->findData(GuidToText(shooterGuid));
  if (index >= 0 && index != FShooters->currentIndex())
    FShooters->setCurrentIndex(index); // plots
  else
    Replot();
}

// The dialog lets go of the recordset before FRecordset is freed. The next Replot reads a fresh
// collection for FOnScreenWhere.
void TPlot::Execute(const TProviderDetailsSql &records) {
  // A collection of its own over the same condition, read with the first plot.
  FShotSelection->SetRecordset(nullptr);
  FRecordset.reset();
  FOnScreenWhere = records.QueryWhereClause();
  {
    const QSignalBlocker block(FShooters);
    // Inserts the entry only when item 0 is not already it: that item has this text and no data,
    // and the missing data is what makes Replot take the on-screen branch.
    if (FShooters->itemText(0) != RecordsOnScreenEntry || !FShooters->itemData(0).isNull())
      FShooters->insertItem(0, RecordsOnScreenEntry);
    FShooters->setCurrentIndex(0);
  }
  Replot();
}

// Every value the task needs is copied into locals first and captured by reference, and the
// results are moved into members only after the task has ended.
void TPlot::Replot() {
  // A replot asked for while the task runs is remembered and run by the line at this method's end.
  if (FLoading) {
    FReplotPending = true;
    return;
  }
  FLocalRecordset.reset();
  DisplayOptionsChange();
  // What to read: nothing, the records of the database screen, or the chosen shooter's.
  const bool chosen = FShooters->currentIndex() >= 0;
  const QVariant key = chosen ? FShooters->currentData() : QVariant();
  TProviderDetailsSql *onScreen = FRecordset.get();
  const TSqlWhere onScreenWhere = FOnScreenWhere;
  std::unique_ptr<TProviderDetailsSql> screen;
  TSqlDetailsInterface &details = FDatabase.DetailsInterface();
  TSqliteConnection &connection = FDatabase.Connection();
  TScatterPlot &plot = *FPlot;
  // The task plots with a copy of the shot choice, grown for its records as the dialog's will be.
  TPlotShotSelection selection = FShotSelection->Selection();
  std::unique_ptr<TProviderDetailsSql> local;

  // Set before Freeze, so the drawn signal and FitPaintBox leave the box and the plot alone from
  // here on.
  FLoading = true;
  FPaintBox->Freeze();
  TTaskRunner runner;
  const TProgressOutcome outcome =
      TProgressDialog::Run(this, runner, QStringLiteral("Reading the records"), [&](TTaskContext &context) {
        const TDatabaseHandOver handOver(connection);
        TProviderDetailsSql *records = nullptr;
        // An entry with null data is the on-screen records, read only when no collection is kept
        // from an earlier plot. Any other entry reads the chosen shooter's records by its key.
        if (chosen && key.isNull()) {
          if (!onScreen) {
            screen = details.GetRecordset(onScreenWhere);
            onScreen = screen.get();
          }
          records = onScreen;
        } else if (chosen) {
          local = details.GetRecordset(TSqlWhere::Equals(QStringLiteral("shooterGuid"), key.toString()));
          records = local.get();
        }
        // With no shooter chosen the plot is cleared with an empty list instead of being left with
        // old shots.
        if (!records) {
          plot.Plot(std::vector<TShootRecord *>());
          return true;
        }
        selection.UpdateMaxima(*records);
        plot.SetSelection(&selection);
        return plot.Plot(*records, context.StepReporter());
      });
  FLoading = false;
  // A collection read for the screen records is kept in FRecordset and reused by the next replot.
  FLocalRecordset = std::move(local);
  if (screen)
    FRecordset = std::move(screen);
  // The same three-way choice as in the task, now naming the recordsets the members own.
  TProviderDetailsSql *records = !chosen ? nullptr : key.isNull() ? onScreen : FLocalRecordset.get();
  FShotSelection->SetRecordset(records);
  // Points the plot back at the dialog's selection before the task's local copy goes out of scope.
  FPlot->SetSelection(&FShotSelection->Selection());
  FPaintBox->Thaw();
  if (!outcome.Error.isEmpty())
    TDialogs::Error(this, windowTitle(), QStringLiteral("The records cannot be plotted."), outcome.Error);
  FRecordCount = FPlot->RecordCount();
  UpdateStatus();
  FitPaintBox();
  ShowZoom();
  // Clears the flag before replotting, so a request made during this run starts exactly one more
  // run.
  if (std::exchange(FReplotPending, false))
    Replot();
}

void TPlot::UpdateStatus() { FStatus->setText(FPlot->StatusText()); }

// For "generic:1", mid gives "1" and toUInt gives 1, so FLocalRanges.at(1). Any other key is
// looked up by GUID among the database ranges. When nothing is found, the plot and its range stay
// as they were.
void TPlot::RangeChosen() {
  const QString key = FRanges->currentData().toString();
  const TRange *range = nullptr;
  if (key.startsWith(GenericPrefix)) {
    range = FLocalRanges.at(key.mid(GenericPrefix.size()).toUInt()).get();
  } else if (TProviderRange *provider = FDatabase.Ranges()) {
    if (TProviderRangeItem *item = provider->ByGuid(key))
      range = item->Data();
  }
  if (!range)
    return;
  FPlot->SetPlotRange(*range);
  Replot();
}

// Clicking Plot Upwind on Left ticks it and unticks Right. Clicking the item already ticked, which
// the menu has just unticked, ticks it again. An action in neither pair changes no tick, and every
// click replots.
void TPlot::WindChanged(QAction *clicked) {
  // Each pair keeps exactly one item ticked: the clicked one.
  const auto pair = [clicked](QAction *a, QAction *b) {
    if (clicked != a && clicked != b)
      return;
    QAction *other = clicked == a ? b : a;
    clicked->setChecked(true);
    other->setChecked(false);
  };
  pair(FActUpwindLeft, FActUpwindRight);
  pair(FActShowZero, FActHideZero);
  Replot();
}

// Places the dialog 30 pixels right of the paint panel and vertically centred on the window. The
// Custom tick follows the resulting selection whether the dialog was accepted or not, and only an
// accepted dialog replots.
void TPlot::PlotCustom() {
  const QSize dialog = FShotSelection->sizeHint();
  FShotSelection->move(x() + FPaintPanel->width() + 30, y() + height() / 2 - dialog.height() / 2);
  const bool ok = FShotSelection->Execute();
  FActCustom->setChecked(FShotSelection->Selection().SelectionType() != pstAll);
  if (ok)
    Replot();
}

// Fits the largest box with the range's aspect ratio into the panel, with a 2-pixel margin, and
// centres it. Example: a 602 x 402 panel and a 3 x 2 range give a panel ratio of 1.4975, below
// 1.5, so the box is 600 x 400 at (1, 1). It is skipped while loading because the painter belongs
// to the task.
void TPlot::FitPaintBox() {
  if (!FPaintPanel || !FPaintBox || FLoading)
    return;
  const TRange &range = FPlot->PlotRange();
  const QSize panel = FPaintPanel->size();
  const double cardRatio = range.Height() > 0 && range.Width() > 0 ? double(range.Width()) / range.Height() : 1.0;
  const double panelRatio = panel.height() > 0 ? double(panel.width()) / panel.height() : 1.0;
  QSize box;
  if (panelRatio > cardRatio)
    box = QSize(int((panel.height() - 2) * cardRatio), panel.height() - 2);
  else
    box = QSize(panel.width() - 2, int((panel.width() - 2) / cardRatio));
  // Keeps the box at least 1 x 1 when the panel is smaller than the margin.
  box = box.expandedTo(QSize(1, 1));
  FPaintBox->setGeometry((panel.width() - box.width()) / 2, (panel.height() - box.height()) / 2, box.width(),
                         box.height());
  FPlot->Painter().SetDimensions(box);
  FPaintBox->update();
}

// A zoom of 1.25 shows as "125%".
void TPlot::ShowZoom() { FZoomLabel->setText(QString::number(qRound(FPlot->Painter().Zoom() * 100)) + u'%'); }

void TPlot::SetZoom(double zoom) {
  FPlot->Painter().SetZoom(zoom);
  ShowZoom();
}

// Moves to the first step above the current zoom: 1.1 goes to 1.25 and 1 goes to 1.25. At 16 or
// more nothing changes.
void TPlot::ZoomIn() {
  const double zoom = FPlot->Painter().Zoom();
  const auto &steps = ZoomSteps();
  const auto next = std::find_if(steps.begin(), steps.end(), [zoom](double step) { return step > zoom; });
  if (next != steps.end())
    SetZoom(*next);
}

void TPlot::ZoomOut() {
  const double zoom = FPlot->Painter().Zoom();
  const auto &steps = ZoomSteps();
  const auto next = std::find_if(steps.rbegin(), steps.rend(), [zoom](double step) { return step < zoom; });
  if (next != steps.rend())
    SetZoom(*next);
}

void TPlot::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  // The panel has its new size once the layout has run.
  QTimer::singleShot(0, this, &TPlot::FitPaintBox);
}

void TPlot::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Delayed like resizeEvent, so the first fit uses the panel's laid-out size.
  QTimer::singleShot(0, this, &TPlot::FitPaintBox);
}

void TPlot::CopyToClipboard() { QApplication::clipboard()->setImage(FPlot->Picture()); }

void TPlot::SaveAs() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The default suffix is jpg, and the dialog starts in the user's pictures folder.
  const QString fileName =
      TDialogs::SaveFile(this, QStringLiteral("Save"), folder, PlotPictureFilters, QStringLiteral("jpg"));
  if (fileName.isEmpty())
    return;
  try {
    // A false result is reported with the list of accepted extensions, and an EVantoroError is
    // reported with its own message.
    if (!SavePlotPicture(*FPlot, fileName))
      TDialogs::Error(this, QStringLiteral("Save"), QStringLiteral("The picture was not saved."),
                      QStringLiteral("Pictures are saved as .bmp, .svg, .jpg or .png files."));
  } catch (const EVantoroError &e) {
    TDialogs::Error(this, QStringLiteral("Save"), QStringLiteral("The picture was not saved."), e.Message());
  }
}

// The painter is switched to a white background at the printer's size, rendered once, then given
// back its screen colour and size. For a 600 x 400 box at 96 dpi on a 1200 dpi device, the print
// size is 7500 x 5000.
void TPlot::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Vantoro: Rifle Shooting Database"));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  try {
    TPrintTarget target(printer);
    QPagedPaintDevice &device = target.Device();
    TTargetPainter &painter = FPlot->Painter();
    const QSize screenSize = painter.Dimensions();
    const TColor background = painter.BackgroundColour();
    const QScreen *screen = this->screen();
    // Without a screen, 96 dpi is assumed for both axes.
    const double screenX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double screenY = screen ? screen->logicalDotsPerInchY() : 96.0;
    const QSize printSize(int(screenSize.width() * device.logicalDpiX() / screenX),
                          int(screenSize.height() * device.logicalDpiY() / screenY));
    {
      const TUpdateScope batch(painter);
      painter.SetBackgroundColour(RGBToColor(255, 255, 255));
      painter.SetDimensions(printSize);
    }
    QPainter page;
    if (page.begin(&device)) {
      const QRect area = device.pageLayout().paintRectPixels(target.Resolution());
      // Shrinks the picture to fit the printable area with its aspect ratio kept, and never
      // enlarges it beyond the print size; the result is centred in the area.
      const QSize fitted = printSize.scaled(area.size().boundedTo(printSize), Qt::KeepAspectRatio);
      const QRect rect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
      FPlot->Render(page, QRectF(rect));
      page.end();
    }
    {
      const TUpdateScope batch(painter);
      painter.SetBackgroundColour(background);
      painter.SetDimensions(screenSize);
    }
    target.Finish();
  } catch (const EVantoroError &e) {
    TDialogs::Error(this, QStringLiteral("Print"), QStringLiteral("The plot was not printed."), e.Message());
  }
}
