// The database window's commands driven offscreen: renaming and merging shooters, cloning, cut,
// copy and paste through the clipboard, hiding a built-in range and the guard over open record
// windows.

#include "CylindraFixture.h"
#include "support/ModalDialogs.h"

#include "interchange/uRecordClipboard.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QToolButton>

#include <functional>

namespace {

using namespace CylindraTest;
using SummaryTest::TSummaryDatabase;

// Resets the clone options chooser, the built-in range check and the clipboard, all of which tests
// below replace.
class CylindraCommandsTest : public TCylindraTestBase {
protected:
  void TearDown() override {
    TCylindra::SetCloneOptionsChooser({});
    TCylindra::SetBuiltInRangeCheck({});
    QApplication::clipboard()->clear();
    TCylindraTestBase::TearDown();
  }

  // Counts stored records whose column equals the given key, read from the database rather than
  // from the window.
  static int RecordsWhere(TShootSqlDatabase &db, const QString &column, const QString &guid) {
    return db.DetailsInterface().GetRecordset(TSqlWhere::Equals(column, guid))->Count();
  }
  // For each record GUID, gives its shooter's name key, or an empty string when the record is not
  // found exactly once, so a lost or doubled record shows as a mismatch.
  static QStringList ShooterKeysOf(TShootSqlDatabase &db, const QStringList &records) {
    QStringList keys;
    for (const QString &guid : records) {
      auto found = db.DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), guid));
      keys.append(found->Count() == 1 ? found->Data(0)->Keys().ShooterName() : QString());
    }
    return keys;
  }
};

TEST_F(CylindraCommandsTest, RenamingIntoANamesakeMergesOnYesAndKeepsBothOnNo) {
  // Each answer runs on fresh data, since Yes and No both change what is stored.
  for (const TDialogResult answer : {drYes, drNo, drCancel}) {
    // The cast makes the trace print the answer as a number.
    SCOPED_TRACE(int(answer));
    TTwoShooters data;
    const QString aliceKey = data.Alice->PrimaryKey();
    const QString bobKey = data.Bob->PrimaryKey();
    const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
    Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
    Script.Texts = {"Bob"};
    Script.Results = {answer};
    window->TreeEdit();
    // Two dialogs: the rename prompt, answered with "Bob" from Script.Texts, and then the merge
    // question.
    ASSERT_EQ(Script.Asked.size(), 2u);
    EXPECT_EQ(Script.Asked[0].Title, "Rename shooter");
    EXPECT_EQ(Script.Asked[1].Title, "Merge Shooters");
    EXPECT_EQ(Script.Asked[1].Content, "A shooter already exists with the name \"Bob\" Do you want to merge these "
                                       "shooters into one? \n\nIf you select No, two shooters will exist with the "
                                       "same name (not recommended).");

    // What is stored, read afresh.
    auto shooters = data.Db.Db().ShooterInterface().GetRecordset();
    QStringList names;
    for (int i = 0; i < shooters->Count(); ++i)
      names.append(shooters->Data(i)->Name());
    names.sort();
    // Yes leaves one Bob with all four records; No keeps two shooters named Bob with two records
    // each; Cancel drops the rename, leaving Alice.
    if (answer == drYes) {
      EXPECT_EQ(names, QStringList({"Bob"}));
      EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", bobKey), 4);
      EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", aliceKey), 0);
      EXPECT_EQ(ChildTexts(window->NodeShooter()), QStringList({"Bob"}));
    } else {
      EXPECT_EQ(names, answer == drNo ? QStringList({"Bob", "Bob"}) : QStringList({"Alice", "Bob"}));
      EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", bobKey), 2);
      EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", aliceKey), 2);
    }
    Script.Asked.clear();
  }
}

