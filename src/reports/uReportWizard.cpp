/*
 * Builds the four pages that the save and print wizards share on a stacked widget. Above the pages
 * is a bold caption with the current page's title, and below them are the Back, Next and Cancel
 * buttons. Next and Back walk these pages, skipping the plot page unless the record plot is joined
 * with a graph, and skipping the statistics page unless statistics are chosen. Next on any later
 * page goes to the wizard's NextFromPage. Choice reads every box and button into one
 * TReportChoice. Work for later pages runs on the task runner, and its progress and end come back
 * through two connections made in the constructor.
 */
#include "reports/uReportWizard.h"

#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexes of the shared pages in FPages, in the order the constructor adds them. pgStatistics + 1
// is the first page a wizard adds itself.
enum TPage : int { pgWelcome, pgItems, pgPlot, pgStatistics };

// The statistics in the order of their check boxes, with their captions.
struct TStatisticBox {
  TStat Stat;
  const char *Caption;
};
// Each box is stored in FStatistics at the index of its TStat, so this order only sets where a box
// sits on the page. Boxes fill a column of eight before starting the next column.
constexpr TStatisticBox StatisticBoxes[] = {{tsSDR, "Radial Standard Deviation"},
                                            {tsSDH, "Horizontal Standard Deviation"},
                                            {tsSDV, "Vertical Standard Deviation"},
                                            {tsMHD, "Mean Horizontal Deviation"},
                                            {tsMVD, "Mean Vertical Deviation"},
                                            {tsEXS, "Extreme Spread Between Pairs"},
                                            {tsEHD, "Extreme Horizontal Dispersion"},
                                            {tsEVD, "Extreme Vertical Dispersion"},
                                            {tsMGR, "Mean Group Radius"},
                                            {tsDIA, "The Diagonal"},
                                            {tsMSD, "Mean Sighter Distance"},
                                            {tsCCA, "Covering Circle Angle"},
                                            {tsNMS, "Normalised Score"},
                                            {tsSUM, "Statistical Sum"},
                                            {tsPROD, "Statistical Product"}};

QLabel *WrappedLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

} // namespace

TReportWizard::TReportWizard(TWizardKind kind, QWidget *parent)
    : QDialog(parent), FKind(kind), FRunner(std::make_unique<TTaskRunner>()) {
  setWindowTitle(kind == wkSave ? QStringLiteral("Vantoro - Save Wizard") : QStringLiteral("Vantoro - Print Wizard"));
  // No help context number leads to the wizards: F1 finds their pages by name.
  SetHelpKeyword(this, HelpPageTopic(kind == wkSave ? hpSaveWizard : hpPrintWizard));
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  FCaption = new QLabel(this);
  FCaption->setObjectName(QStringLiteral("lblCaption"));
  QFont big = FCaption->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  FCaption->setFont(big);
  layout->addWidget(FCaption);
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  FPages = new QStackedWidget(this);
  FPages->setObjectName(QStringLiteral("Notebook"));
  // Stretch 1 gives the pages all the height that the caption, rules and buttons leave.
  layout->addWidget(FPages, 1);
  auto *line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);
  line2->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line2);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  FBack = new QPushButton(QStringLiteral("< Back"), this);
  FBack->setObjectName(QStringLiteral("btnBack"));
  FNext = new QPushButton(QStringLiteral("Next >"), this);
  FNext->setObjectName(QStringLiteral("btnNext"));
  // Default, so Enter acts as Next.
  FNext->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(FBack);
  buttons->addWidget(FNext);
  buttons->addSpacing(12);
  buttons->addWidget(FCancel);
  layout->addLayout(buttons);
  connect(FBack, &QPushButton::clicked, this, &TReportWizard::btnBackClick);
  connect(FNext, &QPushButton::clicked, this, &TReportWizard::btnNextClick);
  // Cancel goes through close(), so closeEvent decides whether to stop running work, ask the user,
  // or close.
  connect(FCancel, &QPushButton::clicked, this, &TReportWizard::close);
  // Scales the runner's count to the bar's own range. With a maximum of 500, 3 of 6 done gives 500
  // * 3 / 6 = 250. A total of 0 is read as 1, so nothing divides by zero. When StartWork was given
  // no bar, nothing is shown.
  connect(FRunner.get(), &TTaskRunner::Progress, this, [this](int done, int total) {
    if (FWorkProgress)
      FWorkProgress->setValue(FWorkProgress->maximum() * done / std::max(1, total));
  });
  // The callback is moved out and cleared before it is called. A callback that starts new work
  // through StartWork therefore keeps its own new callback, and a second Finished without new work
  // calls nothing.
  connect(FRunner.get(), &TTaskRunner::Finished, this, [this](bool success, const QString &error) {
    auto ended = std::move(FWorkEnded);
    FWorkEnded = nullptr;
    // A failure is weFailed. A success is weDone only when the job returned true, and weStopped
    // otherwise.
    if (ended)
      ended(!success ? weFailed : FWorkComplete ? weDone : weStopped, error);
  });

  // The order of these calls gives the pages their indexes 0 to 3, which must match TPage.
  BuildWelcome();
  BuildItems();
  BuildPlot();
  BuildStatistics();
  setMinimumSize(600, 440);
}

