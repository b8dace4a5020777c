// The record window driven offscreen with real mouse and key events: shot entry in both phases,
// the sighter and call dialogs, editing the shot list and the details grid, misses and cross-shots,
// zoom, tabs across windows, and committing on close (also when the commit fails).

#include "recordwindow/TargetFixture.h"

#include "persistence/uSqlite.h"
#include "recordwindow/uCoordinates.h"
#include "recordwindow/uPlaceCall.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "recordwindow/uTargetShotList.h"
#include "shell/uFieldRefusal.h"

#include "support/Screenshots.h"
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTableView>

// Lets gtest print a TRealPoint as (X, Y) when a comparison fails, as for the vectors of sights
// compared in NewShotsTakeTheSightsOfTheShotBefore.
inline void PrintTo(const TRealPoint &point, std::ostream *os) { *os << '(' << point.X << ", " << point.Y << ')'; }

namespace TargetTest {
namespace {

using TargetWindow = TTargetTestBase;

// Three sighters, then the sighter dialog: its items, and what each choice leaves on the card.
TEST_F(TargetWindow, SightersThenDialogThenShots) {
  // Choice is the index picked in the sighter dialog; AfterCut is the labels of the three shots
  // once that choice is applied.
  struct TCase {
    int Choice;
    QStringList AfterCut;
  };
  // Choice 0 scores all three sighters (1, 2, 3), 1 keeps A and scores B and C as 1 and 2, 2 keeps
  // A and B, and 3 keeps all three as sighters.
  const TCase cases[] = {{0, {"1", "2", "3"}}, {1, {"A", "1", "2"}}, {2, {"A", "B", "1"}}, {3, {"A", "B", "C"}}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Choice);
    // Each case opens a fresh record, because the dialog's choice changes the sighters of the card
    // it is made on.
    TTarget *window = Open(AddRecord(AddForm(3, 10)));
    ASSERT_TRUE(window->DoingSighters());
    QStringList offered;
    // The hook stands in for the user: it records every item offered, then picks this case's
    // choice and confirms with Return.
    TSightersDialog::SetTestHook([&](TSightersDialog &box) {
      for (int i = 0; i < box.Choices()->count(); ++i)
        offered.append(box.Choices()->itemText(i));
      box.Choices()->setCurrentIndex(c.Choice);
      QTest::keyClick(&box, Qt::Key_Return);
    });
    ClickTarget(window, 30, 40);
    ClickTarget(window, -60, 10);
    // With a three-sighter form, the dialog must not come before the third sighter.
    EXPECT_TRUE(offered.isEmpty());
    ClickTarget(window, 100, -90);
    EXPECT_EQ(offered, QStringList({"Score Sighters A through C", "Score Sighters B through C", "Score Sighter C Only",
                                    "Score no Sighters"}));
    EXPECT_EQ(Labels(window), c.AfterCut);
    EXPECT_FALSE(window->DoingSighters());
    ClickTarget(window, 0, 0);
    // Counts the labels that are numbers; with choice 1 the labels are A, 1, 2, so scored is 2 and
    // the next shot must be labelled 3.
    const int scored = int(c.AfterCut.filter(QRegularExpression("^\\d")).size());
    EXPECT_EQ(Labels(window).constLast(), QString::number(scored + 1));
    // The three sighter shots and the one shot after them, whatever the choice was.
    EXPECT_EQ(window->ShotListModel()->rowCount(), 4);
    // Only a shot left as a sighter has its score shown starting with a bracket, so row 0 has one
    // exactly when the first shot stayed A.
    EXPECT_EQ(window->ShotListModel()->Cell(0, slcScore).startsWith('['), c.Choice > 0);
    // Closes the window so that the next case opens its own window on its own record.
    window->close();
    QApplication::processEvents();
  }
}

// Turns on the call dialog, so that each shot placed on the target opens TPlaceCallDialog and
// takes the call clicked there.
TEST_F(TargetWindow, CallDialogGivesTheCallUnderTheMouse) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  window->Action("mniUseCallDialog")->trigger();
  struct TCase {
    double Fx, Fy; // fraction of the picture from its centre
    const char *Call;
  };
  // Each case is a point of the call picture, as a fraction of its size from the centre, and the
  // call expected at it; 0.375 of the width to the right gives Right.
  const TCase cases[] = {{0, 0, "OK"}, {0.375, 0, "Right"}, {0.4, -0.4, "Not Sighted"}, {-0.25, -0.25, "Low-Left"}};
  int shot = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Call);
    TPlaceCallDialog::SetTestHook([&](TPlaceCallDialog &box) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
      const QRect area = box.Picture()->PictureRect();
      // Fy is negated because screen y grows downward, so a negative Fy such as -0.25 lands below
      // the centre, as Low-Left needs.
      const QPoint pixel = area.center() + QPoint(int(c.Fx * area.width()), int(-c.Fy * area.height()));
      QTest::mouseMove(box.Picture(), pixel);
      QTest::mouseClick(box.Picture(), Qt::LeftButton, Qt::NoModifier, pixel);
    });
    // Every shot is placed 300 mm up, inside the 400 mm ring of the fixture's range, and 10 mm
    // further right than the one before, so that each click makes a shot of its own.
    ClickTarget(window, 10 * shot, 300);
    // The call must reach both the shot on the record and the Call cell of the shot list.
    EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(shot)->CallString(), QString::fromLatin1(c.Call));
    EXPECT_EQ(window->ShotListModel()->Cell(shot, slcCall), QString::fromLatin1(c.Call));
    ++shot;
  }
  // Closed without a click on the picture: no call.
  TPlaceCallDialog::SetTestHook([](TPlaceCallDialog &box) { box.reject(); });
  // After the four cases, shot is 4, so this click makes the fifth shot, whose dialog is rejected.
  ClickTarget(window, 200, 0);
  EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(shot)->CallString(), QString());
  // TearDown clears only the sighter hook, so the call hook is cleared here so that it does not
  // outlive the test.
  TPlaceCallDialog::SetTestHook({});
}

