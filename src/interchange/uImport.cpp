/*
 * Imports in three stages: choose a file, analyse it, then run the import as a background task.
 * ChooseFile resets the dialog and creates an importer for the file. Analyse attaches the
 * importer, checks it and records whether each shooter, range and form clashes with this database.
 * It fills a grid in which each clash gets a combo box that writes the user's resolution straight
 * into FActions. Records whose shooter, form or range cannot be found block the import until the
 * user ticks the leave-out box. StartImport hands FActions to the importer on the task runner,
 * TaskFinished reports the summary or the error, and FAnalysed tracks whether the importer is
 * attached.
 */
#include "interchange/uImport.h"

#include "foundation/uTaskRunner.h"
#include "interchange/uImportShared.h"
#include "interchange/uProgress.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString ErrorTitle = QStringLiteral("Data Import: Error");

// What a grid row carries: the kind and the item's index in its decision array.
constexpr int RowKindRole = Qt::UserRole;
constexpr int RowIndexRole = Qt::UserRole + 1;

// One line per kind. For example, counts 2, 1, 0 and 3 give "Shooters: 2 added, 1 updated, 0
// combined with existing ones, 3 left as they were". The records line has no newline and mentions
// left-out records only when there is at least one.
QString Summary(const TImportSummary &summary) {
  const auto line = [](const QString &kind, const TImportCounts &counts) {
    return QStringLiteral("%1: %2 added, %3 updated, %4 combined with existing ones, %5 left as they were\n")
        .arg(kind)
        .arg(counts.Added)
        .arg(counts.Updated)
        .arg(counts.Repointed)
        .arg(counts.Skipped);
  };
  return line(QStringLiteral("Shooters"), summary.Shooters) + line(QStringLiteral("Ranges"), summary.Ranges) +
         line(QStringLiteral("Forms"), summary.Forms) +
         QStringLiteral("Records: %1 added, %2 updated, %3 already up to date")
             .arg(summary.Records.Added)
             .arg(summary.Records.Updated)
             .arg(summary.Records.Skipped) +
         (summary.Records.LeftOut > 0
              ? QStringLiteral(", %1 left out (no shooter, form or range for them)").arg(summary.Records.LeftOut)
              : QString());
}

} // namespace

