// The import and export dialogs driven offscreen: the clash grid and its resolutions, the file-type
// message, an import run through the task runner, and the export dialog's forced forms and ranges.
// Set VANTORO_SCREENSHOTS to a folder to keep pictures of the dialogs.

#include "InterchangeFixtures.h"
#include "interchange/uExportDialog.h"
#include "interchange/uImport.h"
#include "interchange/uProgress.h"
#include "interchange/uSqlImporter.h"
#include "shell/uDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace InterchangeTest;

namespace {

// Installs its own Script for as long as the scope lives and uninstalls it in the destructor. A
// failed ASSERT that leaves a test early therefore still clears the installed pointer before
// Script is destroyed. The tests then read what the dialogs showed from Script.Asked.
class TScriptScope {
public:
  TScriptScope() { TDialogs::InstallScript(&Script); }
  ~TScriptScope() { TDialogs::InstallScript(nullptr); }
  // Members are built before the constructor body runs, so &Script already points at a live object
  // when it is installed.
  TDialogs::Script Script;
};

// Saves a picture only when VANTORO_SCREENSHOTS is set and not empty; otherwise it returns at
// once, so normal runs write no files. The name is joined to the folder with '/', which gives for
// example "shots/import-dialog.png".
void Snap(QWidget &widget, const char *name) {
  const QByteArray folder = qgetenv("VANTORO_SCREENSHOTS");
  if (folder.isEmpty())
    return;
  widget.grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromUtf8(name));
}