// A sight change carries on through the following shots that still had the old setting.
TEST_F(TargetWindow, ElevationCarriesForward) {
  // AddRecord gives each shot sights of 0 windage and the given elevation, so the first three
  // shots carry 10 and the last carries 12.
  TTarget *window = Open(AddRecord(AddForm(0, 4), {{0, 0, 10}, {5, 5, 10}, {10, 10, 10}, {-5, 5, 12}}));
  TShotListModel *model = window->ShotListModel();
  ASSERT_EQ(model->ColumnTexts(slcElevation), QStringList({"10.00", "10.00", "10.00", "12.00"}));
  // The width before any edit, against which both the widening and the return to normal are
  // measured.
  const int normal = window->ShotList()->columnWidth(slcElevation);
  ClickCell(window->ShotList(), 0, slcElevation);
  // The column is widened while it is edited.
  EXPECT_EQ(window->ShotList()->columnWidth(slcElevation), normal + 12);
  // Changing row 0 from 10 to 11 also changes rows 1 and 2, which still had 10, and stops at row
  // 3, which had 12.
  TypeIntoEditor(window->ShotList(), "11");
  EXPECT_EQ(model->ColumnTexts(slcElevation), QStringList({"11.00", "11.00", "11.00", "12.00"}));
  const TRawShots &shots = window->GetRecord()->Details()->Shots();
  // The carried value reaches the record, not just the text of the list.
  EXPECT_DOUBLE_EQ(shots.Items(2)->Sights().Y, 11.0);
  EXPECT_DOUBLE_EQ(shots.Items(3)->Sights().Y, 12.0);
  // The last row has nobody to pass it on to.
  ClickCell(window->ShotList(), 3, slcElevation);
  // Editing the last row changes that row alone.
  TypeIntoEditor(window->ShotList(), "13");
  EXPECT_EQ(model->ColumnTexts(slcElevation), QStringList({"11.00", "11.00", "11.00", "13.00"}));
  // An edit made in the shot list marks the card as edited.
  EXPECT_TRUE(window->Edited());
  // The editing column is back to its width once the edit is over.
  EXPECT_EQ(window->ShotList()->columnWidth(slcElevation), normal);
}