TEST_F(CylindraCommandsTest, CloningARangeInBulkAndOnce) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  QString askedWhat;
  // The chooser asks for three clones and records which place it was shown for; the checks below
  // show each clone getting the range's records.
  TCylindra::SetCloneOptionsChooser([&askedWhat](QWidget *, const QString &what) {
    askedWhat = what;
    return std::optional<TCloneOptions>(TCloneOptions{3, true});
  });
  Select(window->xGetNode(data.Short->Guid(), window->NodeRange()));
  window->CloneSelected(true);
  EXPECT_EQ(askedWhat, "at this range");
  // Clones are numbered from 1 after the source's name.
  EXPECT_EQ(ChildTexts(window->NodeRange()),
            QStringList({"Short", "Short (Copy 1)", "Short (Copy 2)", "Short (Copy 3)"}));
  // The last clone is selected; every clone has its own copies of the four records, with new GUIDs.
  EXPECT_EQ(window->Tree()->currentItem()->text(0), "Short (Copy 3)");
  // Three clones of four records give 12 keys; the set would be smaller if any record key were
  // reused, and the source range keeps its own four.
  QSet<QString> guids;
  for (int i = 1; i <= 3; ++i) {
    const TProviderItem *clone =
        TCylindra::NodeItem(window->xGetNode(QString("Short (Copy %1)").arg(i), window->NodeRange()));
    ASSERT_NE(clone, nullptr);
    auto records = data.Db.Db().DetailsInterface().GetRecordset(
        TSqlWhere::Equals(QStringLiteral("rangeGuid"), clone->Data()->PrimaryKey()));
    EXPECT_EQ(records->Count(), 4);
    for (int r = 0; r < records->Count(); ++r)
      guids.insert(records->Data(r)->PrimaryKey());
  }
  EXPECT_EQ(guids.size(), 12);
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "rangeGuid", data.Short->PrimaryKey()), 4);

  // A plain clone without its records.
  Select(window->xGetNode(data.Short->Guid(), window->NodeRange()));
  Script.Results = {drNo};
  window->CloneSelected(false);
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Instruction, "Additionally clone the records at this range?");
  const TProviderItem *single = TCylindra::NodeItem(window->xGetNode("Short (Copy)", window->NodeRange()));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "rangeGuid", single->Data()->PrimaryKey()), 0);

  // Cancel clones nothing.
  Script.Results = {drCancel};
  // Cancel adds nothing: five ranges remain, the source, three numbered clones and the plain one.
  window->CloneSelected(false);
  EXPECT_EQ(window->NodeRange()->childCount(), 5);
}

TEST_F(CylindraCommandsTest, CutAndPasteMovesRecordsOnceCopyAndPasteCreatesNewOnes) {
  TTwoShooters data;
  // The tag on Alice's first record shows below whether a paste carries a record's attributes.
  data.Db.Db().TagsInterface().AddRecordTag(data.AliceRecords[0], "Wind", "Gusty");
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  QTreeWidgetItem *alice = window->xGetNode(data.Alice->Guid(), window->NodeShooter());
  QTreeWidgetItem *bob = window->xGetNode(data.Bob->Guid(), window->NodeShooter());
  const QString bobKey = data.Bob->PrimaryKey();

  // Copy both of Alice's records and paste them twice on Bob: new records each time.
  Select(alice);
  SelectRows({0, 1});
  // The copy puts the records on the clipboard both in the private format and as text containing
  // the records element.
  window->ClipboardSetSelected(true, false);
  ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(RecordClipboardFormat));
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->text().contains("<records"));
  Select(bob);
  // Pasting a copy twice gives Bob 2 + 2 + 2 = 6 records, while Alice keeps her two and the
  // clipboard keeps the copy.
  window->ClipboardPaste();
  window->ClipboardPaste();
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", bobKey), 6);
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", data.Alice->PrimaryKey()), 2);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(RecordClipboardFormat));
  // The pasted rows are selected, new records with their attributes.
  const QModelIndexList pasted = window->Grid()->selectionModel()->selectedRows();
  ASSERT_EQ(pasted.size(), 2);
  // Only the record copied from the tagged one carries the Wind tag, so exactly one of the two
  // pasted records has it.
  int withWind = 0;
  for (const QModelIndex &index : pasted) {
    const QString guid = Cell(index.row(), TRecordListModel::rlcGuid);
    EXPECT_FALSE(data.AliceRecords.contains(guid));
    auto record = data.Db.Db().DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), guid));
    ASSERT_EQ(record->Count(), 1);
    withWind += record->RecordTags(0).filter("Wind").size();
  }
  EXPECT_EQ(withWind, 1);

  // Cut them back off Bob's list: all six records go to Alice, keeping their GUIDs.
  QStringList bobRecords;
  for (int row = 0; row < GridModel()->rowCount(); ++row)
    bobRecords.append(Cell(row, TRecordListModel::rlcGuid));
  ASSERT_EQ(bobRecords.size(), 6);
  // With the tree focused, the cut takes every record listed for Bob, all six of them.
  window->Tree()->setFocus();
  window->ClipboardSetSelected(false, true);
  Select(alice);
  window->ClipboardPaste();
  // The cut records move to Alice keeping their GUIDs, so she lists 2 + 6 = 8 with the six moved
  // ones selected.
  EXPECT_EQ(ShooterKeysOf(data.Db.Db(), bobRecords), QStringList(6, data.Alice->PrimaryKey()));
  EXPECT_EQ(window->Grid()->selectionModel()->selectedRows().size(), 6);
  EXPECT_EQ(GridModel()->rowCount(), 8);
  // A cut is pasted once.
  const QMimeData *after = QApplication::clipboard()->mimeData();
  // After a cut is pasted, the clipboard no longer holds the record format, so a second paste
  // cannot move them again.
  EXPECT_TRUE(!after || !after->hasFormat(RecordClipboardFormat));
}

