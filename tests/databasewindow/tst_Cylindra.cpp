// The database window driven offscreen: its tree, the record list, the empty-list messages, the
// filter reaching the list, the statistics views and the welcome message.

#include "CylindraFixture.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uTags.h"
#include "databasewindow/uFilterPanel.h"

#include <QAbstractItemModelTester>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include <deque>

namespace {

using namespace CylindraTest;
using SummaryTest::TSummaryDatabase;

// The exact colours the grid gives as foreground: green for complete shot counts and a category's
// best shooter, red for incomplete counts and its worst. The tests compare whole QColor values, so
// any change of shade in the window breaks them.
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// Adds nothing to the base, so every test here gets the scripted dialogs installed in SetUp and
// has the application manager freed in TearDown.
class CylindraWindowTest : public TCylindraTestBase {};

// Three forms, shooters and ranges whose names sort differently by plain and by natural order, and
// a hidden range.
struct TSmallDatabase {
  // Db comes first because every member initializer below calls into it. Members are built in
  // declaration order, so moving it down would use it before it exists.
  TSummaryDatabase Db;
  TShooter *Alice = Db.AddShooter("Alice");
  TShooter *Bob = Db.AddShooter("Bob");
  TShooter *Carol = Db.AddShooter("Carol"); // no records
  // Each range is added before the one that should sort ahead of it, and so is each form. The tree
  // test can then tell natural order ("Range 9" before "Range 10") from insertion order and from
  // plain text order.
  TRange *Range10 = Db.AddRange("Range 10");
  TRange *Range9 = Db.AddRange("Range 9");
  TRange *Hidden = Db.AddRange("Old range");
  TShootForm *Form10 = Db.AddForm("Form 10");
  TShootForm *Form2 = Db.AddForm("Form 2");
  // GUID texts returned by AddRecord. RowOf looks for them in the hidden GUID column to find a
  // record's grid row whatever the current sort is.
  QString AliceFull, AliceShort, BobFull, BobHidden;

  TSmallDatabase() {
    // The hidden flag is set on the range, then the provider item with the same GUID is edited and
    // committed. This happens before the records are added and the window opens, so the tree the
    // window builds leaves "Old range" out.
    Hidden->SetIsHidden(true);
    Db.Db().Ranges()->ByGuid(Hidden->Guid())->Edit();
    Db.Db().Commit();
    // The dates are the ones the filter and sort tests rely on: AliceFull 1 March, AliceShort 2
    // March, BobFull 1 February and BobHidden 5 March 2012. AliceShort shows only 8 of 10 shots,
    // which is what turns its Shots cell red.
    AliceFull = Db.AddRecord(Alice, Range9, Form10, 9, 10, 2, EncodeDateTime(2012, 3, 1, 10));
    AliceShort = Db.AddRecord(Alice, Range10, Form10, 8, 8, 0, EncodeDateTime(2012, 3, 2, 10));
    BobFull = Db.AddRecord(Bob, Range9, Form2, 7, 10, 0, EncodeDateTime(2012, 2, 1, 10));
    BobHidden = Db.AddRecord(Bob, Hidden, Form2, 10, 10, 0, EncodeDateTime(2012, 3, 5, 20));
  }
};

} // namespace

TEST_F(CylindraWindowTest, TreeListsCategoriesInNaturalOrderWithoutHiddenRanges) {
  TSmallDatabase data;
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  QTreeWidget *tree = window.Tree();
  EXPECT_EQ(tree->objectName(), "TreeView");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "All");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Categories");
  // Only the three category nodes sit under "Categories", sorted by name.
  EXPECT_EQ(ChildTexts(window.NodeCategories()), (QStringList{"Form", "Range", "Shooter"}));
  EXPECT_TRUE(window.NodeCategories()->isExpanded());
  // "Form 2" was added after "Form 10" but comes first. Natural order compares 2 with 10 as
  // numbers, while a character-by-character comparison would put the "1" of "10" ahead of "2".
  EXPECT_EQ(ChildTexts(window.NodeForm()), (QStringList{"Form 2", "Form 10"}));
  EXPECT_EQ(ChildTexts(window.NodeRange()), (QStringList{"Range 9", "Range 10"}));
  // Carol is listed although she has no records. The hidden range is missing from the Range node
  // just above.
  EXPECT_EQ(ChildTexts(window.NodeShooter()), (QStringList{"Alice", "Bob", "Carol"}));

  // Each item node carries its provider item; the fixed nodes carry none.
  QTreeWidgetItem *bob = window.xGetNode(QStringLiteral("Bob"), window.NodeShooter());
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(TCylindra::NodeItem(bob), data.Db.Db().Shooters()->ByGuid(data.Bob->Guid()));
  // xGetNode finds the same node by its text or by the item's GUID.
  EXPECT_EQ(window.xGetNode(data.Bob->Guid(), window.NodeShooter()), bob);
  EXPECT_EQ(TCylindra::NodeItem(window.NodeShooter()), nullptr);

  // "Categories" is selected and asks for a choice.
  EXPECT_EQ(tree->currentItem(), window.NodeCategories());
  EXPECT_EQ(window.GridMessage(), "Select a Form, Range or Shooter to view records");
  EXPECT_EQ(window.ViewMode(), cvmNone);
}