// A card begun with 1 minute left and 12.5 up: every shot is fired with those sights until the
// shooter changes them, and a change at one shot holds for the shots after it.
TEST_F(TargetWindow, NewShotsTakeTheSightsOfTheShotBefore) {
  // The lambda reads the record back from the database by its guid each time it is called, so the
  // check after closing sees what was committed.
  const QUuid guid = AddRecord(AddForm(2, 10));
  const auto stored = [&] {
    return Database->DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)));
  };
  {
    // The card's sights are set in the database before the window opens: windage -1 and elevation
    // 12.5.
    std::unique_ptr<TProviderDetailsSql> recordset = stored();
    recordset->Data(0)->SetWindage(-1);
    recordset->Data(0)->SetElevation(12.5);
    recordset->ItemAt(0)->Edit();
    Database->DetailsInterface().CommitRecordset(*recordset);
  }
  TTarget *window = Open(guid);
  // The last choice of the sighter dialog keeps both sighters as sighters.
  TSightersDialog::SetTestHook([](TSightersDialog &box) {
    box.Choices()->setCurrentIndex(box.Choices()->count() - 1);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  ClickTarget(window, 40, 40);
  ClickTarget(window, -40, -40);
  ClickTarget(window, 0, 0);
  ASSERT_EQ(Labels(window), QStringList({"A", "B", "1"}));
  // A negative windage such as -1 is shown as 1.00L, and both sighters and shot 1 took the card's
  // sights.
  EXPECT_EQ(window->ShotListModel()->ColumnTexts(slcWindage), QStringList({"1.00L", "1.00L", "1.00L"}));
  EXPECT_EQ(window->ShotListModel()->ColumnTexts(slcElevation), QStringList({"12.50", "12.50", "12.50"}));
  // Sets the elevation of row 2, shot 1, straight in the model, without opening an editor.
  window->ShotListModel()->setData(window->ShotListModel()->index(2, slcElevation), "13");
  // The new shot 2 must take 13 from shot 1 before it, not 12.5 from the card.
  ClickTarget(window, 15, 0);
  // Closing commits the card, so the sights below are read from the database.
  window->close();
  QApplication::processEvents();
  // A and B at 12.5, shot 1 changed to 13, and shot 2 fired with the 13 of the shot before it.
  const std::vector<TRealPoint> expected = {RealPoint(-1, 12.5), RealPoint(-1, 12.5), RealPoint(-1, 13),
                                            RealPoint(-1, 13)};
  std::vector<TRealPoint> sights;
  const std::unique_ptr<TProviderDetailsSql> saved = stored();
  const TRawShots &shots = saved->Data(0)->Shots();
  for (int i = 0; i < shots.Count(); ++i)
    sights.push_back(shots.Items(i)->Sights());
  EXPECT_EQ(sights, expected);
}

TEST_F(TargetWindow, CrossShotAtTheCentreMovesToOneOne) {
  // A two-shot form with one shot at the centre of the card.
  TTarget *window = Open(AddRecord(AddForm(0, 2), {{0, 0}}));
  QTableView *list = window->ShotList();
  const QRect cell = list->visualRect(window->ShotListModel()->index(0, slcShot));
  // A right click on the shot's cell opens the shot menu.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
  ASSERT_TRUE(window->ShotMenu()->isVisible());
  window->Action("mniMakeCrossShot")->trigger();
  // Triggering the action does not close the menu, so it is hidden before the next right click.
  window->ShotMenu()->hide();
  const TRawShot &shot = *window->GetRecord()->Details()->Shots().Items(0);
  // The cross-shot counts as a miss, scores 0 and its position is moved from (0, 0) to (1, 1).
  EXPECT_TRUE(shot.IsMiss());
  EXPECT_EQ(shot.Position(), (TPoint{1, 1}));
  EXPECT_EQ(window->ShotListModel()->Cell(0, slcScore), "0");
  // Reopening the menu shows the cross-shot checked and Miss unchecked, although IsMiss is true.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
  EXPECT_TRUE(window->Action("mniMakeCrossShot")->isChecked());
  EXPECT_FALSE(window->Action("mniMakeMiss")->isChecked());
  window->ShotMenu()->hide();
}

TEST_F(TargetWindow, ZoomStopsAtItsEnds) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  // The fifth status panel shows the zoom as a percentage.
  EXPECT_EQ(window->StatusPanel(5), "100%");
  // Thirty presses of Ctrl+= are more than enough to reach the top, where zoom stays at 16, shown
  // as 1600%.
  for (int i = 0; i < 30; ++i)
    QTest::keyClick(window->ShotList(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->FormPainter()->Zoom(), 16.0);
  EXPECT_EQ(window->StatusPanel(5), "1600%");
  // From a zoom of 1.1, which lies between the steps, one Ctrl+- lands on 1.0.
  window->ZoomTo(1.1);
  QTest::keyClick(window->ShotList(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->FormPainter()->Zoom(), 1.0);
  for (int i = 0; i < 30; ++i)
    QTest::mouseClick(window->findChild<QWidget *>("btnZoomOut"), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(window->FormPainter()->Zoom(), 0.25);
}

// A click off the card adds a shot only when shots may land off the target; moving a shot there
// is always allowed.
TEST_F(TargetWindow, ClickOffTheCard) {
  // Runs once with shots refused off the target and once with them allowed.
  for (bool offTarget : {false, true}) {
    SCOPED_TRACE(offTarget);
    // Written before Open, so that the window opened for this case takes the setting; the
    // fixture's SetUp had set it to true.
    ProgramSettings().LocalSettings("TTarget").WriteBool("General", "Plot Off Target", offTarget);
    TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0}}));
    // At 0.25 the point 700 mm from the centre can be clicked in the paint box, yet it lies off
    // the 1000 mm card, whose edge is 500 mm from the centre.
    window->ZoomTo(0.25);
    ClickTarget(window, 700, 0);
    // The shot from AddRecord, plus the clicked one only when off-target shots are allowed.
    EXPECT_EQ(window->GetRecord()->Shots().Count(), offTarget ? 2 : 1);
    // A click that added nothing leaves the card as it was.
    EXPECT_EQ(window->Edited(), offTarget);
    // Selecting row 0 and calling ModifyShot starts moving that shot, which shows the coordinates
    // box.
    window->ShotList()->selectRow(0);
    window->ModifyShot();
    ASSERT_NE(window->CoordBox(), nullptr);
    // A moved shot may go off the card even when the setting refuses new shots there.
    ClickTarget(window, -700, 0);
    // Where the pixel nearest -700 mm lies at this zoom.
    const QPoint pixel = Pixel(window, -700, 0);
    EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(0)->Position().X,
              window->FormPainter()->ScreenToRadialMillimetres(TPoint{pixel.x(), pixel.y()}).X);
    // Still well off the card, past -600 mm.
    EXPECT_LT(window->GetRecord()->Details()->Shots().Items(0)->Position().X, -600);
    // The click that placed the shot also ends the move.
    EXPECT_FALSE(window->Modifying());
    window->close();
    QApplication::processEvents();
  }
}