TEST_F(CylindraCommandsTest, APasteThatFailsChangesNothing) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  // A good copied record, then the document breaks off: the reader refuses it.
  auto records =
      data.Db.Db().DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), data.AliceRecords[0]));
  // The document is cut right after the last closing record tag, dropping the end of the enclosing
  // element, so the reader refuses all of it.
  QByteArray document = RecordClipboardDocument(data.Db.Db(), *records, true);
  document.truncate(document.lastIndexOf("</record>") + int(strlen("</record>")));
  // QClipboard::setMimeData takes ownership of the mime data, so it is not deleted here.
  auto *mime = new QMimeData;
  mime->setData(RecordClipboardFormat, document);
  QApplication::clipboard()->setMimeData(mime);

  Select(window->xGetNode(data.Bob->Guid(), window->NodeShooter()));
  window->ClipboardPaste();
  // Bob keeps his two records and a dialog reports that nothing was pasted.
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", data.Bob->PrimaryKey()), 2);
  ASSERT_FALSE(Script.Asked.empty());
  EXPECT_EQ(Script.Asked.back().Instruction, "Nothing was pasted.");
}

TEST_F(CylindraCommandsTest, DeletingABuiltInRangeHidesItAndKeepsItsRecords) {
  TTwoShooters data;
  const QUuid builtIn = data.Short->Guid();
  // The check marks only Short as built in.
  TCylindra::SetBuiltInRangeCheck([builtIn](const QUuid &guid) { return guid == builtIn; });
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(builtIn, window->NodeRange()));
  Script.Results = {drYes};
  // Yes to "Remove this range?" hides the built-in range: its node goes, the stored range remains
  // with IsHidden set, and all four records stay listed.
  window->TreeDelete();
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Instruction, "Remove this range?");
  EXPECT_EQ(window->xGetNode(builtIn, window->NodeRange()), nullptr);
  auto stored =
      data.Db.Db().RangeInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), data.Short->PrimaryKey()));
  ASSERT_EQ(stored->Count(), 1);
  EXPECT_TRUE(stored->Data(0)->IsHidden());
  Select(window->NodeAll());
  EXPECT_EQ(GridModel()->rowCount(), 4);

  // Any other range is deleted with its records, after its own question.
  TRange *other = data.Db.AddRange("Long");
  data.Db.AddRecord(data.Alice, other, data.Ten, 5);
  window->Refresh();
  Select(window->xGetNode(other->Guid(), window->NodeRange()));
  Script.Asked.clear();
  Script.Results = {drYes};
  // An ordinary range asks its own question and is deleted with its record: no range nodes remain,
  // since Short is hidden, and 4 + 1 - 1 = 4 records are left.
  window->TreeDelete();
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Instruction, "Delete this range and all the records at the range?");
  EXPECT_EQ(window->NodeRange()->childCount(), 0);
  Select(window->NodeAll());
  EXPECT_EQ(GridModel()->rowCount(), 4);
}

TEST_F(CylindraCommandsTest, OpenRecordWindowsAreClosedFirstOrTheCommandStops) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  TAppManager &manager = TAppManager::GetInstance();
  // Three fake record windows are opened: two on Alice's records and one on Bob's.
  manager.SetTargetFactory([] { return new TFakeTarget; });
  for (int i = 0; i < 3; ++i)
    manager.LoadTarget(TextToGuid(i < 2 ? data.AliceRecords[i] : data.BobRecords[0]));
  ASSERT_EQ(manager.TargetCount(), 3);
  window->show();

  // Cancel: neither the import nor the deletion happens, and the windows stay.
  Script.Results = {drCancel};
  window->findChild<QToolButton *>("tbImport")->click();
  Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
  Script.Results = {drCancel};
  window->TreeDelete();
  ASSERT_EQ(Script.Asked.size(), 2u);
  for (const TDialogRecord &asked : Script.Asked) {
    EXPECT_EQ(asked.Title, "Warning");
    EXPECT_EQ(asked.Instruction, "You currently have records open");
    EXPECT_EQ(asked.Buttons, dbOKCancel);
  }
  EXPECT_EQ(manager.TargetCount(), 3);
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "shooterGuid", data.Alice->PrimaryKey()), 2);

  // OK closes them and the command goes on to its own question.
  Script.Asked.clear();
  // OK closes all three windows, which takes the event loop, and then No to the delete question
  // keeps Alice and her records.
  Script.Results = {drOK, drNo};
  window->TreeDelete();
  QApplication::processEvents();
  EXPECT_EQ(manager.TargetCount(), 0);
  ASSERT_EQ(Script.Asked.size(), 2u);
  EXPECT_EQ(Script.Asked[1].Instruction, "Delete this shooter and their records?");
  manager.SetTargetFactory({});
}

