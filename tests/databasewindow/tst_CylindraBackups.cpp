// The database window and the backups: a copy before every command that changes many records (and
// no change when it cannot be made), the File menu's restore, the restore dialog and the daily copy
// at start-up.

#include "CylindraFixture.h"

#include "foundation/uClock.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "shell/uRestoreBackup.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace {

using namespace CylindraTest;
using SummaryTest::TSummaryDatabase;

// The two shooters, with what the backup tests look at.
struct TTwoShootersBackedUp : TTwoShooters {

  QString Folder() { return TDatabaseBackups::FolderOf(Db.Db().FileName()); }
  // Makes the backups folder impossible: a file takes its name.
  void BlockBackups() {
    // Opening the file for writing leaves an empty file at the folder's path, so no backups folder
    // can be created there; it stays on disk after blocker is closed at the end of the method.
    QFile blocker(Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  // What the database holds, read afresh: every record with its keys, and the names of the items.
  QStringList Contents() {
    QStringList lines;
    TSqliteConnection &connection = Db.Db().Connection();
    // Each record's four keys are joined into one line, so a record moved to another shooter,
    // range or form also changes the list, and the names catch a renamed, added or deleted item.
    for (const char *sql :
         {"SELECT guid || shooterGuid || rangeGuid || formGuid FROM tblRecords", "SELECT name FROM tblShooters",
          "SELECT name FROM tblRanges", "SELECT name FROM tblForms"}) {
      TSqliteStatement query(connection, sql);
      while (query.Step())
        lines.append(query.ColumnText(0));
    }
    // Sorting makes the list independent of row order, so two lists are equal exactly when the
    // stored data is.
    lines.sort();
    return lines;
  }
};

class CylindraBackupsTest : public TCylindraTestBase {
protected:
  // Resets the choosers, the fixed clock and the clipboard so that no test sees what an earlier
  // one left behind.
  void TearDown() override {
    TCylindra::SetCloneOptionsChooser({});
    TCylindra::SetBackupChooser({});
    TClock::ResetFixed();
    QApplication::clipboard()->clear();
    TCylindraTestBase::TearDown();
  }
};

// Each command runs twice on fresh data: once where a copy can be made, and once with the backups
// folder blocked by a file.
TEST_F(CylindraBackupsTest, CommandsThatChangeManyRecordsBackUpFirstAndStopWhenTheyCannot) {
  // Name labels the trace, Reason is what the single backup must record, and Run drives the
  // command and answers its dialogs through Script.
  struct TCase {
    const char *Name;
    QString Reason;
    std::function<void(TTwoShootersBackedUp &, TCylindra &)> Run;
  };
  const std::vector<TCase> cases = {
      {"merge shooters", BackupReasons::Merge,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         // Renaming Alice to Bob and answering Yes to the merge question moves Alice's records to
         // Bob.
         Select(window.xGetNode(data.Alice->Guid(), window.NodeShooter()));
         Script.Texts = {"Bob"};
         Script.Results = {drYes};
         window.TreeEdit();
       }},
      {"delete a shooter", BackupReasons::Delete,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         Select(window.xGetNode(data.Alice->Guid(), window.NodeShooter()));
         Script.Results = {drYes};
         window.TreeDelete();
       }},
      {"delete a range", BackupReasons::Delete,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         Select(window.xGetNode(data.Short->Guid(), window.NodeRange()));
         Script.Results = {drYes};
         window.TreeDelete();
       }},
      {"delete a form", BackupReasons::Delete,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         Select(window.xGetNode(data.Ten->Guid(), window.NodeForm()));
         Script.Results = {drYes};
         window.TreeDelete();
       }},
      {"delete two records", BackupReasons::Delete,
       [this](TTwoShootersBackedUp &, TCylindra &window) {
         // All records are listed and the grid has focus, so the delete acts on the two selected
         // rows rather than on a tree node.
         Select(window.NodeAll());
         window.Grid()->setFocus();
         SelectRows({0, 1});
         Script.Results = {drYes};
         window.GridDelete();
       }},
      {"clone a shooter with its records", BackupReasons::Clone,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         // Yes to the question about records clones Bob together with his two records.
         Select(window.xGetNode(data.Bob->Guid(), window.NodeShooter()));
         Script.Results = {drYes};
         window.CloneSelected(false);
       }},
      {"paste two records", BackupReasons::Paste,
       [this](TTwoShootersBackedUp &data, TCylindra &window) {
         // Alice's two records are copied and pasted onto Bob; a paste of one record makes no
         // copy, as the next test shows.
         Select(window.xGetNode(data.Alice->Guid(), window.NodeShooter()));
         SelectRows({0, 1});
         window.ClipboardSetSelected(true, false);
         Select(window.xGetNode(data.Bob->Guid(), window.NodeShooter()));
         window.ClipboardPaste();
       }},
  };
  for (const TCase &c : cases) {
    for (const bool blocked : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (blocked ? " (no backup possible)" : ""));
      // A fresh data set for each run keeps one run's backups and changes out of the next.
      TTwoShootersBackedUp data;
      if (blocked)
        data.BlockBackups();
      const QStringList before = data.Contents();
      // The contents are read before the window opens, so the comparison covers everything the
      // command does.
      const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
      // Dialogs shown while the window opened are dropped, so only the command's own dialogs are
      // checked.
      Script.Asked.clear();
      c.Run(data, *window);
      if (blocked) {
        // When blocked, the database must be exactly as before, and the last dialog is the error
        // naming both the database file and the blocking path.
        EXPECT_EQ(data.Contents(), before);
        ASSERT_FALSE(Script.Asked.empty());
        const TDialogRecord &error = Script.Asked.back();
        EXPECT_EQ(error.Icon, diError);
        EXPECT_EQ(error.Instruction, "Nothing was changed: the database could not be backed up first.");
        EXPECT_EQ(error.Content, QString("Cannot back up the database \"%1\" into the folder \"%2\": it is a file, "
                                         "not a folder")
                                     .arg(data.Db.Db().FileName(), data.Folder()));
      } else {
        // The backup holds the state before the command: the four records of the two shooters, not
        // what the command left.
        EXPECT_NE(data.Contents(), before);
        // One copy, of the database as it was before the command.
        const std::vector<TDatabaseBackup> made = TDatabaseBackups::List(data.Db.Db().FileName());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].Reason, c.Reason);
        EXPECT_EQ(made[0].Records, 4);
        for (const TDialogRecord &asked : Script.Asked)
          EXPECT_NE(asked.Icon, diError) << asked.Content.toStdString();
      }
      // Clearing the script keeps unused answers and recorded dialogs from leaking into the next
      // run.
      Script = {};
    }
  }
}