TImportDialog::TImportDialog(TShootSqlDatabase &database, QWidget *parent)
    : QDialog(parent), FDatabase(database), FRunner(std::make_unique<TTaskRunner>()) {
  setObjectName(QStringLiteral("frmImport"));
  setWindowTitle(QStringLiteral("Import Data"));
  SetHelpKeyword(this, HelpPageTopic(hpImport));
  FProgress = new TProgressDialog(this);

  auto *fileGroup = new QGroupBox(QStringLiteral("Import Database"), this);
  fileGroup->setObjectName(QStringLiteral("gbImportDatabase"));
  auto *fileLabel = new QLabel(QStringLiteral("Filename:"), fileGroup);
  FFilename = new QLineEdit(fileGroup);
  FFilename->setObjectName(QStringLiteral("edtFilename"));
  FFilename->setReadOnly(true);
  fileLabel->setBuddy(FFilename);
  FBrowse = new QPushButton(QStringLiteral("..."), fileGroup);
  FBrowse->setObjectName(QStringLiteral("btnBrowse"));
  FBrowse->setToolTip(QStringLiteral("Choose the export file or database to import"));
  FBrowse->setMaximumWidth(40);
  auto *fileLayout = new QHBoxLayout(fileGroup);
  fileLayout->addWidget(fileLabel);
  fileLayout->addWidget(FFilename, 1);
  fileLayout->addWidget(FBrowse);

  auto *conflictGroup = new QGroupBox(QStringLiteral("Import Conflicts"), this);
  conflictGroup->setObjectName(QStringLiteral("gbImportConflicts"));
  FGrid = new QTableWidget(0, 3, conflictGroup);
  FGrid->setObjectName(QStringLiteral("sgImport"));
  FGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Conflict"), QStringLiteral("Resolution"), QStringLiteral("Explanation")});
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->verticalHeader()->hide();
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse tracking makes cellEntered fire as the pointer passes over cells with no button pressed,
  // so the explanation follows the hover.
  FGrid->setMouseTracking(true);
  FGrid->setColumnWidth(0, 200);
  FGrid->setColumnWidth(1, 190);
  // The filter catches the pointer leaving the grid, where eventFilter clears the explanation.
  FGrid->viewport()->installEventFilter(this);
  auto *conflictLayout = new QVBoxLayout(conflictGroup);
  conflictLayout->addWidget(FGrid);

  auto *explanationGroup = new QGroupBox(QStringLiteral("Explanation"), this);
  explanationGroup->setObjectName(QStringLiteral("gbExplanation"));
  FExplanation = new QLabel(explanationGroup);
  FExplanation->setObjectName(QStringLiteral("lblExplanation"));
  FExplanation->setWordWrap(true);
  // At least three lines are reserved for explanations of different lengths.
  FExplanation->setMinimumHeight(FExplanation->fontMetrics().height() * 3);
  FExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto *explanationLayout = new QVBoxLayout(explanationGroup);
  explanationLayout->addWidget(FExplanation);

  // Shown only when the file holds records that cannot be imported.
  FUnresolvedGroup = new QGroupBox(QStringLiteral("Records That Cannot Be Imported"), this);
  FUnresolvedGroup->setObjectName(QStringLiteral("gbUnresolved"));
  // A list that may be long scrolls inside a few lines rather than crowding out the clashes.
  FUnresolved = new QPlainTextEdit(FUnresolvedGroup);
  FUnresolved->setObjectName(QStringLiteral("edtUnresolved"));
  FUnresolved->setReadOnly(true);
  FUnresolved->setFrameShape(QFrame::NoFrame);
  FUnresolved->setBackgroundRole(QPalette::Window);
  FUnresolved->viewport()->setAutoFillBackground(false);
  FUnresolved->setFixedHeight(FUnresolved->fontMetrics().lineSpacing() * 6 + 8);
  FUnresolved->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  FUnresolved->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FUnresolved->setToolTip(QStringLiteral("The records of the file whose shooter, form or range is neither in the "
                                         "file nor in this database"));
  FLeaveOut = new QCheckBox(FUnresolvedGroup);
  FLeaveOut->setObjectName(QStringLiteral("cbLeaveOutUnresolved"));
  const QString leaveOutTip = QStringLiteral("Import everything else and leave out the records listed above: they "
                                             "would have no shooter, form or range to show them with");
  FLeaveOut->setToolTip(leaveOutTip);
  FLeaveOut->setStatusTip(leaveOutTip);
  auto *unresolvedLayout = new QVBoxLayout(FUnresolvedGroup);
  unresolvedLayout->addWidget(FUnresolved);
  unresolvedLayout->addWidget(FLeaveOut);
  FUnresolvedGroup->hide();

  auto *buttons = new QDialogButtonBox(this);
  FImport = buttons->addButton(QStringLiteral("Import..."), QDialogButtonBox::AcceptRole);
  FImport->setObjectName(QStringLiteral("btnImport"));
  FImport->setDefault(true);
  QFont bold = FImport->font();
  bold.setBold(true);
  FImport->setFont(bold);
  // Stays disabled until UpdateImportButton finds the file analysed and nothing blocking the
  // import.
  FImport->setEnabled(false);
  FImport->setToolTip(QStringLiteral("Import with the resolutions shown; available once a file has been analysed"));
  FImport->setStatusTip(FImport->toolTip());
  FClose = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  FClose->setObjectName(QStringLiteral("btnClose"));
  FClose->setToolTip(QStringLiteral("Close without importing"));
  FClose->setStatusTip(FClose->toolTip());
  QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName(QStringLiteral("btnHelp"));
  connect(help, &QPushButton::clicked, this, [] { TAppManager::GetInstance().ShowHelpPage(hpImport); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(fileGroup);
  layout->addWidget(conflictGroup, 1);
  layout->addWidget(explanationGroup);
  layout->addWidget(FUnresolvedGroup);
  layout->addWidget(buttons);
  resize(720, 480);

  connect(FBrowse, &QPushButton::clicked, this, &TImportDialog::Browse);
  connect(FImport, &QPushButton::clicked, this, &TImportDialog::StartImport);
  connect(FLeaveOut, &QCheckBox::toggled, this, &TImportDialog::UpdateImportButton);
  connect(FClose, &QPushButton::clicked, this, &TImportDialog::reject);
  // Shows column 2 of the hovered row. The "No conflicts" row spans all three columns, so its
  // columnSpan is 3 and nothing is shown for it.
  connect(FGrid, &QTableWidget::cellEntered, this, [this](int row, int) {
    const QTableWidgetItem *item = FGrid->item(row, 2);
    FExplanation->setText(item && FGrid->columnSpan(row, 0) == 1 ? item->text() : QString());
  });
  // Importer messages: a total sets the bar's maximum, a tick advances it and a status retitles
  // the window. Any other number is ignored.
  connect(FRunner.get(), &TTaskRunner::Message, this, [this](int number, const QVariant &value) {
    switch (number) {
    case TShootSqlImporterBase::imtTotal:
      FProgress->SetMaximum(value.toInt());
      break;
    case TShootSqlImporterBase::imtTick:
      FProgress->StepIt();
      break;
    case TShootSqlImporterBase::imtStatus:
      FProgress->SetTitle(value.toString());
      break;
    default:
      break;
    }
  });
  connect(FRunner.get(), &TTaskRunner::Finished, this, &TImportDialog::TaskFinished);
  // Cancelling only asks the runner to stop; the dialog reacts when Finished arrives.
  connect(FProgress, &TProgressDialog::CancelRequested, FRunner.get(), &TTaskRunner::RequestStop);
}

// A running import is asked to stop and waited for before the importer is detached and released.
TImportDialog::~TImportDialog() {
  if (FRunner->IsRunning()) {
    FRunner->RequestStop();
    FRunner->WaitForFinished();
  }
  DropImporter();
}

// Accepted comes only from accept in TaskFinished after a successful import.
bool TImportDialog::Execute(TShootSqlDatabase &database, QWidget *parent) {
  TImportDialog dialog(database, parent);
  return dialog.exec() == QDialog::Accepted;
}

// On the first showing with no file chosen, the file dialog is queued with a zero timer, so it
// opens after this dialog is on screen rather than inside showEvent. FAskedOnShow keeps a later
// showing from asking again.
void TImportDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!FAskedOnShow && FFilename->text().isEmpty()) {
    FAskedOnShow = true;
    QTimer::singleShot(0, this, &TImportDialog::Browse);
  }
}

