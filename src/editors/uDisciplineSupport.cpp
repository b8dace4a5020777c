/*
 * Lists the shoot disciplines read from the database, each with a three-state check box, and
 * writes the chosen states back on OK. The list, FDisciplines and FIndex share row numbers: list
 * row i shows FDisciplines[i], and FIndex maps each discipline name to its row. Mouse clicks and
 * the space key both advance a row through NextDisciplineState, and Select All ticks every row.
 * Reading happens in the constructor and writing in accept, both inside RunCommand.
 */
#include "editors/uDisciplineSupport.h"

#include "foundation/uErrors.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Inverse of State. Any value other than the two named cases maps to Checked.
Qt::CheckState CheckStateOf(TDisciplineState state) {
  switch (state) {
  case dsUnchecked:
    return Qt::Unchecked;
  case dsMixed:
    return Qt::PartiallyChecked;
  case dsChecked:
    break;
  }
  return Qt::Checked;
}

} // namespace

TDisciplineSupportDialog::TDisciplineSupportDialog(QWidget *parent, TShootSqlDatabase *database)
    : QDialog(parent), FDatabase(database ? *database : TShootSqlDatabase::GetInstance()) {
  setObjectName(QStringLiteral("TfrmDisciplineSupport"));
  setWindowTitle(QStringLiteral("Discipline Support"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  SetHelpContext(this, hcDisciplines);

  auto *group = new QGroupBox(QStringLiteral("Enable or Disable Shoot Disciplines"));
  lstDisciplines = new QListWidget;
  lstDisciplines->setObjectName(QStringLiteral("lstDisciplines"));
  lstDisciplines->setToolTip(QStringLiteral("Ticked disciplines show their ranges, unticked ones hide them; a "
                                            "partly ticked discipline keeps each range as it is"));
  lstDisciplines->setContextMenuPolicy(Qt::ActionsContextMenu);
  lstDisciplines->setMinimumSize(280, 260);
  // The filter routes the space key through the same rule as a click.
  lstDisciplines->installEventFilter(this);
  auto *selectAll = new QAction(QStringLiteral("Select All"), lstDisciplines);
  selectAll->setObjectName(QStringLiteral("actSelectAll"));
  selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // Ctrl+A acts only while the list or its children have focus.
  selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(selectAll, &QAction::triggered, this, &TDisciplineSupportDialog::SelectAll);
  lstDisciplines->addAction(selectAll);
  connect(lstDisciplines, &QListWidget::itemClicked, this, &TDisciplineSupportDialog::ItemClicked);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(lstDisciplines);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TDisciplineSupportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TDisciplineSupportDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { TAppManager::GetInstance().DoHelp(this); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);

  FDisciplines = ReadDisciplines(FDatabase);
  for (int row = 0; row < static_cast<int>(FDisciplines.size()); ++row) {
    const TShootDiscipline &discipline = FDisciplines[static_cast<std::size_t>(row)];
    // The list draws the check box; the dialog moves the state on itself, so that a click on the
    // box and one on the text follow the same rule.
    auto *item = new QListWidgetItem(discipline.ListText(), lstDisciplines);
    // The flags leave out user-checkable, so only SetState changes a box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The item was just added at this row, so SetState finds it.
    SetState(row, discipline.InitialState());
    // QHash::insert replaces an existing key, so with a repeated name only the last row's state
    // would be saved.
    FIndex.insert(discipline.Name, row);
  }
}

TDisciplineState TDisciplineSupportDialog::State(int row) const {
  switch (lstDisciplines->item(row)->checkState()) {
  case Qt::Unchecked:
    return dsUnchecked;
  case Qt::PartiallyChecked:
    return dsMixed;
  case Qt::Checked:
    break;
  }
  return dsChecked;
}

void TDisciplineSupportDialog::SetState(int row, TDisciplineState state) {
  lstDisciplines->item(row)->setCheckState(CheckStateOf(state));
}

void TDisciplineSupportDialog::SelectAll() {
  for (int row = 0; row < lstDisciplines->count(); ++row)
    SetState(row, dsChecked);
}

void TDisciplineSupportDialog::ItemClicked(QListWidgetItem *item) {
  const int row = lstDisciplines->row(item);
  // A row below 0 means the item is not in this list.
  if (row < 0)
    return;
  // GrayAllowed tells NextDisciplineState whether the mixed state may come up in the cycle.
  SetState(row, NextDisciplineState(State(row), FDisciplines[static_cast<std::size_t>(row)].GrayAllowed()));
}

bool TDisciplineSupportDialog::eventFilter(QObject *watched, QEvent *event) {
  // Space is consumed even when no item is current, so the list's own space handling never runs;
  // other keys pass through.
  if (watched == lstDisciplines && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
    if (QListWidgetItem *item = lstDisciplines->currentItem())
      ItemClicked(item);
    // Returning true stops the event here.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDisciplineSupportDialog::accept() {
  QHash<QString, TDisciplineState> states;
  // States are keyed by discipline name, read from the list row that FIndex records.
  for (auto it = FIndex.constBegin(); it != FIndex.constEnd(); ++it)
    states.insert(it.key(), State(it.value()));
  // An error must not unwind through the event loop: it is shown here, nothing has been written (the
  // changes are one transaction) and the dialog stays open.
  if (!RunCommand(
          this, {QString(), QStringLiteral("The disciplines could not be saved.")},
          [&] { ApplyDisciplines(FDatabase, states); }, ccWait))
    return;
  QDialog::accept();
}

bool TDisciplineSupportDialog::Execute(QWidget *parent, TShootSqlDatabase *database) {
  // Building the dialog reads the disciplines. If that fails, RunCommand reports it with these
  // texts and accepted stays false.
  bool accepted = false;
  RunCommand(parent, {QStringLiteral("Discipline Support"), QStringLiteral("The disciplines could not be read.")}, [&] {
    TDisciplineSupportDialog dialog(parent, database);
    // exec runs inside the command, so the dialog is closed and destroyed before Execute returns.
    accepted = dialog.exec() == QDialog::Accepted;
  });
  return accepted;
}