TEST_F(TargetWindow, DetailsSightsAndForesight) {
  TTarget *window = Open(AddRecord(AddForm(0, 10)));
  QTableView *grid = window->Details();
  struct TCase {
    int Row;
    const char *Typed;
    const char *Shown;
  };
  // The grid shows sights in quarter minutes, so a typed 2.3 shows as 2.25R' and 4.1 as 4.00',
  // while the record keeps what was typed; a windage without L shows as R, and a bare foresight
  // number gets mm.
  const TCase cases[] = {{drWindage, "2.5L", "2.50L'"},
                         {drWindage, "2.3", "2.25R'"},
                         {drForesight, "12", "12mm"},
                         {drForesight, "3.5mm", "3.5mm"},
                         {drElevation, "4.1", "4.00'"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    // The cell is made current and its editor opened, so that the editor has the focus
    // TypeIntoEditor looks for.
    grid->setCurrentIndex(window->DetailsModel()->index(c.Row, 1));
    grid->edit(window->DetailsModel()->index(c.Row, 1));
    TypeIntoEditor(grid, QString::fromLatin1(c.Typed));
    EXPECT_EQ(window->DetailsModel()->Value(c.Row), QString::fromLatin1(c.Shown));
  }
  const TShootDetails &details = *window->GetRecord()->Details();
  EXPECT_DOUBLE_EQ(details.Windage(), 2.3);
  EXPECT_DOUBLE_EQ(details.Foresight(), 3.5);
  EXPECT_DOUBLE_EQ(details.Elevation(), 4.1);
  // Text that is no number is refused and the record keeps its value.
  EXPECT_FALSE(window->DetailsModel()->setData(window->DetailsModel()->index(drForesight, 1), "abc"));
  EXPECT_FALSE(window->DetailsModel()->setData(window->DetailsModel()->index(drWindage, 1), "abc"));
  EXPECT_DOUBLE_EQ(details.Foresight(), 3.5);
}

// Letters in a sight cell are refused as they are typed, with a sentence saying what the cell
// takes, and the cell keeps its value; so does an unfinished number.
TEST_F(TargetWindow, SightCellsRefuseWhatIsNoNumberAndKeepTheirValue) {
  TTarget *window = Open(AddRecord(AddForm(0, 2), {{0, 0, 10}, {5, 5, 10}}));
  struct TCase {
    QTableView *Grid;
    int Row;
    int Column;
    const char *Typed;
    const char *Kept; // the cell's text afterwards
    const char *Says; // the start of the message shown
  };
  QTableView *details = window->Details();
  QTableView *shots = window->ShotList();
  // Known values are set first, so the kept texts below are 4.00' for the elevation and 3.5mm for
  // the foresight.
  window->DetailsModel()->setData(window->DetailsModel()->index(drElevation, 1), "4");
  window->DetailsModel()->setData(window->DetailsModel()->index(drForesight, 1), "3.5");
  const TCase cases[] = {
      {details, drForesight, 1, "abc", "3.5mm", "The foresight is a number of millimetres"},
      {details, drWindage, 1, "xyz", "0.00'", "The windage is a number of minutes, with L or R"},
      {details, drElevation, 1, "twelve", "4.00'", "The elevation is a number of minutes"},
      {details, drElevation, 1, "-", "4.00'", "The elevation is a number of minutes"},
      {shots, 1, slcElevation, "twelve", "10.00", "The elevation is a number of minutes"},
      {shots, 1, slcWindage, "0.5D", "0.50R", "The windage is a number of minutes, with L or R"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    // Clears any refusal left from before, so that the check after typing sees only this case's
    // message.
    TakeLastRefusal();
    const QModelIndex cell = c.Grid->model()->index(c.Row, c.Column);
    c.Grid->setCurrentIndex(cell);
    c.Grid->edit(cell);
    TypeIntoEditor(c.Grid, QString::fromLatin1(c.Typed));
    // After the refused edit the cell still shows its earlier text.
    EXPECT_EQ(c.Grid->model()->data(cell).toString(), QString::fromLatin1(c.Kept));
    EXPECT_TRUE(TakeLastRefusal().startsWith(QString::fromLatin1(c.Says)));
  }
  // The refusals also left the record's values untouched.
  const TShootDetails &card = *window->GetRecord()->Details();
  EXPECT_DOUBLE_EQ(card.Foresight(), 3.5);
  EXPECT_DOUBLE_EQ(card.Elevation(), 4.0);
  EXPECT_DOUBLE_EQ(card.Shots().Items(1)->Sights().Y, 10.0);
  EXPECT_DOUBLE_EQ(card.Shots().Items(1)->Sights().X, 0.5);
}

TEST_F(TargetWindow, AttributesEditedAreWrittenOnClose) {
  // The record carries two attributes, A with value 1 and B with value 2.
  const QUuid guid = AddRecord(AddForm(0, 10), {}, {MakeTagLine("A", "1"), MakeTagLine("B", "2")});
  TTarget *window = Open(guid);
  TDetailsModel *model = window->DetailsModel();
  // The attributes follow the fixed rows of the details grid, one row each, in the order they were
  // given.
  ASSERT_EQ(model->rowCount(), drFirstAttribute + 2);
  EXPECT_EQ(model->Caption(drFirstAttribute), "A");
  EXPECT_EQ(model->Caption(drFirstAttribute + 1), "B");
  window->Details()->setCurrentIndex(model->index(drFirstAttribute + 1, 1));
  window->Details()->edit(model->index(drFirstAttribute + 1, 1));
  // Changes B from 2 to 3 in the grid.
  TypeIntoEditor(window->Details(), "3");
  window->close();
  QApplication::processEvents();
  // Closing writes the attributes back with B changed and A kept.
  EXPECT_EQ(Database->TagsInterface().GetRecordTags(GuidToText(guid)),
            QStringList({MakeTagLine("A", "1"), MakeTagLine("B", "3")}));
}

TEST_F(TargetWindow, ShotsAreCommittedOnClose) {
  const QUuid guid = AddRecord(AddForm(0, 10));
  TTarget *window = Open(guid);
  // With the fixture's range, (0, 0) lies in the V, which scores 5 and one V, and 60 mm lies
  // between the 50 and 100 mm rings, in the 4.
  ClickTarget(window, 0, 0);
  ClickTarget(window, 60, 0);
  // Hence 9:1, that is 5 + 4 points with one V.
  EXPECT_EQ(window->DetailsModel()->Value(drScore), "9:1");
  window->close();
  QApplication::processEvents();
  // Closing the window also removes it from the application manager.
  EXPECT_EQ(TAppManager::GetInstance().TargetCount(), 0);
  // Reopening loads the shots from the database; two of the form's ten make the card Incomplete.
  TTarget *again = Open(guid);
  EXPECT_EQ(Labels(again), QStringList({"1", "2"}));
  EXPECT_EQ(again->DetailsModel()->Value(drStatus), "Incomplete");
}

// A commit that fails keeps the window open with the error; trying again after the lock has gone
// writes the card.
TEST_F(TargetWindow, FailedCommitKeepsTheWindowOpen) {
  const QUuid guid = AddRecord(AddForm(0, 10));
  TTarget *window = Open(guid);
  ClickTarget(window, 0, 0);
  {
    // Another connection holds the database under an exclusive lock, so the window's commit on
    // close fails.
    const auto other = LockDatabase();
    // The scripted answer to the error message is Cancel, which keeps the window open.
    Script.Results = {drCancel};
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(TAppManager::GetInstance().TargetCount(), 1);
    ASSERT_EQ(Script.Asked.size(), 1u);
    // The single question asked names the database file.
    EXPECT_TRUE(Script.Asked[0].Instruction.contains(QStringLiteral("Vantoro.db")));
    // Releases the lock before the other connection goes out of scope.
    other->Exec(QStringLiteral("ROLLBACK"));
  }
  // With no scripted answers left, the second close goes through with nothing more asked.
  Script.Results = {};
  window->close();
  QApplication::processEvents();
  EXPECT_EQ(TAppManager::GetInstance().TargetCount(), 0);
  // The card reopened from the database holds the one shot placed before the failure.
  EXPECT_EQ(Labels(Open(guid)), QStringList({"1"}));
}

TEST_F(TargetWindow, RecordThatCannotLoadClosesWithoutCommitting) {
  // A new random guid names no record in the database, so the window cannot load it.
  TAppManager::GetInstance().LoadTarget(QUuid::createUuid());
  QApplication::processEvents();
  // Runs the deferred deletions posted for the window before its count is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Script.Asked.size(), 1u);
  // The one message shown is that the record could not be opened, and no window is left.
  EXPECT_EQ(Script.Asked[0].Instruction, "The record could not be opened.");
  EXPECT_EQ(TAppManager::GetInstance().TargetCount(), 0);
}

TEST_F(TargetWindow, ThreeWindowsShareTheirTabsAndCtrlTabWraps) {
  const QString form = AddForm(0, 10);
  std::vector<TTarget *> windows;
  // Three records of the same form and shooter, each opened in its own window.
  for (int i = 0; i < 3; ++i)
    windows.push_back(Open(AddRecord(form)));
  auto tabs = [](TTarget *window) {
    QStringList texts;
    for (int i = 0; i < window->Tabs()->count(); ++i)
      texts.append(window->Tabs()->tabText(i));
    return texts;
  };
  const QStringList first = tabs(windows[0]);
  ASSERT_EQ(first.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Each tab is numbered from 1 and names the shooter and the range.
    EXPECT_TRUE(first[i].startsWith(QStringLiteral("%1. Ann Example - 300 Yards (").arg(i + 1)))
        << first[i].toStdString();
    // Every window's tab bar lists the same three tabs in the same order.
    EXPECT_EQ(tabs(windows[std::size_t(i)]), first);
  }
  // Activates the third window, the last tab.
  TAppManager::GetInstance().TargetActivate(2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(windows[2]));
  // Ctrl+Tab from the last window wraps to the first.
  QTest::keyClick(windows[2]->ShotList(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitForWindowActive(windows[0]));
  // Every window's tab bar follows and marks the first tab as current.
  for (TTarget *window : windows)
    EXPECT_EQ(window->Tabs()->currentIndex(), 0);
  // Ctrl+Shift+Backtab from the first window wraps back to the last.
  QTest::keyClick(windows[0]->ShotList(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitForWindowActive(windows[2]));
}

} // namespace
} // namespace TargetTest

namespace TargetTest {
namespace {

// Pictures of the window for the documentation: a complete fullbore card and an incomplete
// smallbore card. Written only when VANTORO_SCREENSHOTS names a folder.
class TargetScreenshots : public TTargetTestBase {
protected:
  // Each ring is given as a radius and a value, where 6 stands for a V ring.
  QString AddRangeOf(const QString &name, const QString &distance, const QString &measurement, int size,
                     const std::vector<std::pair<double, int>> &rings, int black) {
    TProviderRangeItem *item = Database->Ranges()->AddNew();
    TRange *range = item->Data();
    range->SetName(name);
    range->SetMeasurement(measurement);
    range->SetDistance(DistanceToFloat(distance, measurement));
    range->SetWidth(size);
    range->SetHeight(size);
    for (std::size_t i = 0; i < rings.size(); ++i) {
      TRangeRing *ring = range->Rings().Add();
      ring->SetRadius(rings[i].first);
      // The first black rings are dark with a light border, the rest light with a dark border.
      const bool dark = int(i) < black;
      ring->SetRingColour(dark ? RGBToColor(20, 20, 20) : RGBToColor(250, 250, 250));
      ring->SetBorderColour(dark ? RGBToColor(250, 250, 250) : RGBToColor(20, 20, 20));
      const QString display = rings[i].second == 6 ? QStringLiteral("V") : QString::number(rings[i].second);
      // A value of 6 is shown as V, scores 5 and counts one V; any other value is shown and scored
      // as given, so {610, 1} shows 1 and scores 1.
      ring->Score() = TRingScore(display, std::min(rings[i].second, 5), rings[i].second == 6 ? 1 : 0);
    }
    Database->Commit();
    return range->PrimaryKey();
  }
};

// The picture of a window as grabbed: the window's size, and both the target's black rings and its
// white ones (or the text and its page) in it; saved into VANTORO_SCREENSHOTS when that names a folder.
void ExpectPicture(QWidget &window, const QString &name) {
  // The grabbed picture of the window, also saved when VANTORO_SCREENSHOTS names a folder.
  const QImage picture = TestSupport::GrabChecked(window, name, "VANTORO_SCREENSHOTS");
  const TestSupport::TToneCounts tones = TestSupport::CountTones(picture, 3, 60, 200);
  // More than one in a hundred samples must be dark and more than one in a hundred light.
  EXPECT_GT(tones.Dark, tones.Samples / 100) << name.toStdString() << ": nothing dark drawn";
  EXPECT_GT(tones.Light, tones.Samples / 100) << name.toStdString() << ": nothing light drawn";
}

TEST_F(TargetScreenshots, FullboreAndSmallbore) {
  // The sighters stay sighters, so that the pictures show both kinds of shot.
  TSightersDialog::SetTestHook([](TSightersDialog &box) {
    box.Choices()->setCurrentIndex(box.Choices()->count() - 1);
    QTest::keyClick(&box, Qt::Key_Return);
  });

  // Setting Range before AddRecord makes the new record use this range, since AddRecord takes the
  // fixture's Range.
  Range = AddRangeOf(QStringLiteral("Fullbore 600 yards"), "600", "Yards", 1830,
                     {{38, 6}, {76, 5}, {152, 4}, {305, 3}, {457, 2}, {610, 1}}, 3);
  TTarget *fullbore = Open(
      AddRecord(AddForm(2, 10), {}, {MakeTagLine("Rifle", "7.62 Target"), MakeTagLine("Wind", "3 o'clock, gusting")}));
  // Twelve shots on a 2+10 form: the two sighters and all ten shots to count, so the card is
  // complete.
  const int fall[][2] = {{10, 60}, {-40, 20}, {5, -12},  {30, 25},  {-20, -30}, {45, -5},
                         {-8, 70}, {12, 3},   {-60, 10}, {22, -48}, {0, 35},    {-15, -5}};
  for (const auto &shot : fall)
    ClickTarget(fullbore, shot[0], shot[1]);
  fullbore->ShotList()->selectRow(4);
  fullbore->resize(983, 801);
  QApplication::processEvents();
  EXPECT_EQ(fullbore->DetailsModel()->Value(drStatus), "Complete");
  // Zoom is set to the aiming mark just before the picture is grabbed.
  fullbore->ZoomToAimingMark();
  QApplication::processEvents();
  ExpectPicture(*fullbore, QStringLiteral("record-window-fullbore.png"));

  // The smallbore range has four dark rings, on a card 170 mm square.
  Range = AddRangeOf(QStringLiteral("Smallbore 50 metres"), "50", "Metres", 170,
                     {{2.5, 6}, {5.2, 5}, {13.2, 4}, {21.2, 3}, {29.2, 2}, {37.2, 1}}, 4);
  TTarget *smallbore = Open(AddRecord(AddForm(1, 20)));
  // Zooming to the aiming mark before the clicks changes only the pixels, since ClickTarget turns
  // millimetres into pixels at the current zoom.
  smallbore->ZoomToAimingMark();
  // Seven clicks on a 1+20 form make one sighter and six shots to count, so the card is
  // Incomplete.
  const int small[][2] = {{1, 2}, {-3, 1}, {2, -4}, {0, 6}, {-5, -2}, {4, 4}, {-1, -1}};
  for (const auto &shot : small)
    ClickTarget(smallbore, shot[0], shot[1]);
  smallbore->resize(983, 801);
  QApplication::processEvents();
  EXPECT_EQ(smallbore->DetailsModel()->Value(drStatus), "Incomplete");
  ExpectPicture(*smallbore, QStringLiteral("record-window-smallbore.png"));
}

} // namespace
} // namespace TargetTest