// Leaving the grid's viewport clears the explanation, which cellEntered alone would leave showing.
// The event is passed on in every case.
bool TImportDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FGrid->viewport() && event->type() == QEvent::Leave)
    FExplanation->clear();
  return QDialog::eventFilter(watched, event);
}

// An empty name means the file dialog was cancelled, and the current file and analysis stay as
// they were.
void TImportDialog::Browse() {
  const QString file = TDialogs::OpenFile(
      this, QStringLiteral("Import Data"), QString(),
      QStringLiteral("Vantoro Files (*.vtdbexp *.vtdbxml *.db *.xml);;Vantoro Exports (*.vtdbxml *.xml);;Vantoro "
                     "Databases (*.vtdbexp *.db)"));
  if (!file.isEmpty())
    ChooseFile(file);
}

// Detach is called only when FAnalysed is set, which happens once Attach and both checks have
// passed. The failing checks before that detach for themselves.
void TImportDialog::DropImporter() {
  if (FImporter && FAnalysed)
    FImporter->Detach();
  FImporter.reset();
  FAnalysed = false;
}

// Everything tied to the previous file is reset first. The grid is emptied before FActions is
// replaced, because its combo boxes hold references into FActions and are destroyed with their
// rows. CreateImporter either throws for a path that cannot be read or returns null for an
// unrecognised file. Both cases end with an error and an empty grid.
void TImportDialog::ChooseFile(const QString &fileName) {
  DropImporter();
  FImport->setEnabled(false);
  FGrid->clearSpans();
  FGrid->setRowCount(0);
  FExplanation->clear();
  FActions = TImportItemStatesSet();
  FUnresolvedCount = 0;
  FUnresolvedGroup->hide();
  FLeaveOut->setChecked(false);
  QString problem;
  try {
    FImporter = CreateImporter(FDatabase, fileName);
  } catch (const EVantoroError &error) {
    // Not a file that can be read at all: a folder, a pipe, a device.
    problem = error.Message();
  }
  if (!FImporter) {
    TDialogs::Error(
        this, QStringLiteral("Error"), QStringLiteral("Unable to process the selected file"),
        (problem.isEmpty()
             ? QStringLiteral("The type of the file \"%1\" is not recognised and it cannot be imported").arg(fileName)
             : problem) +
            QStringLiteral(". Select another Vantoro export file to try again"));
    return;
  }
  // The name is shown only once an importer exists; Analyse may still fail and leave the import
  // button disabled.
  FFilename->setText(fileName);
  Analyse();
}