TEST_F(CylindraBackupsTest, ChangesOfSingleRecordsOrOfNoRecordsMakeNoCopy) {
  TTwoShootersBackedUp data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  // One record deleted; a shooter cloned without records; one record copied and pasted.
  Select(window->NodeAll());
  window->Grid()->setFocus();
  SelectRows({0});
  Script.Results = {drYes};
  window->GridDelete();
  Select(window->xGetNode(data.Bob->Guid(), window->NodeShooter()));
  Script.Results = {drNo};
  window->CloneSelected(false);
  Select(window->xGetNode(data.Bob->Guid(), window->NodeShooter()));
  SelectRows({0});
  window->ClipboardSetSelected(true, false);
  window->ClipboardPaste();
  // All three happened, without a copy.
  EXPECT_EQ(data.Db.Db().DetailsInterface().GetRecordset()->Count(), 4);
  EXPECT_TRUE(data.Contents().contains("Bob (Copy)"));
  // entryList of a folder that does not exist is empty as well, so this holds whether or not the
  // folder was created.
  EXPECT_EQ(QDir(data.Folder()).entryList(QDir::Files).size(), 0);
}

TEST_F(CylindraBackupsTest, RestoringFromTheFileMenuClosesRecordsAndShowsTheRestoredData) {
  TTwoShootersBackedUp data;
  const QDateTime made(QDate(2026, 5, 1), QTime(10, 0));
  // The fixed clock pins the backup's time, and moving it on a minute puts Carol's addition after
  // the copy.
  TClock::SetFixed(made);
  // The copy is made before Carol is added, so restoring it must remove her.
  const QString copy = TDatabaseBackups::Make(data.Db.Db(), BackupReasons::Manual);
  TClock::SetFixed(made.addSecs(60));
  data.Db.AddShooter("Carol");
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  EXPECT_EQ(ChildTexts(window->NodeShooter()), QStringList({"Alice", "Bob", "Carol"}));

  // The File menu offers it, explained.
  QMenuBar *bar = window->menuBar();
  // The menu and its actions are found by object name; each one must be in the File menu and carry
  // a status tip.
  auto *file = window->findChild<QMenu *>("mmiFile");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(bar->actions().contains(file->menuAction()));
  for (const char *name : {"mmiBackUpNow", "mmiRestoreBackup", "mmiExit"}) {
    auto *action = window->findChild<QAction *>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(file->actions().contains(action)) << name;
    EXPECT_FALSE(action->statusTip().isEmpty()) << name;
  }

  QString offered;
  // The chooser takes the place of the restore dialog: it records which database file it was
  // offered and picks the copy made above from the list, or nothing.
  TCylindra::SetBackupChooser([&offered, &copy](QWidget *, const QString &databaseFile) {
    offered = databaseFile;
    for (const TDatabaseBackup &backup : TDatabaseBackups::List(databaseFile))
      if (backup.FileName == copy)
        return std::optional<TDatabaseBackup>(backup);
    return std::optional<TDatabaseBackup>();
  });
  TAppManager &manager = TAppManager::GetInstance();
  // One fake record window is open on Alice's first record, so the restore first meets the
  // open-records warning.
  manager.SetTargetFactory([] { return new TFakeTarget; });
  manager.LoadTarget(TextToGuid(data.AliceRecords[0]));
  window->show();

  // Keeping the record windows open stops it; so does No to the question.
  Script.Results = {drCancel};
  window->findChild<QAction *>("mmiRestoreBackup")->trigger();
  EXPECT_EQ(manager.TargetCount(), 1);
  // OK closes the record window, whose closing needs the event loop to run, and No to the replace
  // question leaves Carol in place.
  Script.Results = {drOK, drNo};
  window->RestoreFromBackup();
  QApplication::processEvents();
  EXPECT_EQ(manager.TargetCount(), 0);
  EXPECT_EQ(ChildTexts(window->NodeShooter()), QStringList({"Alice", "Bob", "Carol"}));
  // Three dialogs: the warning from each attempt and then the replace question, which states the
  // reason and record count of the backup.
  ASSERT_EQ(Script.Asked.size(), 3u);
  EXPECT_EQ(Script.Asked[2].Title, "Restore from Backup");
  EXPECT_TRUE(Script.Asked[2].Instruction.startsWith("Replace the database by the backup of "));
  EXPECT_TRUE(Script.Asked[2].Content.startsWith("The backup (backed up by hand) holds 4 records."))
      << Script.Asked[2].Content.toStdString();

  Script = {};
  // No record window is open now, so only the replace question is asked; Yes restores the copy
  // without Carol.
  Script.Results = {drYes};
  window->RestoreFromBackup();
  EXPECT_EQ(offered, data.Db.Db().FileName());
  EXPECT_EQ(ChildTexts(window->NodeShooter()), QStringList({"Alice", "Bob"}));
  Select(window->NodeAll());
  EXPECT_EQ(GridModel()->rowCount(), 4);
  ASSERT_EQ(Script.Asked.size(), 2u);
  EXPECT_EQ(Script.Asked[1].Instruction, "The database has been restored");
  // The state before is one more backup, with Carol in it.
  const std::vector<TDatabaseBackup> list = TDatabaseBackups::List(data.Db.Db().FileName());
  // Two backups: the manual one, and the copy of the state just before the restore, which is
  // listed first.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Reason, BackupReasons::Restore);
  // The message after the restore names the file of that new copy, so it can be restored in turn.
  EXPECT_TRUE(Script.Asked[1].Content.contains(QFileInfo(list[0].FileName).fileName()));
  manager.SetTargetFactory({});
}