TEST_F(CylindraWindowTest, AllAndItemsListTheirRecords) {
  TSmallDatabase data;
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  // With Fatal reporting, the first breach of the model contract during the resets, filtering and
  // sorting below aborts the test. Every later step therefore also checks the signals the models
  // emit.
  QAbstractItemModelTester recordTester(window.RecordModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester gridTester(window.Grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

  Select(window.NodeAll());
  EXPECT_EQ(window.ViewMode(), cvmDatabase);
  // "All" uses the always-true "1 = 1", so a filter can be added with " AND ";
  // FilterConditionReachesTheList expects "1 = 1 AND date BETWEEN ".
  EXPECT_EQ(window.ActiveRecordsetCondition(), TSqlWhere("1 = 1"));
  // Eight headings; the last, empty one belongs to the GUID column, which is kept hidden.
  EXPECT_EQ(Headings(), (QStringList{"Form", "Shooter", "Date", "Range", "Score", "Shots", "Ratio", ""}));
  EXPECT_TRUE(window.Grid()->isColumnHidden(TRecordListModel::rlcGuid));
  // The hidden range's record is still listed under "All".
  ASSERT_EQ(GridModel()->rowCount(), 4);

  // The row is found by GUID because the grid's order is not pinned down until the sorting part
  // further on.
  const int full = RowOf(data.AliceFull);
  ASSERT_GE(full, 0);
  EXPECT_EQ(Cell(full, 0), "Form 10");
  EXPECT_EQ(Cell(full, 1), "Alice");
  EXPECT_EQ(Cell(full, 3), "Range 9");
  EXPECT_EQ(Cell(full, 4), "90:2");
  EXPECT_EQ(Cell(full, 5), "10/10");
  EXPECT_EQ(CellRole(full, 5, Qt::ForegroundRole).value<QColor>(), Green);
  // The Ratio cell is formatted with the same FloatToStrF call, fixed with two decimals, so the
  // expectation uses the same decimal separator as the window.
  EXPECT_EQ(Cell(full, 6), FloatToStrF(9.0, ffFixed, 15, 2));
  EXPECT_TRUE(CellRole(full, 0, Qt::FontRole).value<QFont>().underline());
  EXPECT_TRUE(GridModel()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

  const int incomplete = RowOf(data.AliceShort);
  ASSERT_GE(incomplete, 0);
  EXPECT_EQ(Cell(incomplete, 5), "8/10");
  EXPECT_EQ(CellRole(incomplete, 5, Qt::ForegroundRole).value<QColor>(), Red);
  EXPECT_EQ(Cell(incomplete, 6), FloatToStrF(10.0, ffFixed, 15, 2));

  // A row finds its full record through the hidden GUID.
  TProviderRecordItem *record = window.StringGridRecord(full);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Data()->PrimaryKey(), data.AliceFull);

  // An item lists only its own records, with its GUID as a bound value.
  Select(window.xGetNode(QStringLiteral("Alice"), window.NodeShooter()));
  // The item's primary key goes in as a bound value rather than being spliced into the SQL text.
  EXPECT_EQ(window.ActiveRecordsetCondition(), TSqlWhere("shooterGuid = ?", {data.Alice->PrimaryKey()}));
  EXPECT_EQ(GridModel()->rowCount(), 2);
  EXPECT_GE(RowOf(data.AliceFull), 0);
  EXPECT_GE(RowOf(data.AliceShort), 0);
  Select(window.xGetNode(QStringLiteral("Form 2"), window.NodeForm()));
  EXPECT_EQ(window.ActiveRecordsetCondition(), TSqlWhere("formGuid = ?", {data.Form2->PrimaryKey()}));
  EXPECT_EQ(GridModel()->rowCount(), 2);
  Select(window.xGetNode(QStringLiteral("Range 9"), window.NodeRange()));
  EXPECT_EQ(GridModel()->rowCount(), 2);

  // The selected rows' recordset, by their GUIDs bound as one list.
  window.Grid()->selectAll();
  // Range 9 lists AliceFull and BobFull. All their GUIDs travel as one bound value, so Values()
  // holds a single entry that contains both GUIDs.
  const TSqlWhere selected = window.SelectedRecordsetCondition();
  EXPECT_TRUE(selected.Text().startsWith("guid IN (")) << selected.Text().toStdString();
  ASSERT_EQ(selected.Values().size(), 1);
  EXPECT_TRUE(selected.Values()[0].contains(data.AliceFull));
  EXPECT_EQ(window.GetSelectedRecordset()->Count(), 2);

  // Sorting: the date column as dates, descending on the second click.
  const int dateColumn = TRecordListModel::rlcDate;
  // The header signal is emitted the way a click would emit it. The first click sorts ascending by
  // date, so BobFull (1 February) leads AliceFull (1 March); the second click sorts descending and
  // reverses the order.
  window.Grid()->horizontalHeader()->sectionClicked(dateColumn);
  EXPECT_EQ(Cell(0, TRecordListModel::rlcGuid), data.BobFull);
  window.Grid()->horizontalHeader()->sectionClicked(dateColumn);
  EXPECT_EQ(Cell(0, TRecordListModel::rlcGuid), data.AliceFull);
}

TEST_F(CylindraWindowTest, EmptyCategoryAsksToCheckTheFilterWhileOneIsOn) {
  TSmallDatabase data;
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  Select(window.xGetNode(QStringLiteral("Carol"), window.NodeShooter()));
  EXPECT_EQ(window.GridMessage(), "This category does not have any records.");
  EXPECT_EQ(window.ViewMode(), cvmNone);
  // With nothing listed there is nothing to open, so the Open button is off.
  EXPECT_FALSE(window.findChild<QToolButton *>("tbOpen")->isEnabled());

  // A date filter that leaves Alice without records.
  Select(window.xGetNode(QStringLiteral("Alice"), window.NodeShooter()));
  window.findChild<QDateEdit *>("dtpDateFilterFrom")->setDate(QDate(2013, 1, 1));
  window.findChild<QCheckBox *>("cbDateFilterFrom")->setChecked(true);
  // cbDateFilter is the master switch: the "from" date of 2013 excludes both of Alice's 2012 cards
  // only once that box is ticked too.
  EXPECT_EQ(GridModel()->rowCount(), 2); // the master box is still off
  window.findChild<QCheckBox *>("cbDateFilter")->setChecked(true);
  // The hint about the filter is added to the message only while a filter is on.
  EXPECT_EQ(window.GridMessage(), "This category does not have any records. Check your filter settings.");
}

TEST_F(CylindraWindowTest, FilterConditionReachesTheList) {
  TSmallDatabase data;
  TShootSqlDatabase &db = data.Db.Db();
  // Worked through below: with Any, club=North* or Lane=3 matches AliceFull, BobFull ("Northern")
  // and BobHidden, giving 3 rows. With All, only AliceFull has both. Without the Lane condition,
  // All gives AliceFull and BobFull.
  db.TagsInterface().AddRecordTag(data.AliceFull, "Club", "North");
  db.TagsInterface().AddRecordTag(data.AliceFull, "Lane", "3");
  db.TagsInterface().AddRecordTag(data.BobFull, "Club", "Northern");
  db.TagsInterface().AddRecordTag(data.BobHidden, "Lane", "3");
  const std::unique_ptr<TCylindra> owner = Open(db);
  TCylindra &window = *owner;
  Select(window.NodeAll());
  ASSERT_EQ(GridModel()->rowCount(), 4);

  // Dates: 1 to 2 March 2012 takes the two cards of those days.
  window.findChild<QDateEdit *>("dtpDateFilterFrom")->setDate(QDate(2012, 3, 1));
  window.findChild<QDateEdit *>("dtpDateFilterTo")->setDate(QDate(2012, 3, 2));
  window.findChild<QCheckBox *>("cbDateFilterFrom")->setChecked(true);
  window.findChild<QCheckBox *>("cbDateFilterTo")->setChecked(true);
  window.findChild<QCheckBox *>("cbDateFilter")->setChecked(true);
  // FilterQuery holds the filter alone; the active condition is the selected node's condition
  // joined to it.
  EXPECT_TRUE(window.FilterQuery().Text().startsWith("date BETWEEN ")) << window.FilterQuery().Text().toStdString();
  EXPECT_TRUE(window.ActiveRecordsetCondition().Text().startsWith("1 = 1 AND date BETWEEN "));
  EXPECT_EQ(GridModel()->rowCount(), 2);
  EXPECT_GE(RowOf(data.AliceFull), 0);
  EXPECT_GE(RowOf(data.AliceShort), 0);
  window.findChild<QCheckBox *>("cbDateFilter")->setChecked(false);
  EXPECT_EQ(GridModel()->rowCount(), 4);

  // Attributes typed into the grid: "club" = "North" matches both clubs as a prefix, in any letter
  // case of the name; a second condition "Lane" = "3" narrows with "All" and widens with "Any".
  TFilterPanel *panel = window.FilterPanel();
  TTagGrid *tags = panel->Tags();
  EXPECT_EQ(tags->objectName(), "sgTags");
  // In the tag grid, row 0 holds a name, row 1 its value, and each column is one condition.
  // TagEditEnded is called here just as a finished cell edit would call it.
  tags->SetCellText(0, 0, "club");
  panel->TagEditEnded(0, 0);
  EXPECT_EQ(tags->columnCount(), 2); // a name in the last column opens a new condition
  tags->SetCellText(1, 0, "North");
  panel->TagEditEnded(1, 0);
  tags->SetCellText(0, 1, "Lane");
  panel->TagEditEnded(0, 1);
  tags->SetCellText(1, 1, "3");
  panel->TagEditEnded(1, 1);
  EXPECT_EQ(tags->columnCount(), 3);
  EXPECT_EQ(GridModel()->rowCount(), 4); // not ticked yet

  // Reloads of the list show up as model resets, so this spy counts them.
  QSignalSpy reloads(window.Grid()->model(), &QAbstractItemModel::modelReset);
  window.findChild<QCheckBox *>("cbAttributeFilter")->setChecked(true);
  EXPECT_EQ(GridModel()->rowCount(), 3); // Any: Alice's, Bob's club and Bob's lane
  auto *match = window.findChild<QComboBox *>("cmbAttributeFilterType");
  match->setCurrentIndex(match->findText("All"));
  EXPECT_EQ(GridModel()->rowCount(), 1);
  EXPECT_EQ(Cell(0, TRecordListModel::rlcGuid), data.AliceFull);

  // An unchanged condition reloads nothing.
  reloads.clear();
  // Re-running the filter handling with unchanged conditions must not reset the model.
  window.FilterChangeEvent();
  EXPECT_EQ(reloads.count(), 0);

  // Emptying a condition that is not the last removes its column.
  tags->SetCellText(0, 1, "");
  tags->SetCellText(1, 1, "");
  panel->TagEditEnded(1, 1);
  EXPECT_EQ(tags->columnCount(), 2);
  EXPECT_EQ(GridModel()->rowCount(), 2); // All of club=North*

  // Raising "Filter" turns the filters off and lists everything again; lowering it keeps them off.
  auto *filter = window.findChild<QToolButton *>("tbFilter");
  // Checked at the start, which is why the filter panel is shown.
  EXPECT_TRUE(filter->isChecked());
  filter->setChecked(false);
  EXPECT_TRUE(window.FilterPanel()->isHidden());
  EXPECT_TRUE(window.FilterQuery().IsEmpty());
  EXPECT_EQ(GridModel()->rowCount(), 4);
  reloads.clear();
  filter->setChecked(true);
  // Lowering "Filter" again shows the panel with the typed conditions kept but the box unticked.
  // The filter is still empty, so the list is not reloaded.
  EXPECT_FALSE(window.findChild<QCheckBox *>("cbAttributeFilter")->isChecked());
  EXPECT_EQ(tags->CellText(0, 0), "club");
  EXPECT_EQ(reloads.count(), 0);
}

// Worked numbers: Short has three records, at 90%, 80% and 100%, averaging 90%. The best is A at
// 100% and the worst is B at 80%. B has two records: 80% at Short and 70% at Long.
TEST_F(CylindraWindowTest, StatisticsTablesAndTheirRows) {
  // At Short: A (0.9, 1.0) and B (0.8); B alone at Long (0.7).
  TSummaryDatabase db;
  TShooter *a = db.AddShooter("A");
  TShooter *b = db.AddShooter("B");
  TRange *shortRange = db.AddRange("Short");
  TRange *longRange = db.AddRange("Long");
  TShootForm *form = db.AddForm("Ten");
  db.AddRecord(a, shortRange, form, 9);
  db.AddRecord(b, shortRange, form, 8);
  db.AddRecord(a, shortRange, form, 10);
  db.AddRecord(b, longRange, form, 7);
  const std::unique_ptr<TCylindra> owner = Open(db.Db());
  TCylindra &window = *owner;
  QAbstractItemModelTester tester(window.Grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

  SelectStatistics(window.NodeRange());
  EXPECT_EQ(window.ViewMode(), cvmStatisticsFormRange);
  EXPECT_EQ(Headings().first(), "Range");
  ASSERT_EQ(GridModel()->rowCount(), 2);
  // The order of the statistics rows is not asserted, so Short's row is found by its name.
  const int shortRow = Cell(0, 0) == "Short" ? 0 : 1;
  EXPECT_EQ(Cell(shortRow, 1), "3");
  EXPECT_EQ(Cell(shortRow, 2), "90%");
  EXPECT_EQ(Cell(shortRow, 3), "A");
  EXPECT_EQ(Cell(shortRow, 4), "B");
  EXPECT_EQ(Cell(shortRow, 5), "100% (A)");
  EXPECT_EQ(Cell(shortRow, 6), "80% (B)");
  EXPECT_EQ(CellRole(shortRow, 3, Qt::ForegroundRole).value<QColor>(), Green);
  EXPECT_EQ(CellRole(shortRow, 4, Qt::ForegroundRole).value<QColor>(), Red);
  EXPECT_TRUE(CellRole(shortRow, 0, Qt::FontRole).value<QFont>().underline());
  // The background statistics have finished, and each busy cursor the window showed for them has
  // been taken down again.
  EXPECT_FALSE(window.StatisticsRunning());
  EXPECT_EQ(window.HourglassCount(), 0);

  SelectStatistics(window.NodeShooter());
  EXPECT_EQ(window.ViewMode(), cvmStatisticsShooter);
  ASSERT_EQ(GridModel()->rowCount(), 2);
  const int bRow = Cell(0, 0) == "B" ? 0 : 1;
  EXPECT_EQ(Cell(bRow, 1), "2");
  EXPECT_EQ(Cell(bRow, 2), "80%");
  EXPECT_EQ(Cell(bRow, 3), "70%");
  EXPECT_EQ(Cell(bRow, 5), "Short");
  EXPECT_EQ(Cell(bRow, 6), "Long");

  // A double click on a row shows that shooter's records.
  window.GridOpen(bRow);
  EXPECT_EQ(window.Tree()->currentItem(), window.xGetNode(QStringLiteral("B"), window.NodeShooter()));
  EXPECT_EQ(window.ViewMode(), cvmDatabase);
  EXPECT_EQ(GridModel()->rowCount(), 2);

  // Shooters without complete records give the message.
  window.findChild<QDateEdit *>("dtpDateFilterFrom")->setDate(QDate(2030, 1, 1));
  window.findChild<QCheckBox *>("cbDateFilterFrom")->setChecked(true);
  window.findChild<QCheckBox *>("cbDateFilter")->setChecked(true);
  SelectStatistics(window.NodeShooter());
  EXPECT_EQ(window.GridMessage(),
            "There are no complete records to produce statistics on. Check your filter settings.");
  EXPECT_EQ(window.ViewMode(), cvmNone);
}

TEST_F(CylindraWindowTest, AResultForACategoryNoLongerSelectedIsDropped) {
  TSummaryDatabase db;
  TShooter *a = db.AddShooter("A");
  TRange *range = db.AddRange("Short");
  TShootForm *form = db.AddForm("Ten");
  db.AddRecord(a, range, form, 9);
  const std::unique_ptr<TCylindra> owner = Open(db.Db());
  TCylindra &window = *owner;
  QSignalSpy delivered(&window, &TCylindra::StatisticsDelivered);

  // The shooter task finishes while its report waits in the queue; then the user picks "Range".
  Select(window.NodeShooter());
  ASSERT_TRUE(window.StatisticsRunning());
  QThread::msleep(300);
  Select(window.NodeRange());
  EXPECT_TRUE(WaitFor([&] { return !window.StatisticsRunning(); }));
  // One more pass of the event loop so that any result still queued is delivered before the
  // counting.
  QApplication::processEvents();

  EXPECT_EQ(Headings().first(), "Range");
  EXPECT_EQ(window.ViewMode(), cvmStatisticsFormRange);
  int shown = 0;
  // The first argument of each delivery says whether the result was shown. Exactly one shown
  // delivery means only the Range result reached the grid.
  for (const QList<QVariant> &signal : delivered)
    shown += signal.first().toBool() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(window.HourglassCount(), 0);
}

TEST_F(CylindraWindowTest, ColumnWidthsAreRememberedAndRefreshSelectsTheNodeAgain) {
  TSmallDatabase data;
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  Select(window.xGetNode(QStringLiteral("Alice"), window.NodeShooter()));
  // The width is set while Alice's records are listed and must survive the reload for Bob.
  window.Grid()->setColumnWidth(1, 222);
  Select(window.xGetNode(QStringLiteral("Bob"), window.NodeShooter()));
  EXPECT_EQ(window.Grid()->columnWidth(1), 222);

  // Refresh rebuilds the tree and selects the previously selected item again, found by identity.
  window.Refresh();
  EXPECT_EQ(window.Tree()->currentItem(), window.xGetNode(QStringLiteral("Bob"), window.NodeShooter()));
  EXPECT_EQ(GridModel()->rowCount(), 2);

  // Gone meanwhile: nothing is selected.
  data.Db.Db().Shooters()->Delete(data.Db.Db().Shooters()->ByGuid(data.Bob->Guid())->Index());
  window.Refresh();
  EXPECT_TRUE(window.Tree()->selectedItems().isEmpty());
  EXPECT_EQ(window.xGetNode(QStringLiteral("Bob"), window.NodeShooter()), nullptr);
}

TEST_F(CylindraWindowTest, WelcomeIsShownOnceAndRemembered) {
  TSmallDatabase data;
  ProgramSettings().SetShownWelcome(false);
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  // Activating the window is what leads to the welcome. The dialog comes later, hence the wait.
  window.activateWindow();
  auto welcomes = [this] {
    // Only scripted dialogs with the welcome title are counted, so other questions do not disturb
    // the count.
    return std::count_if(Script.Asked.begin(), Script.Asked.end(),
                         [](const TDialogRecord &asked) { return asked.Title == "Vantoro - Welcome"; });
  };
  ASSERT_TRUE(WaitFor([&] { return welcomes() == 1; }));
  const TDialogRecord &welcome = Script.Asked.back();
  EXPECT_EQ(welcome.Instruction, "Welcome to Vantoro: Rifle Shooting Database!");
  EXPECT_TRUE(welcome.Content.startsWith("If you feel you need help at any time, simply press the F1 key"));
  EXPECT_EQ(welcome.Icon, diInformation);
  EXPECT_EQ(welcome.Buttons, dbOK);
  EXPECT_TRUE(ProgramSettings().ShownWelcome());

  // Activated again (or another time the program starts with the setting kept): no more welcome.
  window.hide();
  window.show();
  window.activateWindow();
  // The condition never holds, so this only runs the event loop for 200 ms, giving a second
  // welcome the chance to appear.
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(welcomes(), 1);
}

TEST_F(CylindraWindowTest, OpeningTenRecordsOrMoreAsksFirst) {
  TSummaryDatabase db;
  TShooter *a = db.AddShooter("A");
  TRange *range = db.AddRange("Short");
  TShootForm *form = db.AddForm("Ten");
  for (int i = 0; i < 12; ++i)
    db.AddRecord(a, range, form, i % 10);
  const std::unique_ptr<TCylindra> owner = Open(db.Db());
  TCylindra &window = *owner;
  auto *open = window.findChild<QToolButton *>("tbOpen");

  // Without record windows in the program nothing opens.
  Select(window.NodeAll());
  // No target factory is set yet, so Open is off and GridOpen leaves the window as it was.
  EXPECT_FALSE(open->isEnabled());
  window.GridOpen(0);
  EXPECT_TRUE(window.isVisible());

  TAppManager &manager = TAppManager::GetInstance();
  manager.SetTargetFactory([] { return new TFakeTarget; });
  struct TCase {
    int Rows;
    std::deque<TDialogResult> Answers;
    bool Asked;
    int Opened;
  };
  // Nine rows open without a question. Ten rows ask first: "No" opens none and "Yes" opens all
  // ten. The question therefore starts at ten.
  const std::vector<TCase> cases = {{9, {}, false, 9}, {10, {drNo}, true, 0}, {10, {drYes}, true, 10}};
  for (const TCase &c : cases) {
    window.show();
    // Opening records hides the window and puts its tree back to "Categories". Showing it again
    // and letting events run gives back a tree to select in.
    WaitFor([] { return false; }, 50); // the tree is rebuilt once the window is shown
    // Categories is selected first so that selecting All is a change and the grid reloads.
    Select(window.NodeCategories());
    Select(window.NodeAll());
    EXPECT_TRUE(open->isEnabled());
    window.Grid()->clearSelection();
    for (int row = 0; row < c.Rows; ++row)
      window.Grid()->selectionModel()->select(window.Grid()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Script.Asked.clear();
    // The scripted dialogs answer from this queue in order. It is left empty where no question is
    // expected.
    Script.Results = c.Answers;
    window.GridOpen(0);
    ASSERT_EQ(Script.Asked.size(), c.Asked ? 1u : 0u) << c.Rows;
    if (c.Asked) {
      EXPECT_EQ(Script.Asked[0].Title, "Open Records");
      EXPECT_EQ(Script.Asked[0].Instruction, "Are you sure you wish to open these 10 records?");
    }
    EXPECT_EQ(manager.TargetCount(), c.Opened) << c.Rows;
    // Having opened records the window steps aside, back on "Categories".
    EXPECT_EQ(window.isVisible(), c.Opened == 0);
    if (c.Opened > 0) {
      EXPECT_EQ(window.Tree()->currentItem(), window.NodeCategories());
    }
    // The fake targets delete themselves later, so events are processed before the next case
    // counts targets.
    manager.CloseAllTargets();
    QApplication::processEvents();
  }
  // The factory is reset so that later tests start without record windows.
  manager.SetTargetFactory({});
}

TEST_F(CylindraWindowTest, HoverHelpContextsAndStoredWindowState) {
  TSmallDatabase data;
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;

  // Hovering over a form or range item tells its shots or distance.
  auto hover = [&](QTreeWidgetItem *node) {
    QWidget *viewport = window.Tree()->viewport();
    // The pointer goes to the middle of the node's rectangle; a null node moves it near the lower
    // left corner of the viewport instead. The status bar's message is what the hover produced.
    const QPointF at =
        node ? QPointF(window.Tree()->visualItemRect(node).center()) : QPointF(5, viewport->height() - 5);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return window.statusBar()->currentMessage();
  };
  window.NodeForm()->setExpanded(true);
  window.NodeRange()->setExpanded(true);
  EXPECT_EQ(hover(window.xGetNode(QStringLiteral("Form 10"), window.NodeForm())), "Sighters: 2, Shots: 10");
  EXPECT_EQ(hover(window.xGetNode(QStringLiteral("Range 9"), window.NodeRange())), "Distance: 300 Yards");
  // "All" carries no provider item, so hovering over it leaves the status bar empty.
  EXPECT_EQ(hover(window.NodeAll()), "");

  // Help context numbers.
  const std::vector<std::pair<const char *, int>> contexts = {
      {"Cylindra", hcDatabaseWindow}, {"TreeView", hcDatabaseTree},       {"StringGrid", hcDatabaseFilter},
      {"sgTags", hcDatabaseFilter},   {"StatusBar", hcDatabaseStatusBar}, {"Toolbar", hcDatabaseToolbar},
      {"tbForm", hcDatabaseForms}};
  for (const auto &[name, context] : contexts) {
    // findChild searches only the children, so the window itself is matched by its own object
    // name.
    QWidget *widget = window.objectName() == name ? &window : window.findChild<QWidget *>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(HelpContextOf(widget), context) << name;
  }

  // Closing keeps tree width and geometry in the store's per-resolution section; the next window
  // takes them.
  window.resize(900, 640);
  window.move(40, 30);
  window.close();
  TLocalSettings &store = ProgramSettings().LocalSettings("TCylindra");
  const QString res = ProgramConstants().SettingsSections().Res();
  EXPECT_EQ(store.ReadInteger(res, "Cylindra-Width", 0), 900);
  EXPECT_EQ(store.ReadInteger(res, "Cylindra-Height", 0), 640);
  EXPECT_EQ(store.ReadInteger(res, "Cylindra-Left", 0), window.pos().x());
  EXPECT_EQ(store.ReadInteger(res, "Cylindra-Top", 0), window.pos().y());
  EXPECT_EQ(store.ReadInteger(res, "Cylindra-Spitter", 0), window.Tree()->width());
  // A width other than the one just stored, so the next window's tree width proves it was read
  // from the store.
  store.WriteInteger(res, "Cylindra-Spitter", 250);
  TCylindra next(data.Db.Db(), ProgramSettings());
  next.show();
  WaitFor([] { return false; }, 50);
  EXPECT_EQ(next.size(), QSize(900, 640));
  EXPECT_EQ(next.Tree()->width(), 250);
  // The keys are removed so the stored geometry does not carry over into later tests that use the
  // same settings.
  for (const char *key : {"Cylindra-Width", "Cylindra-Height", "Cylindra-Left", "Cylindra-Top", "Cylindra-Spitter"})
    store.DeleteKey(res, key);
}

TEST_F(CylindraWindowTest, ConditionGridIsTypedIntoWithCompletions) {
  TSmallDatabase data;
  data.Db.Db().TagsInterface().AddRecordTag(data.AliceFull, "Club", "North");
  const std::unique_ptr<TCylindra> owner = Open(data.Db.Db());
  TCylindra &window = *owner;
  TTagGrid *tags = window.FilterPanel()->Tags();
  // The open cell editor (a closed one may linger, hidden, until it is deleted).
  auto editor = [&]() -> QLineEdit * {
    QLineEdit *open = nullptr;
    WaitFor(
        [&] {
          for (QLineEdit *line : tags->findChildren<QLineEdit *>())
            if (line->isVisible())
              open = line;
          return open != nullptr;
        },
        2000);
    return open;
  };

  // Completions: one entry once two characters are typed, for names and for the values of the
  // column's name.
  EXPECT_EQ(tags->Complete(0, 0, "c"), "");
  EXPECT_EQ(tags->Complete(0, 0, "cl"), "Club");
  EXPECT_EQ(tags->Complete(0, 0, "xy"), "");
  tags->SetCellText(0, 0, "Club");
  EXPECT_EQ(tags->Complete(1, 0, "No"), "North");

  // Enter moves from the name down to its value, and from the value on to the next condition.
  tags->SetCellText(0, 0, "");
  tags->setFocus();
  tags->setCurrentCell(0, 0);
  QLineEdit *name = editor();
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, "Lane");
  QTest::keyClick(name, Qt::Key_Return);
  // Enter on a name in the last column opens a new condition column and moves to the value below.
  ASSERT_TRUE(WaitFor([&] { return tags->columnCount() == 2; }, 2000));
  EXPECT_EQ(tags->CellText(0, 0), "Lane");
  EXPECT_EQ(tags->currentRow(), 1);
  EXPECT_EQ(tags->currentColumn(), 0);
  QLineEdit *value = editor();
  ASSERT_NE(value, nullptr);
  QTest::keyClicks(value, "3");
  QTest::keyClick(value, Qt::Key_Return);
  // Enter on the value moves on to the name row of the next column.
  ASSERT_TRUE(WaitFor([&] { return tags->currentColumn() == 1; }, 2000));
  EXPECT_EQ(tags->CellText(1, 0), "3");
  EXPECT_EQ(tags->currentRow(), 0);
}