// The target and the source each hold a form named "Prone" and a shooter named "Ann", which gives
// two clashes. The source record should end up pointing at the target's form after a merge.
TEST(ImportDialog, ShowsEveryClashWithItsResolutionsAndImports) {
  TScriptScope scope;
  TSampleDatabase target;
  const QUuid prone = target.AddForm(QStringLiteral("Prone"), 2, 10);
  target.AddShooter(QStringLiteral("Ann"));
  TSampleDatabase source;
  const QUuid shooter = source.AddShooter(QStringLiteral("Ann"));
  const QUuid form = source.AddForm(QStringLiteral("Prone"), 2, 10);
  const QUuid range = source.AddTargetRange();
  const QString record = source.AddRecord(shooter, form, range, {{1, 1}});

  TImportDialog dialog(target.Db());
  dialog.show();
  QApplication::processEvents(); // the file choice on showing: cancelled by the script
  dialog.ChooseFile(source.Db().FileName());
  ASSERT_TRUE(dialog.Analysed());
  auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("sgImport"));
  // One row per clash, and the form comes before the shooter.
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Form: Prone"));
  EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Shooter: Ann"));
  auto *resolution = qobject_cast<QComboBox *>(grid->cellWidget(0, 1));
  ASSERT_TRUE(resolution);
  // Merge is the default. The combo has two captions, so index 0 keeps both and index 1 merges.
  EXPECT_EQ(resolution->currentText(), QStringLiteral("Combine Imported (Merge)"));
  ASSERT_EQ(resolution->count(), 2);
  EXPECT_EQ(resolution->itemText(0), QStringLiteral("Keep Both Separate"));
  Snap(dialog, "import-dialog.png");

  // Choosing a caption changes the decision.
  resolution->setCurrentIndex(0);
  // Actions() follows the combo as soon as its index changes; there is no separate apply step.
  EXPECT_EQ(dialog.Actions().Forms[0].ConflictResult, iicrAddImportAsDuplicate);
  resolution->setCurrentIndex(1);
  EXPECT_EQ(dialog.Actions().Forms[0].ConflictResult, iicrMakeSame);

  auto *import = dialog.findChild<QPushButton *>(QStringLiteral("btnImport"));
  ASSERT_TRUE(import->isEnabled());
  import->click();
  // Progress is visible straight after the click, while the import still runs in the task runner.
  EXPECT_TRUE(dialog.Progress().isVisible());
  Snap(dialog.Progress(), "import-progress.png");
  // This waits up to 30000 ms (30 s) for the runner. The dialog is accepted only after the run,
  // and the last scripted message is the finish notice.
  ASSERT_TRUE(dialog.Runner().WaitForFinished(30000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_FALSE(scope.Script.Asked.empty());
  EXPECT_EQ(scope.Script.Asked.back().Instruction, QStringLiteral("The import has finished"));

  // The merge is checked in the stored data: the source record's formGuid must now be the target's
  // Prone guid, not the source form's guid.
  TSqliteStatement query(target.Db().Connection(), QStringLiteral("SELECT formGuid FROM tblRecords WHERE guid = ?"));
  query.BindText(1, record);
  ASSERT_TRUE(query.Step());
  EXPECT_EQ(query.ColumnText(0), GuidToText(prone));
}

TEST(ImportDialog, NamesAnUnknownFileTypeAndAFailedImport) {
  TScriptScope scope;
  TSampleDatabase target;
  TImportDialog dialog(target.Db());
  // A plain text file placed beside the target database, with content that no importer recognises.
  const QString text = target.FilePath(QStringLiteral("notes.txt"));
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some notes");
  }
  dialog.ChooseFile(text);
  // Exactly one message was raised, and the dialog stays unanalysed with Import disabled.
  ASSERT_EQ(scope.Script.Asked.size(), 1u);
  EXPECT_EQ(scope.Script.Asked[0].Instruction, QStringLiteral("Unable to process the selected file"));
  EXPECT_FALSE(dialog.Analysed());
  EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->isEnabled());

  // A file without clashes says so; a cancelled import says the database is unchanged.
  TSampleDatabase source;
  // The target has no shooters, so Bob clashes with nothing and the grid shows a single "No
  // conflicts" row.
  source.AddShooter(QStringLiteral("Bob"));
  dialog.ChooseFile(source.Db().FileName());
  auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("sgImport"));
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("No conflicts"));
  Snap(dialog, "import-dialog-no-conflicts.png");
  // Stopped at its first step, whatever the speed of the machine: the step hook raises what a stop
  // request raises there.
  ASSERT_NE(dialog.Importer(), nullptr);
  // The hook throws on its very first call, so the run stops at the same point on any machine
  // instead of depending on timing.
  dialog.Importer()->SetStepHook([](const QString &, int) { throw EImportCancelled(); });
  dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
  ASSERT_TRUE(dialog.Runner().WaitForFinished(30000));
  ASSERT_FALSE(scope.Script.Asked.empty());
  EXPECT_EQ(scope.Script.Asked.back().Instruction, QStringLiteral("The import did not complete"));
  EXPECT_TRUE(scope.Script.Asked.back().Content.contains(QStringLiteral("cancelled")));
  // The cancelled run left the target with no shooters, which matches the "unchanged" message.
  EXPECT_EQ(target.Db().Shooters()->Count(), 0);
}