// For example, when the file is analysed with 3 unresolved records and the box unticked, ready is
// false and the button is disabled. Its tooltip then names the box with the & of its mnemonic
// removed: "Leave these 3 records out and import the rest".
void TImportDialog::UpdateImportButton() {
  const bool ready = FAnalysed && (FUnresolvedCount == 0 || FLeaveOut->isChecked());
  FImport->setEnabled(ready && !FRunner->IsRunning());
  FImport->setToolTip(FAnalysed && !ready
                          ? QStringLiteral("Some records of the file cannot be imported: tick \"%1\" to import the "
                                           "rest without them")
                                .arg(FLeaveOut->text().remove(QLatin1Char('&')))
                          : QStringLiteral("Import with the resolutions shown; available once a file has been "
                                           "analysed"));
  FImport->setStatusTip(FImport->toolTip());
}

// The checks run in order and stop at the first failure: attach, the sanity check, then the
// version check. FAnalysed is set only after them but before the analysis, so that DropImporter
// detaches the importer when the analysis fails.
void TImportDialog::Analyse() {
  const TWaitCursor busy;
  // The general words first, then the importer's, which name the file and what is wrong with it.
  const auto detail = [this](const QString &general) {
    return FImporter->ErrorStr().isEmpty() ? general : general + QStringLiteral("\n\n") + FImporter->ErrorStr();
  };
  if (!FImporter->Attach()) {
    TDialogs::Error(
        this, ErrorTitle, QStringLiteral("Unable to open file"),
        detail(QStringLiteral("The importer was unable to open the file \"%1\"").arg(FImporter->Filename())));
    return;
  }
  if (!FImporter->SanityCheck()) {
    FImporter->Detach();
    TDialogs::Error(this, ErrorTitle, QStringLiteral("Not a Vantoro database"),
                    detail(QStringLiteral("The import database specified is not a valid Vantoro database")));
    return;
  }
  if (!FImporter->VersionCheck()) {
    FImporter->Detach();
    TDialogs::Error(this, ErrorTitle, QStringLiteral("Import database newer than this database"),
                    detail(QStringLiteral("The import database specified is from a newer version of the product. It "
                                          "cannot be imported.")));
    return;
  }
  FAnalysed = true;
  TUnresolvedRecords unresolved;
  if (!RunCommand(this, {ErrorTitle, QStringLiteral("Unable to analyse the file")}, [&] {
        // A false Initialise becomes an exception carrying the importer's message, so it is
        // handled like any other failure inside the command.
        if (!FImporter->Initialise())
          throw EVantoroError(FImporter->ErrorStr());
        // Each analysis fills the decision array of its kind, which the grid then shows and edits.
        FImporter->AnalyseImportShooters(FActions.Shooters);
        FImporter->AnalyseImportRanges(FActions.Ranges);
        FImporter->AnalyseImportForms(FActions.Forms);
        unresolved = FImporter->FindUnresolvedRecords();
      })) {
    DropImporter();
    return;
  }
  FillGrid();
  FUnresolvedCount = int(unresolved.size());
  if (FUnresolvedCount > 0) {
    FUnresolved->setPlainText(
        FImporter->UnresolvedRecordsMessage(unresolved) +
        (FUnresolvedCount == 1 ? QStringLiteral("\nIt cannot be imported: nothing is imported unless it is left out.")
                               : QStringLiteral("\nThey cannot be imported: nothing is imported unless they are left "
                                                "out.")));
    // The & gives the box its Alt+L mnemonic; the text is singular or plural with the count.
    FLeaveOut->setText(FUnresolvedCount == 1
                           ? QStringLiteral("&Leave this record out and import the rest")
                           : QStringLiteral("&Leave these %1 records out and import the rest").arg(FUnresolvedCount));
    FUnresolvedGroup->show();
    // Room for the list without squeezing the clashes.
    if (height() < 580)
      resize(width(), 580);
  }
  // The button's state is worked out last, once FAnalysed and FUnresolvedCount are both known.
  UpdateImportButton();
}