TEST_F(CylindraBackupsTest, TheRestoreDialogListsTheBackupsAndOffersOnlyReadableOnes) {
  TTwoShootersBackedUp data;
  // The fixed times give each backup its file name, as the file name column below shows.
  TClock::SetFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
  TDatabaseBackups::Make(data.Db.Db(), BackupReasons::Daily);
  TClock::SetFixed(QDateTime(QDate(2026, 3, 2), QTime(18, 5)));
  TDatabaseBackups::Make(data.Db.Db(), BackupReasons::Merge);
  TClock::ResetFixed();
  // A damaged copy: its name says it is a backup, its bytes are not a database.
  QFile damaged(data.Folder() + "/Vantoro-2026-03-03-120000-before-import.db");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a database");
  damaged.close();

  TRestoreBackupDialog dialog(TDatabaseBackups::List(data.Db.Db().FileName()), data.Folder());
  dialog.show();
  QTableWidget *table = dialog.Table();
  // Rows run newest first; column 1 holds the reason, column 2 the record count or "damaged",
  // column 3 the file name.
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(0, 1)->text(), "Before import");
  EXPECT_EQ(table->item(0, 2)->text(), "damaged");
  EXPECT_EQ(table->item(1, 1)->text(), "Before merging shooters");
  EXPECT_EQ(table->item(1, 2)->text(), "4");
  EXPECT_EQ(table->item(2, 1)->text(), "Daily");
  EXPECT_EQ(table->item(2, 3)->text(), "Vantoro-2026-03-01-093000-daily.db");
  auto *restore = dialog.findChild<QPushButton *>("btnRestore");
  ASSERT_NE(restore, nullptr);
  // The newest is selected; it cannot be read, so it cannot be restored.
  EXPECT_FALSE(restore->isEnabled());
  SaveScreenshot(dialog, "restore-backup-damaged.png");
  // Choosing a readable row enables Restore, and Chosen returns that row's backup.
  table->selectRow(1);
  EXPECT_TRUE(restore->isEnabled());
  ASSERT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.Chosen()->Reason, BackupReasons::Merge);
  // The dialog must fit a screen of 1366 by 720.
  EXPECT_LE(dialog.width(), 1366);
  EXPECT_LE(dialog.height(), 720);
  SaveScreenshot(dialog, "restore-backup.png");

  // Without backups the dialog says so.
  TRestoreBackupDialog empty({}, data.Folder());
  empty.show();
  EXPECT_FALSE(empty.findChild<QPushButton *>("btnRestore")->isEnabled());
  EXPECT_EQ(empty.findChild<QLabel *>("lblWhy")->text(), "There are no backups of this database yet.");
  SaveScreenshot(empty, "restore-backup-empty.png");

  // The File menu, as it drops down.
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  auto *file = window->findChild<QMenu *>("mmiFile");
  // The menu pops up just below the menu bar so the screenshot shows it dropped down.
  file->popup(window->mapToGlobal(QPoint(0, window->menuBar()->height())));
  QApplication::processEvents();
  SaveScreenshot(*window, "database-window-with-menu.png");
  SaveScreenshot(*file, "database-window-file-menu.png");
  // Hiding the popup keeps it from outliving the window.
  file->hide();
}

TEST_F(CylindraBackupsTest, TheDailyCopyAtStartUpWarnsWhenItCannotBeMade) {
  TTwoShootersBackedUp data;
  // Two calls in a row leave a single daily copy and show no dialog.
  BackUpDailyAtStartup(data.Db.Db());
  BackUpDailyAtStartup(data.Db.Db());
  EXPECT_TRUE(Script.Asked.empty());
  ASSERT_EQ(TDatabaseBackups::List(data.Db.Db().FileName()).size(), 1u);
  EXPECT_EQ(TDatabaseBackups::List(data.Db.Db().FileName())[0].Reason, BackupReasons::Daily);

  TTwoShootersBackedUp blocked;
  blocked.BlockBackups();
  // With the folder blocked, the start-up copy shows one warning, not an error, that quotes the
  // cause.
  BackUpDailyAtStartup(blocked.Db.Db());
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Icon, diWarning);
  EXPECT_EQ(Script.Asked[0].Instruction, "The daily backup could not be made");
  EXPECT_TRUE(Script.Asked[0].Content.contains("it is a file, not a folder"));
}

} // namespace