TReportWizard::~TReportWizard() = default;

QString TReportWizard::Verb() const { return FKind == wkSave ? QStringLiteral("Save") : QStringLiteral("Print"); }

// The page's window title holds its caption, which PageCaption reads back. Adding the first page
// shows it at once through GoTo. During this base constructor, that GoTo reaches only this class's
// empty NotebookPageChanged.
QWidget *TReportWizard::AddPage(const QString &caption) {
  auto *page = new QWidget(FPages);
  page->setWindowTitle(caption);
  page->setObjectName(QStringLiteral("Page%1").arg(FPages->count()));
  FPages->addWidget(page);
  if (FPages->count() == 1)
    GoTo(0);
  return page;
}

void TReportWizard::BuildWelcome() {
  const bool save = FKind == wkSave;
  QWidget *page =
      AddPage(save ? QStringLiteral("Welcome to the Save Wizard") : QStringLiteral("Welcome to the Print Wizard"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(
      save ? QStringLiteral("This wizard saves the record shown in the record window to files in a folder you choose: "
                            "the record plot, the elevation and wind graphs, the record information, the shot "
                            "positions and the record's statistics, each in the format you pick.")
           : QStringLiteral("This wizard prints the record shown in the record window: the record plot, the "
                            "elevation and wind graphs, the record information, the shot positions and the "
                            "record's statistics, each on a page of its own, on a printer or into a PDF file."),
      page));
  layout->addWidget(WrappedLabel(QStringLiteral("Click \"Next >\" to choose what to %1.").arg(Verb().toLower()), page));
  layout->addStretch();
}

// boxes is indexed by TReportItem value, and each check box is stored in FItems at that value;
// Shown sets only the order on the page. Every item starts checked. User clicks emit clicked but
// setChecked does not, so only the user's own clicks clear the plot choice through ItemClicked.
void TReportWizard::BuildItems() {
  QWidget *page = AddPage(FKind == wkSave ? QStringLiteral("Save Items") : QStringLiteral("Print Items"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(QStringLiteral("Choose the items to %1:").arg(Verb().toLower()), page));
  const std::pair<const char *, const char *> boxes[riCount] = {
      {"cbGraphLeft", "Elevation Graph"}, {"cbGraphBottom", "Wind Graph"}, {"cbTarget", "Record Plot (Target)"},
      {"cbInfo", "Shooter Information"},  {"cbShots", "Shot Positions"},   {"cbStats", "Record Statistics"}};
  // In the order of the designed page: graphs, plot, information, statistics, shots.
  static constexpr TReportItem Shown[] = {riElevationGraph,    riWindGraph,        riRecordPlot,
                                          riRecordInformation, riRecordStatistics, riShotPositions};
  for (TReportItem item : Shown) {
    auto *box = new QCheckBox(QString::fromLatin1(boxes[item].second), page);
    box->setObjectName(QString::fromLatin1(boxes[item].first));
    box->setChecked(true);
    FItems[std::size_t(item)] = box;
    layout->addWidget(box);
    connect(box, &QCheckBox::clicked, this, &TReportWizard::ItemClicked);
  }
  if (FKind == wkPrint) {
    // The shot list is printed under the record information: choosing it chooses that too.
    auto follow = [this] {
      QCheckBox *info = FItems[riRecordInformation];
      if (FItems[riShotPositions]->isChecked())
        info->setChecked(true);
      info->setEnabled(!FItems[riShotPositions]->isChecked());
      info->setToolTip(info->isEnabled() ? QString()
                                         : QStringLiteral("Printed whenever the shot positions are printed"));
    };
    connect(FItems[riShotPositions], &QCheckBox::toggled, this, follow);
    // Applied once now, because the shot box starts checked and toggled has not fired yet.
    follow();
  }
  layout->addStretch();
}

void TReportWizard::BuildPlot() {
  QWidget *page = AddPage(QStringLiteral("Shooter Plot"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(WrappedLabel(QStringLiteral("Choose how the record plot and the graphs are %1:")
                                     .arg(FKind == wkSave ? QStringLiteral("saved") : QStringLiteral("printed")),
                                 page));
  const bool save = FKind == wkSave;
  // "&&" shows one ampersand, because a single & would mark a shortcut key.
  const QString captions[4] = {save ? QStringLiteral("Save Shooter Plot && Targets in same file")
                                    : QStringLiteral("Print Shooter Plot && Targets together"),
                               save ? QStringLiteral("Save Shooter Plot && Wind Graph in same file")
                                    : QStringLiteral("Print Shooter Plot && Wind Graph together"),
                               save ? QStringLiteral("Save Shooter Plot && Elevation Graph in same file")
                                    : QStringLiteral("Print Shooter Plot && Elevation Graph together"),
                               save ? QStringLiteral("Save Shooter Plot && Graphs Separately")
                                    : QStringLiteral("Print Shooter Plot && Graphs Separately")};
  FPlotGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto *button = new QRadioButton(captions[i], page);
    button->setObjectName(QStringLiteral("rbTarget%1").arg(i + 1));
    // The ids 0 to 3 are the values Choice casts to TPlotCombination, so the caption order must
    // follow that enum.
    FPlotGroup->addButton(button, i);
    FPlot[std::size_t(i)] = button;
    layout->addWidget(button);
  }
  // The print wizard starts with the first button checked, which ArriveAtPlot then keeps. The save
  // wizard starts with none, so ArriveAtPlot picks one.
  if (!save)
    FPlot[0]->setChecked(true);
  layout->addStretch();
}

void TReportWizard::BuildStatistics() {
  QWidget *page = AddPage(QStringLiteral("Statistics Preferences"));
  auto *layout = new QVBoxLayout(page);
  const bool save = FKind == wkSave;
  FMinutes = new QRadioButton(save ? QStringLiteral("Save Statistics in minutes (')")
                                   : QStringLiteral("Print Statistics in minutes (')"),
                              page);
  FMinutes->setObjectName(QStringLiteral("rbMinutes"));
  // Minutes is the starting unit. The three buttons share the page as parent, so they exclude each
  // other.
  FMinutes->setChecked(true);
  FMillimetres = new QRadioButton(save ? QStringLiteral("Save Statistics in millimetres (mm)")
                                       : QStringLiteral("Print Statistics in millimetres (mm)"),
                                  page);
  FMillimetres->setObjectName(QStringLiteral("rbMillimetres"));
  // Inches are measured on the target like the millimetres (25.4 mm each).
  FInches = new QRadioButton(save ? QStringLiteral("Save Statistics in inches on the target (in)")
                                  : QStringLiteral("Print Statistics in inches on the target (in)"),
                             page);
  FInches->setObjectName(QStringLiteral("rbInches"));
  layout->addWidget(FMinutes);
  layout->addWidget(FMillimetres);
  layout->addWidget(FInches);
  auto *group = new QGroupBox(QStringLiteral("Statistics"), page);
  auto *grid = new QGridLayout(group);
  int index = 0;
  for (const TStatisticBox &entry : StatisticBoxes) {
    auto *box = new QCheckBox(QString::fromLatin1(entry.Caption), group);
    box->setObjectName(QStringLiteral("cb") + StatCode(entry.Stat));
    box->setToolTip(StatCode(entry.Stat));
    box->setChecked(true);
    FStatistics[std::size_t(entry.Stat)] = box;
    // Row index % 8, column index / 8. The fifteen boxes fill rows 0 to 7 of column 0, then rows 0
    // to 6 of column 1. The tenth box (index 9) lands at row 1, column 1.
    grid->addWidget(box, index % 8, index / 8);
    ++index;
  }
  layout->addWidget(group);
  layout->addStretch();
}

// ---- The work ---------------------------------------------------------------------------------

void TReportWizard::StartWork(QProgressBar *progress, std::function<bool(TTaskContext &)> job,
                              std::function<void(TWorkEnd, const QString &)> ended) {
  // The bar is kept for the Progress connection made in the constructor.
  FWorkProgress = progress;
  if (progress)
    progress->setValue(0);
  // Reset, so that a result left by earlier work cannot make this run count as done. The result
  // callback below stores what the job returns, and Finished reads it to tell done from stopped.
  FWorkComplete = false;
  FWorkEnded = std::move(ended);
  FRunner->StartWithResult<bool>(
      std::move(job), [this](bool complete) { FWorkComplete = complete; }, Verb() + QStringLiteral(" wizard"));
}

// The callback is dropped first, so nothing is called on a wizard that is being destroyed. Then
// the work is asked to stop and is waited for, so the job stops using the members it was given.
void TReportWizard::AbandonWork() {
  FWorkEnded = nullptr;
  FRunner->RequestStop();
  FRunner->WaitForFinished();
}

// ---- Choices ------------------------------------------------------------------------------------

TReportChoice TReportWizard::Choice() const {
  TReportChoice choice;
  // Items and Statistics are filled by index, matching the way the boxes were stored.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    choice.Items[i] = FItems[i]->isChecked();
  const int plot = FPlotGroup->checkedId();
  // checkedId is -1 while no plot button is checked, for example when the plot page was skipped
  // after an item change. That reads as pcSeparately.
  choice.Combination = plot < 0 ? pcSeparately : TPlotCombination(plot);
  // Minutes is the fallback when neither of the other units is checked.
  choice.Output = FMillimetres->isChecked() ? soMillimetres : FInches->isChecked() ? soInches : soMinutes;
  for (std::size_t i = 0; i < FStatistics.size(); ++i)
    choice.Statistics[i] = FStatistics[i]->isChecked();
  return choice;
}

bool TReportWizard::GraphChosen() const {
  return FItems[riElevationGraph]->isChecked() || FItems[riWindGraph]->isChecked();
}

void TReportWizard::ItemClicked() {
  // A new choice of items asks anew how the plot and the graphs go together.
  FPlotGroup->setExclusive(false);
  for (QRadioButton *button : FPlot)
    button->setChecked(false);
  FPlotGroup->setExclusive(true);
}

void TReportWizard::ArriveAtPlot() {
  // A choice already made, or the print wizard's starting one, stands. The buttons are set anew
  // only after ItemClicked has cleared the group.
  if (FPlotGroup->checkedId() >= 0)
    return;
  const bool elevation = FItems[riElevationGraph]->isChecked();
  const bool wind = FItems[riWindGraph]->isChecked();
  // Each joining needs the graphs it names: the first needs both, the second wind, the third
  // elevation. The last one, separately, stays enabled.
  FPlot[0]->setEnabled(elevation && wind);
  FPlot[1]->setEnabled(wind);
  FPlot[2]->setEnabled(elevation);
  // The first enabled button of the three is checked; with only the wind graph chosen, that is
  // button 1. This page is reached only with a graph chosen, so button 1 or 2 is always enabled.
  for (int i = 0; i < 3; ++i)
    if (FPlot[std::size_t(i)]->isEnabled()) {
      FPlot[std::size_t(i)]->setChecked(true);
      break;
    }
}

// ---- Page flow ----------------------------------------------------------------------------------

int TReportWizard::PageIndex() const { return FPages->currentIndex(); }

QString TReportWizard::PageCaption() const {
  // Empty while no page exists.
  return FPages->currentWidget() ? FPages->currentWidget()->windowTitle() : QString();
}

bool TReportWizard::OnLastPage() const { return FPages->currentIndex() == FPages->count() - 1; }

void TReportWizard::ShowError(const QString &message) {
  TDialogs::Message(this, Verb() + QStringLiteral(" Wizard - Error"), message, QString(), diError, dbOK);
}

// The caption, buttons and plot choice are set before NotebookPageChanged. A wizard's hook
// therefore sees the page ready and may change the buttons again.
void TReportWizard::GoTo(int index) {
  FPages->setCurrentIndex(index);
  FCaption->setText(PageCaption());
  SetButtons();
  if (index == pgPlot)
    ArriveAtPlot();
  NotebookPageChanged();
}

// On the last page, Back and Cancel are off and Next is the way out. Next reads "Finished" only
// when there are more than the four shared pages, so the lone page shown during construction keeps
// "Next >". Next is always enabled again here.
void TReportWizard::SetButtons() {
  const bool last = OnLastPage();
  FNext->setText(last && FPages->count() > 4 ? QStringLiteral("Finished") : QStringLiteral("Next >"));
  FCancel->setEnabled(!last);
  FBack->setEnabled(FPages->currentIndex() > 0 && !last);
  FNext->setEnabled(true);
}

void TReportWizard::NotebookPageChanged() {}

void TReportWizard::btnNextClick() {
  const int page = PageIndex();
  // Both flags are read before the page changes. The plot page is needed only when the record plot
  // is joined with a graph, and the statistics page only when statistics are chosen.
  const bool plotWithGraph = FItems[riRecordPlot]->isChecked() && GraphChosen();
  const bool statistics = FItems[riRecordStatistics]->isChecked();
  switch (page) {
  case pgWelcome:
    GoTo(pgItems);
    return;
  case pgItems: {
    const bool any = std::any_of(FItems.begin(), FItems.end(), [](QCheckBox *box) { return box->isChecked(); });
    if (!any) {
      ShowError(QStringLiteral("You must select at least one item to %1").arg(Verb().toLower()));
      return;
    }
    // If the plot and wind graph are checked, Next goes to pgPlot. If the plot is off but
    // statistics are on, it goes to pgStatistics. If neither, it goes straight to index 4.
    GoTo(plotWithGraph ? pgPlot : statistics ? pgStatistics : pgStatistics + 1);
    return;
  }
  case pgPlot:
    GoTo(statistics ? pgStatistics : pgStatistics + 1);
    return;
  case pgStatistics: {
    const bool any =
        std::any_of(FStatistics.begin(), FStatistics.end(), [](QCheckBox *box) { return box->isChecked(); });
    if (!any) {
      ShowError(QStringLiteral("You must select at least one statistic to %1").arg(Verb().toLower()));
      return;
    }
    GoTo(pgStatistics + 1);
    return;
  }
  default:
    // Pages from index 4 on belong to the wizard itself.
    NextFromPage(page);
  }
}

// Back retraces the skips that Next makes. From index 4 it returns to statistics if they are
// chosen, otherwise to the plot page if it was shown, otherwise to the items. Later pages step
// back one, and page 0 does nothing.
void TReportWizard::btnBackClick() {
  const int page = PageIndex();
  const bool plotWithGraph = FItems[riRecordPlot]->isChecked() && GraphChosen();
  const bool statistics = FItems[riRecordStatistics]->isChecked();
  if (page == pgStatistics)
    GoTo(plotWithGraph ? pgPlot : pgItems);
  else if (page == pgStatistics + 1)
    GoTo(statistics ? pgStatistics : plotWithGraph ? pgPlot : pgItems);
  else if (page > 0)
    GoTo(page - 1);
}

void TReportWizard::showEvent(QShowEvent *event) {
  // The wizards add their own pages after the first one was shown in the constructor.
  SetButtons();
  QDialog::showEvent(event);
}

// ---- Closing ------------------------------------------------------------------------------------

void TReportWizard::closeEvent(QCloseEvent *event) {
  if (Working()) {
    // "Cancel" (and Escape) while the work runs stops it at its next step; the wizard stays.
    StopWork();
    event->ignore();
    return;
  }
  // There is no question once closing was set, or on the last page. Any answer but Yes keeps the
  // wizard open.
  if (!FClosing && !OnLastPage() &&
      TDialogs::Message(this, Verb() + QStringLiteral(" Wizard - Question"),
                        QStringLiteral("Are you sure you wish to Cancel the wizard?"), QString(), diQuestion,
                        dbYesNo) != drYes) {
    event->ignore();
    return;
  }
  event->accept();
  // FClosing prevents a second question if close arrives again. The base reject ends exec as
  // rejected; this class's reject would come back here through close().
  FClosing = true;
  QDialog::reject();
}

void TReportWizard::reject() {
  // Escape and the window's close button ask like "Cancel" does.
  close();
}