// Adds one row per conflicting item; items with no conflict stay out of the grid and keep their
// analysed decision. The loop stops at the shorter of the provider and the decision array. The
// existing name is empty when no item of this database has the conflicting GUID.
void TImportDialog::AddRows(TImportKind kind, TProviderBase &imported, TProviderBase &existing,
                            TImportItemStates &states) {
  for (int i = 0; i < imported.Count() && i < int(states.size()); ++i) {
    TImportItemState &state = states[std::size_t(i)];
    if (state.Status == iisNoConflict)
      continue;
    const QString importedName = EntityName(imported.ItemAt(i)->Data());
    const TProviderItem *other = existing.ByGuid(state.ConflictingGuid);
    const QString existingName = other ? EntityName(other->Data()) : QString();
    const int row = FGrid->rowCount();
    FGrid->insertRow(row);
    auto *conflict = new QTableWidgetItem(ImportKindName(kind) + QStringLiteral(": ") + importedName);
    conflict->setData(RowKindRole, int(kind));
    conflict->setData(RowIndexRole, i);
    FGrid->setItem(row, 0, conflict);
    FGrid->setItem(row, 2,
                   new QTableWidgetItem(GetConflictStatusString(state.Status, ImportKindName(kind).toLower(),
                                                                existingName, importedName)));
    // The combo lists only the results allowed for this status and preselects the stored one.
    auto *resolution = new QComboBox(FGrid);
    resolution->setObjectName(QStringLiteral("cmbResolution%1").arg(row));
    const TImportItemConflictResults available = GetAvailableConflictResults(state.Status);
    for (TImportItemConflictResult result : available) {
      resolution->addItem(ConflictResultCaption(result), int(result));
      if (result == state.ConflictResult)
        resolution->setCurrentIndex(resolution->count() - 1);
    }
    // Connected after the items are added, so filling the combo writes nothing back. The lambda
    // keeps a reference to the state inside FActions. It stays valid because FActions is replaced
    // only after ChooseFile has removed the rows and their combos.
    connect(resolution, &QComboBox::currentIndexChanged, this, [&state, resolution](int index) {
      if (index >= 0)
        state.ConflictResult = TImportItemConflictResult(resolution->itemData(index).toInt());
    });
    FGrid->setCellWidget(row, 1, resolution);
  }
}

// Rows go forms, then ranges, then shooters. With no conflict at all, one row spanning the three
// columns says so, and any span from an earlier fill is cleared first.
void TImportDialog::FillGrid() {
  FGrid->clearSpans();
  FGrid->setRowCount(0);
  AddRows(ikForm, *FImporter->GetForms(), *FDatabase.Forms(), FActions.Forms);
  AddRows(ikRange, *FImporter->GetRanges(), *FDatabase.Ranges(), FActions.Ranges);
  AddRows(ikShooter, *FImporter->GetShooters(), *FDatabase.Shooters(), FActions.Shooters);
  if (FGrid->rowCount() == 0) {
    FGrid->setRowCount(1);
    FGrid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("No conflicts")));
    FGrid->setSpan(0, 0, 1, 3);
  }
  FGrid->resizeRowsToContents();
}

// The button's conditions are checked again, so no import starts without an analysis, during a
// run, or with unresolved records not left out. The summary is reset and then filled by the
// callback passed to Start, and TaskFinished shows whatever it holds.
void TImportDialog::StartImport() {
  if (!FAnalysed || FRunner->IsRunning())
    return;
  if (FUnresolvedCount > 0 && !FLeaveOut->isChecked())
    return;
  FSummary = TImportSummary();
  FImporter->SetLeaveOutUnresolved(FLeaveOut->isChecked());
  if (!FImporter->Start(*FRunner, FActions, [this](TImportSummary summary) { FSummary = summary; }))
    return;
  FProgress->Reset();
  FProgress->SetTitle(QStringLiteral("Import Data Progress"));
  // The import can be cancelled; the cancel request was wired to RequestStop in the constructor.
  FProgress->SetCancelButton(true);
  FProgress->show();
  FProgress->raise();
  setEnabled(false);
  FProgress->setEnabled(true);
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

// Restores the cursor set in StartImport and the dialog's enabled state on both outcomes. On
// success the dialog hides before the summary message and accepts, so Execute returns true.
void TImportDialog::TaskFinished(bool success, const QString &error) {
  QApplication::restoreOverrideCursor();
  // The importer detached itself at the end of the run.
  FAnalysed = false;
  setEnabled(true);
  FProgress->hide();
  FImport->setEnabled(false);
  if (success) {
    hide();
    TDialogs::Message(this, QStringLiteral("Data Import"), QStringLiteral("The import has finished"), Summary(FSummary),
                      diInformation, dbOK);
    accept();
    return;
  }
  // The engine's message says why, and that the database is as it was (or why it could not be).
  TDialogs::Error(this, ErrorTitle, QStringLiteral("The import did not complete"), error);
  // The decisions still stand: the file is analysed afresh so the user may try again.
  const QString file = FFilename->text();
  // Running ChooseFile again on the same file creates a fresh importer and analysis. That analysis
  // re-enables the import button when the file can still be imported.
  ChooseFile(file);
}

// Closing is refused while the import runs; otherwise the importer is detached before the dialog
// closes.
void TImportDialog::reject() {
  if (FRunner->IsRunning())
    return;
  DropImporter();
  QDialog::reject();
}