using TestSupport::AnswerNextDialog;

TEST_F(CylindraCommandsTest, EditingAFormAndARangeIsStoredAndListed) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(data.Ten->Guid(), window->NodeForm()));
  // The handler fills the next modal dialog's fields, found by object name, when TreeEdit opens
  // it.
  AnswerNextDialog([](QDialog &dialog) {
    dialog.findChild<QLineEdit *>("edtName")->setText("Ten and two");
    dialog.findChild<QSpinBox *>("edtSighters")->setValue(2);
  });
  window->TreeEdit();
  EXPECT_EQ(ChildTexts(window->NodeForm()), QStringList({"Ten and two"}));
  auto forms = data.Db.Db().FormInterface().GetRecordset();
  ASSERT_EQ(forms->Count(), 1);
  EXPECT_EQ(forms->Data(0)->Name(), "Ten and two");
  EXPECT_EQ(forms->Data(0)->Sighters(), 2);

  Select(window->xGetNode(data.Short->Guid(), window->NodeRange()));
  AnswerNextDialog([](QDialog &dialog) { dialog.findChild<QLineEdit *>("edtName")->setText("Short 300"); });
  window->TreeEdit();
  EXPECT_TRUE(ChildTexts(window->NodeRange()).contains("Short 300"));
  // Renaming a range leaves its four records attached to it.
  EXPECT_EQ(RecordsWhere(data.Db.Db(), "rangeGuid", data.Short->PrimaryKey()), 4);
}

TEST_F(CylindraCommandsTest, OutputsWriteTheListedRecordsOnly) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
  // Alice's node in database view lists only her records, and the outputs write just those.
  ASSERT_EQ(window->ViewMode(), cvmDatabase);
  QTemporaryDir out;

  // The file name comes from Script.Texts; a record element may be written bare or with
  // attributes, so both forms are counted.
  Script.Texts = {out.filePath("alice.xml")};
  window->OutputFile();
  QFile xml(out.filePath("alice.xml"));
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  const QString document = QString::fromUtf8(xml.readAll());
  EXPECT_EQ(document.count("<record>") + document.count("<record "), 2);
  EXPECT_TRUE(document.contains("Alice"));
  EXPECT_FALSE(document.contains("Bob"));

  Script.Texts = {out.filePath("alice.csv")};
  // The CSV path opens a further dialog, answered here without changes.
  AnswerNextDialog([](QDialog &) {});
  window->OutputFile();
  QFile csv(out.filePath("alice.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3); // the header and one line a record
  EXPECT_TRUE(lines[1].contains("Alice") && lines[2].contains("Alice"));

  const QString pictures = out.filePath("plots");
  ASSERT_TRUE(QDir().mkpath(pictures));
  // OK answers the completion message; each listed record gives one picture, so two files are
  // written.
  Script.Texts = {pictures};
  Script.Results = {drOK};
  window->OutputImages();
  EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 2);
  ASSERT_FALSE(Script.Asked.empty());
  EXPECT_EQ(Script.Asked.back().Title, "Export complete");
}

TEST_F(CylindraCommandsTest, TheWindowExplainsItselfAndCountsItsRecords) {
  TTwoShooters data;
  // A long shooter name checks that each shooter node shows its full name as its tooltip.
  data.Db.AddShooter("A shooter whose name is far too long for the tree beside the grid");
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  // Every visible, named tool button needs a tooltip.
  for (QToolButton *button : window->findChildren<QToolButton *>())
    if (button->isVisible() && !button->objectName().isEmpty()) {
      EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
  for (int i = 0; i < window->NodeShooter()->childCount(); ++i)
    EXPECT_EQ(window->NodeShooter()->child(i)->toolTip(0), window->NodeShooter()->child(i)->text(0));
  EXPECT_GE(window->width(), 900);
  SaveScreenshot(*window, "cylindra-categories.png");

  Select(window->NodeAll());
  auto *count = window->findChild<QLabel *>("lblRecordCount");
  ASSERT_NE(count, nullptr);
  // The label counts the rows the grid lists: all four records.
  EXPECT_EQ(count->text(), "4 records listed");
  SelectRows({1});
  SaveScreenshot(*window, "cylindra-records.png");

  // While a category computes, the grid says so.
  Select(window->NodeShooter());
  // The statistics may finish before this check, so the grid message is tested only while they
  // still run.
  if (window->StatisticsRunning()) {
    EXPECT_EQ(window->GridMessage(), QString::fromUtf8("Computing statistics\u2026"));
  }
  // Once done, the grid shows shooter statistics for the category node.
  EXPECT_TRUE(WaitFor([&] { return !window->StatisticsRunning(); }));
  EXPECT_EQ(window->ViewMode(), cvmStatisticsShooter);
  SaveScreenshot(*window, "cylindra-statistics.png");
}

} // namespace