// The dialog runs the engine: a commit held off by another program reading the database is shown as
// a failed import, and nothing is imported.
TEST(ImportDialog, ShowsACommitThatFailed) {
  TScriptScope scope;
  TSampleDatabase target;
  TSampleDatabase source;
  source.AddShooter(QStringLiteral("Bob"));
  TImportDialog dialog(target.Db());
  dialog.ChooseFile(source.Db().FileName());
  ASSERT_TRUE(dialog.Analysed());
  {
    // A second connection opens a transaction and reads, so it holds a read lock on the target
    // while the import runs. The test expects the import's commit to fail against that lock and
    // report "could not be saved".
    TSqliteConnection reader(target.Db().FileName());
    reader.Exec(QStringLiteral("BEGIN; SELECT count(*) FROM tblShooters;"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    ASSERT_TRUE(dialog.Runner().WaitForFinished(30000));
    // The reader ends its transaction only after the runner has finished, so the lock covers the
    // whole import.
    reader.Exec(QStringLiteral("COMMIT"));
  }
  ASSERT_FALSE(scope.Script.Asked.empty());
  EXPECT_EQ(scope.Script.Asked.back().Instruction, QStringLiteral("The import did not complete"));
  const QString content = scope.Script.Asked.back().Content;
  EXPECT_TRUE(content.contains(QStringLiteral("could not be saved"))) << content.toStdString();
  // The message names the target file, so the user can tell which database was locked.
  EXPECT_TRUE(content.contains(target.Db().FileName())) << content.toStdString();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The count is checked both through the Shooters model and with direct SQL, so a stale model
  // cannot hide a partial write.
  EXPECT_EQ(target.Db().Shooters()->Count(), 0);
  TSqliteStatement count(target.Db().Connection(), QStringLiteral("SELECT count(*) FROM tblShooters"));
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInt(0), 0);
}

// Records whose form is nowhere are listed; "Import..." waits until the user chooses to leave them
// out, and then the rest is imported.
TEST(ImportDialog, RecordsThatPointNowhereWaitForTheUsersChoice) {
  TScriptScope scope;
  TSampleDatabase target;
  TSampleDatabase source;
  const QUuid shooter = source.AddShooter(QStringLiteral("Ann"));
  const QUuid form = source.AddForm(QStringLiteral("Prone"), 2, 10);
  const QUuid range = source.AddTargetRange();
  const QString kept = source.AddRecord(shooter, form, range, {{1, 1}});
  // Both records share shooter, form and range; only their second argument differs.
  const QString orphan = source.AddRecord(shooter, form, range, {{2, 2}});
  {
    // The orphan's formGuid is set to 'no form', which matches no form in either database.
    TSqliteStatement update(source.Db().Connection(),
                            QStringLiteral("UPDATE tblRecords SET formGuid = 'no form' WHERE guid = ?"));
    update.BindText(1, orphan);
    update.Execute();
  }

  TImportDialog dialog(target.Db());
  dialog.show();
  QApplication::processEvents();
  dialog.ChooseFile(source.Db().FileName());
  ASSERT_TRUE(dialog.Analysed());
  auto *group = dialog.findChild<QGroupBox *>(QStringLiteral("gbUnresolved"));
  auto *list = dialog.findChild<QPlainTextEdit *>(QStringLiteral("edtUnresolved"));
  auto *leaveOut = dialog.findChild<QCheckBox *>(QStringLiteral("cbLeaveOutUnresolved"));
  auto *import = dialog.findChild<QPushButton *>(QStringLiteral("btnImport"));
  ASSERT_TRUE(group && list && leaveOut && import);
  EXPECT_TRUE(group->isVisible());
  const QString listed = list->toPlainText();
  // Only the orphan is listed, so the text begins "1 record in", and the unknown value is quoted.
  EXPECT_TRUE(listed.startsWith(QStringLiteral("1 record in"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("form unknown (\"no form\")"))) << listed.toStdString();
  EXPECT_FALSE(leaveOut->isChecked());
  // Import stays disabled, with a tooltip saying why, until the user chooses to leave the listed
  // records out.
  EXPECT_FALSE(import->isEnabled());
  EXPECT_TRUE(import->toolTip().contains(QStringLiteral("cannot be imported")));
  Snap(dialog, "import-dialog-unresolved.png");

  // Checking the box is enough to enable Import.
  leaveOut->setChecked(true);
  ASSERT_TRUE(import->isEnabled());
  import->click();
  ASSERT_TRUE(dialog.Runner().WaitForFinished(30000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The final message counts the records left out: 1 here.
  EXPECT_TRUE(scope.Script.Asked.back().Content.contains(QStringLiteral("1 left out")))
      << scope.Script.Asked.back().Content.toStdString();
  // Exactly one row was stored, the kept record; a second Step must fail.
  TSqliteStatement stored(target.Db().Connection(), QStringLiteral("SELECT guid FROM tblRecords"));
  ASSERT_TRUE(stored.Step());
  EXPECT_EQ(stored.ColumnText(0), kept);
  EXPECT_FALSE(stored.Step());

  // A named pipe is refused by its kind, without waiting for a writer.
  const QString fifo = target.FilePath(QStringLiteral("pipe.vtdbxml"));
  // mkfifo with mode 0600 creates the pipe. Opening it for reading would block until a writer
  // appears, so this test would hang if ChooseFile read it before checking its kind.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TImportDialog other(target.Db());
  other.ChooseFile(fifo);
  EXPECT_EQ(scope.Script.Asked.back().Instruction, QStringLiteral("Unable to process the selected file"));
  EXPECT_TRUE(scope.Script.Asked.back().Content.contains(QStringLiteral("named pipe")))
      << scope.Script.Asked.back().Content.toStdString();
}

TEST(ExportDialog, ACheckedShooterHoldsItsFormsAndRanges) {
  TScriptScope scope;
  TSampleDatabase data;
  // Ann has records with Prone and Practice on one range. Bob and "Unused" have none.
  const QUuid ann = data.AddShooter(QStringLiteral("Ann"));
  data.AddShooter(QStringLiteral("Bob"));
  const QUuid prone = data.AddForm(QStringLiteral("Prone"), 2, 10);
  const QUuid practice = data.AddForm(QStringLiteral("Practice"), 0, 5);
  data.AddForm(QStringLiteral("Unused"), 0, 5);
  const QUuid range = data.AddTargetRange();
  data.AddRecord(ann, prone, range, {{1, 1}});
  data.AddRecord(ann, practice, range, {{1, 1}});

  TExportDialog dialog(data.Db());
  dialog.show();
  auto *exportButton = dialog.findChild<QPushButton *>(QStringLiteral("btnExport"));
  // Export starts disabled because nothing is checked.
  EXPECT_FALSE(exportButton->isEnabled());
  auto *shooters = dialog.findChild<QTableWidget *>(QStringLiteral("sgShooters"));
  auto *forms = dialog.findChild<QTableWidget *>(QStringLiteral("sgForms"));
  ASSERT_EQ(shooters->item(0, 0)->text(), QStringLiteral("Ann"));
  // Column 1 holds the check boxes and column 0 the names.
  shooters->item(0, 1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(exportButton->isEnabled());
  // 4 = Ann + Prone + Practice + the range.
  EXPECT_EQ(dialog.SelCount(), 4); // Ann, two forms, one range
  int forced = 0;
  for (const auto &state : dialog.FormStatus())
    forced += state.Status == TExportDialog::isIncludedForced;
  // Only the two forms Ann's records use are forced; Unused is not.
  EXPECT_EQ(forced, 2);
  // A forced box cannot be unchecked.
  for (int row = 0; row < forms->rowCount(); ++row)
    if (forms->item(row, 0)->text() == QStringLiteral("Prone")) {
      // An attempt to uncheck a forced form is reverted at once.
      forms->item(row, 1)->setCheckState(Qt::Unchecked);
      EXPECT_EQ(forms->item(row, 1)->checkState(), Qt::Checked);
    }
  Snap(dialog, "export-dialog.png");
  // Unchecking the shooter leaves them checked but free.
  shooters->item(0, 1)->setCheckState(Qt::Unchecked);
  for (const auto &state : dialog.FormStatus())
    EXPECT_NE(state.Status, TExportDialog::isIncludedForced);
  EXPECT_EQ(dialog.SelCount(), 3);

  dialog.SelectAll(false);
  // The count stays at 3, so the forms and the range kept their checks.
  EXPECT_EQ(dialog.SelCount(), 3); // the shooters' tab had nothing checked
  const QString file = data.FilePath(QStringLiteral("out.vtdbxml"));
  // The scripted text answers the dialog's request for a file name, so the export is written to
  // out.vtdbxml.
  scope.Script.Texts.push_back(file);
  exportButton->click();
  ASSERT_TRUE(dialog.Runner().WaitForFinished(30000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(scope.Script.Asked.back().Instruction, QStringLiteral("Database Export Successful"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // The written file holds the checked form and leaves out the one never checked.
  EXPECT_TRUE(bytes.contains("name=\"Prone\""));
  EXPECT_FALSE(bytes.contains("name=\"Unused\""));
}

} // namespace
