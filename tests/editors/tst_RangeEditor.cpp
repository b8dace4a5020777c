// The range editor driven as a user would: the rings grid with its score panel and colour dialogs,
// the ring buttons, the checks on OK, the groups, and the built-in range warning.

#include "EditorDialogsFixture.h"
#include "EditorScreenshots.h"

#include "editors/uRange.h"
#include "editors/uRangeScorePanel.h"
#include "foundation/uSettings.h"
#include "model/uDataTypesScoring.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using EditorDialogsTest::SaveScreenshot;
using EditorDialogsTest::ShowActive;
using EditorDialogsTest::TTestDatabase;

namespace {

// Each test builds its own range editor. TearDown also clears the colour chooser, because that
// setting is held by the dialog class and a test may have set it to a lambda that captures the
// test's locals.
class RangeEditorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }
  void SetUp() override { TDialogs::InstallScript(&Script); }
  void TearDown() override {
    TDialogs::InstallScript(nullptr);
    TRangeEditorDialog::SetColourChooser(nullptr);
  }

  // A missing widget is reported with its object name as a failure. The test goes on and receives
  // nullptr.
  template <class T> static T *Find(QWidget &dialog, const char *name) {
    T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Click(QWidget &dialog, const char *name) {
    QTest::mouseClick(Find<QAbstractButton>(dialog, name), Qt::LeftButton);
  }
  static QTableWidget *Grid(QWidget &dialog) { return Find<QTableWidget>(dialog, "StringGrid"); }
  // A cell with no item reads as an empty string, so an emptiness check passes whether the item is
  // missing or blank.
  static QString Cell(QWidget &dialog, int row, int column) {
    const QTableWidgetItem *item = Grid(dialog)->item(row, column);
    return item ? item->text() : QString();
  }
  // Clicks the centre of the cell on the viewport, as a user would. This click opens the radius
  // editor, the score panel or the colour chooser, which only selecting the cell would not do.
  static void ClickCell(QWidget &dialog, int row, int column) {
    QTableWidget *grid = Grid(dialog);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
  }
  static void Type(QWidget &dialog, const char *name, const QString &text) {
    auto *edit = Find<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Tab moves the focus out of the field after typing, so the field is left the way a user
    // leaves it.
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static void TypeCell(QWidget &dialog, int row, int column, const QString &text) {
    // Sets the text on the existing item with no cell editor involved, so the editor's input
    // filtering does not apply.
    Grid(dialog)->item(row, column)->setText(text);
  }
  // Opens the score panel of the row, sets the values and closes it with "X".
  static void SetScore(QWidget &dialog, int row, const QString &display, double major, double minor = 0) {
    // The click on the score cell opens the panel. The values are put straight into its widgets,
    // and the close button takes them into the row.
    ClickCell(dialog, row, TRangeEditorDialog::rcScore);
    EXPECT_TRUE(Find<QFrame>(dialog, "pnlScore")->isVisible());
    Find<QLineEdit>(dialog, "edtScoreDisplay")->setText(display);
    Find<QDoubleSpinBox>(dialog, "spnMajorVal")->setValue(major);
    Find<QDoubleSpinBox>(dialog, "spnMinorVal")->setValue(minor);
    Click(dialog, "btnScoreClose");
  }
  // Fills the fields of a new range so that only the rings are left to check.
  static void FillFields(QWidget &dialog) {
    Type(dialog, "edtName", QStringLiteral("Club 300"));
    // The typed "300" is read back later as Distance() 300000.
    Type(dialog, "edtDistance", QStringLiteral("300"));
    Type(dialog, "edtWidth", QStringLiteral("1200"));
    Type(dialog, "edtHeight", QStringLiteral("1200"));
  }
  QString LastMessage() const { return Script.Asked.empty() ? QString() : Script.Asked.back().Instruction; }

  TDialogs::Script Script;
  TTestDatabase Data;
};

// A full-bore target: V-bull, bull, inner, magpie, outer on a black aiming mark.
void MakeFullbore(TRange &range) {
  range.SetName(QStringLiteral("Fullbore 600 yards"));
  range.SetMeasurement(QStringLiteral("Yards"));
  range.SetDistance(DistanceToFloat(QStringLiteral("600"), QStringLiteral("Yards")));
  range.SetWidth(1830);
  range.SetHeight(1830);
  range.SetGroup(QStringLiteral("Fullbore"));
  // The default score shows in edtDefScore as "M" in the screenshot test.
  range.DefaultScore() = TRingScore(QStringLiteral("M"), 0, 0);
  struct TRingData {
    double Radius;
    const char *Display;
    double Major, Minor;
    TColor Ring, Border;
  };
  // Five rings with radii rising from 64 to 915. The first three use ring colour 0 with border
  // 0xFFFFFF, and the last two swap them.
  const TRingData rings[] = {{64, "V", 5, 1, 0, 0xFFFFFF},
                             {127, "5", 5, 0, 0, 0xFFFFFF},
                             {330, "4", 4, 0, 0, 0xFFFFFF},
                             {559, "3", 3, 0, 0xFFFFFF, 0},
                             {915, "2", 2, 0, 0xFFFFFF, 0}};
  // Rings are added in array order. So row 0 is the "V" ring, and Delete(4) removes the 915 ring.
  for (const TRingData &data : rings) {
    TRangeRing *ring = range.Rings().Add();
    ring->SetRadius(data.Radius);
    ring->Score() = TRingScore(QString::fromLatin1(data.Display), data.Major, data.Minor);
    ring->SetRingColour(data.Ring);
    ring->SetBorderColour(data.Border);
  }
}

// The OK checks run in this order. With nothing filled, the name is reported and gets the focus.
// With the fields and radius filled but no score, ring #1's score is reported, the grid moves to
// the score column and the dialog stays open. Once the score is set, OK adds exactly one range.
TEST_F(RangeEditorTest, NewRangeChecksInOrderAndIsAddedOnOK) {
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  ASSERT_EQ(Grid(dialog)->rowCount(), 1);
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcRingColour), QStringLiteral("16777215"));
  EXPECT_EQ(Find<QComboBox>(dialog, "cmbGroup")->currentText(), QStringLiteral("[ungrouped]"));

  Click(dialog, "btnOK");
  EXPECT_EQ(LastMessage(), QStringLiteral("You must specify a name."));
  EXPECT_TRUE(Find<QLineEdit>(dialog, "edtName")->hasFocus());
  FillFields(dialog);
  // A click on the radius opens its editor, which takes numbers only.
  ClickCell(dialog, 0, TRangeEditorDialog::rcRadius);
  auto *editor = Grid(dialog)->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  // The radius editor refuses the 'x', so "1x00" ends as "100".
  QTest::keyClicks(editor, QStringLiteral("1x00"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The grid takes the editor's text once the event loop runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(dialog, 0, TRangeEditorDialog::rcRadius) == QStringLiteral("100"); }));
  Click(dialog, "btnOK");
  EXPECT_EQ(LastMessage(), QStringLiteral("You must specify a Score for Ring #1."));
  EXPECT_EQ(Grid(dialog)->currentColumn(), TRangeEditorDialog::rcScore);
  EXPECT_TRUE(dialog.isVisible());

  // The count is taken just before the successful OK, so the +1 can only come from this dialog.
  const int ranges = Data.Db().Ranges()->Count();
  SetScore(dialog, 0, QStringLiteral("X"), 10, 1);
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcScore), QStringLiteral("X"));
  Click(dialog, "btnOK");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_NE(dialog.Range(), nullptr);
  EXPECT_EQ(Data.Db().Ranges()->Count(), ranges + 1);
  const TRange &range = *dialog.Range();
  EXPECT_EQ(range.Name(), QStringLiteral("Club 300"));
  EXPECT_EQ(range.Distance(), 300000.0);
  // Choosing "[ungrouped]" is stored as an empty group.
  EXPECT_TRUE(range.Group().isEmpty());
  ASSERT_EQ(range.Rings().Count(), 1);
  EXPECT_EQ(range.Rings()[0]->Radius(), 100.0);
  EXPECT_EQ(range.Rings()[0]->Score().MajorVal(), 10.0);
  EXPECT_EQ(range.Rings()[0]->Score().MinorVal(), 1.0);
}

// Remove on the only row still leaves one row. After two Adds there are three rows, given radii
// 10, 20 and 30 and majors 5, 4 and 3. Remove then drops the row with major 3, and the other rows
// keep their own scores.
TEST_F(RangeEditorTest, RemoveKeepsOneRowAndEachRowItsScore) {
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  Click(dialog, "btnRemove");
  EXPECT_EQ(Grid(dialog)->rowCount(), 1);

  Click(dialog, "btnAdd");
  Click(dialog, "btnAdd");
  ASSERT_EQ(Grid(dialog)->rowCount(), 3);
  EXPECT_EQ(Cell(dialog, 2, TRangeEditorDialog::rcNumber), QStringLiteral("3"));
  for (int row = 0; row < 3; ++row) {
    TypeCell(dialog, row, TRangeEditorDialog::rcRadius, QString::number(10 * (row + 1)));
    SetScore(dialog, row, QString(), 5 - row);
  }
  Click(dialog, "btnRemove");
  ASSERT_EQ(Grid(dialog)->rowCount(), 2);
  // Input() reads what the dialog holds without pressing OK.
  const TRangeInput input = dialog.Input();
  ASSERT_EQ(input.Rings.size(), 2u);
  EXPECT_EQ(input.Rings[0].Score.MajorVal(), 5.0);
  EXPECT_EQ(input.Rings[1].Score.MajorVal(), 4.0);
  EXPECT_EQ(Cell(dialog, 1, TRangeEditorDialog::rcScore), QStringLiteral("4"));
}

// The range is a local object, not taken from the database. After Delete(4) it has four rings.
TEST_F(RangeEditorTest, ClearAsksAndLeavesOneEmptyRing) {
  TRange range;
  MakeFullbore(range);
  range.Rings().Delete(4);
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  dialog.SetRange(&range);
  ShowActive(dialog);
  ASSERT_EQ(Grid(dialog)->rowCount(), 4);

  // Script.Results holds the answer the next question receives. drNo leaves all four rows in place
  // after one warning with the checked wording and buttons.
  Script.Results = {drNo};
  Click(dialog, "btnClear");
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Title, QStringLiteral("Range Editor - Warning"));
  EXPECT_EQ(Script.Asked[0].Instruction, QStringLiteral("Are you sure that you want to remove all rings?"));
  EXPECT_EQ(Script.Asked[0].Content,
            QStringLiteral("This action will clear all the rings currently set up for this range"));
  EXPECT_EQ(Script.Asked[0].Icon, diWarning);
  EXPECT_EQ(Script.Asked[0].Buttons, dbYesNo);
  EXPECT_EQ(Grid(dialog)->rowCount(), 4);

  Script.Results = {drYes};
  Click(dialog, "btnClear");
  ASSERT_EQ(Grid(dialog)->rowCount(), 1);
  // Every column from rcRadius up to rcCount is empty, and the score's major value is 0.
  for (int column = TRangeEditorDialog::rcRadius; column < TRangeEditorDialog::rcCount; ++column)
    EXPECT_TRUE(Cell(dialog, 0, column).isEmpty()) << column;
  EXPECT_EQ(dialog.Input().Rings[0].Score.MajorVal(), 0.0);

  // The cleared ring has no radius, so OK fails on it. The range keeps its four rings because
  // nothing is copied into it before a successful OK.
  Click(dialog, "btnOK");
  EXPECT_EQ(LastMessage(), QStringLiteral("You must specify a Radius for Ring #1."));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(range.Rings().Count(), 4) << "nothing reaches the range before OK";
}

// The click on the score cell gives the major spin box the focus. Up from 0 gives 1, and a second
// Up gives 1.1.
TEST_F(RangeEditorTest, ScorePanelStepsAndUpdatesTheRestOfTargetScoreAtOnce) {
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  ClickCell(dialog, 0, TRangeEditorDialog::rcScore);
  auto *major = Find<QDoubleSpinBox>(dialog, "spnMajorVal");
  EXPECT_TRUE(major->hasFocus());
  QTest::keyClick(major, Qt::Key_Up);
  EXPECT_EQ(major->text(), QStringLiteral("1"));
  QTest::keyClick(major, Qt::Key_Up);
  EXPECT_EQ(major->text(), QStringLiteral("1.1"));
  // Leaving the panel closes it and keeps the score.
  Find<QLineEdit>(dialog, "edtName")->setFocus();
  EXPECT_FALSE(Find<QFrame>(dialog, "pnlScore")->isVisible());
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcScore), QStringLiteral("1.1"));

  // btnDefScore opens the same panel for the default score, and edtDefScore follows each
  // keystroke. Once the display text is cleared, stepping the major value from 0 to 1 shows "1" in
  // edtDefScore instead.
  Click(dialog, "btnDefScore");
  auto *display = Find<QLineEdit>(dialog, "edtScoreDisplay");
  QTest::keyClicks(display, QStringLiteral("Miss"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtDefScore")->text(), QStringLiteral("Miss"));
  display->clear();
  QTest::keyClick(major, Qt::Key_Up);
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtDefScore")->text(), QStringLiteral("1"));
  Click(dialog, "btnScoreClose");
  EXPECT_EQ(dialog.Input().DefaultScore.MajorVal(), 1.0);
}

TEST_F(RangeEditorTest, ColourCellsTakeTheChosenColour) {
  std::vector<QColor> offered;
  std::optional<QColor> answer = QColor(255, 0, 0);
  // The injected chooser records the colour it is offered and returns answer. A red answer goes
  // into the cell as the number from RGBToColor and paints the cell background.
  TRangeEditorDialog::SetColourChooser([&](QWidget *, const QColor &initial) {
    offered.push_back(initial);
    return answer;
  });
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  ClickCell(dialog, 0, TRangeEditorDialog::rcRingColour);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], QColor(Qt::white));
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcRingColour), QString::number(RGBToColor(255, 0, 0)));
  EXPECT_EQ(Grid(dialog)->item(0, TRangeEditorDialog::rcRingColour)->background().color(), QColor(255, 0, 0));

  // An empty answer works as a cancel: the border cell keeps 16777215.
  answer.reset();
  ClickCell(dialog, 0, TRangeEditorDialog::rcBorderColour);
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcBorderColour), QStringLiteral("16777215"));
}

// "[ungrouped]" stores no group; a typed group is stored and offered the next time.
TEST_F(RangeEditorTest, TypedGroupIsStoredAndListedNextTime) {
  // The range is added and committed with the group "Fullbore", so the editor opens on that group.
  TRange *range = Data.Db().Ranges()->AddNew()->Data();
  MakeFullbore(*range);
  Data.Db().Commit();

  TRangeEditorDialog dialog(nullptr, &Data.Db());
  dialog.SetRange(range);
  ShowActive(dialog);
  auto *group = Find<QComboBox>(dialog, "cmbGroup");
  EXPECT_EQ(group->currentText(), QStringLiteral("Fullbore"));
  // Choosing "[ungrouped]" empties the stored group, and the item is marked Edited.
  group->setCurrentIndex(group->findText(QStringLiteral("[ungrouped]")));
  Click(dialog, "btnOK");
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(range->Group().isEmpty());
  EXPECT_TRUE(Data.Db().Ranges()->ByGuid(range->Guid())->Edited());

  TRangeEditorDialog second(nullptr, &Data.Db());
  second.SetRange(range);
  ShowActive(second);
  // Text typed into the editable group box is stored as the group.
  Find<QComboBox>(second, "cmbGroup")->setEditText(QStringLiteral("Club"));
  Click(second, "btnOK");
  EXPECT_EQ(range->Group(), QStringLiteral("Club"));
  // The commit lets the third dialog read the new group when it builds its list.
  Data.Db().Commit();

  TRangeEditorDialog third(nullptr, &Data.Db());
  const auto *groups = Find<QComboBox>(third, "cmbGroup");
  QStringList texts;
  for (int i = 0; i < groups->count(); ++i)
    texts.append(groups->itemText(i));
  // "[ungrouped]" comes first, and "Fullbore" is gone now that the range that had it was moved to
  // "Club".
  EXPECT_EQ(texts, (QStringList{QStringLiteral("[ungrouped]"), QStringLiteral("Club")}));
}

// The editor as a test that counts every range as a built-in one.
class TBuiltInRangeEditor : public TRangeEditorDialog {
public:
  using TRangeEditorDialog::TRangeEditorDialog;

protected:
  // Every range counts as built-in, so the warning shows for any range the dialog is given.
  bool IsBuiltInRange(const TRange &) const override { return true; }
};

// A fresh dialog is built for each answer. The warning appears only after the dialog is shown,
// hence the qWaitFor. While it shows, the cover label spans the whole dialog, the No button has
// the focus and the name field is disabled. Yes hides the warning, gives the name field the focus
// and keeps the dialog open. No rejects and closes the dialog.
TEST_F(RangeEditorTest, BuiltInRangeWarningCoversTheDialog) {
  TRange range;
  MakeFullbore(range);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    TBuiltInRangeEditor dialog(nullptr, &Data.Db());
    dialog.SetRange(&range);
    ShowActive(dialog);
    auto *warning = Find<QFrame>(dialog, "pnlBuiltInWarning");
    ASSERT_TRUE(QTest::qWaitFor([&] { return warning->isVisible(); }));
    auto *cover = Find<QLabel>(dialog, "imgCover");
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), dialog.rect());
    // The white name field lies under the cover, dimmed.
    const QPoint name = Find<QLineEdit>(dialog, "edtName")->mapTo(&dialog, QPoint(40, 8));
    // The cover's geometry equals the dialog's rect, so a point in dialog coordinates is read
    // straight from the cover's pixmap. A lightness under 230 at the name field shows the picture
    // is dimmed.
    const QColor dimmed = cover->pixmap().toImage().pixelColor(name);
    EXPECT_LT(dimmed.lightness(), 230) << dimmed.name().toStdString();
    EXPECT_TRUE(Find<QPushButton>(dialog, "btnWarningNo")->hasFocus());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "edtName")->isEnabled());
    if (yes) {
      SaveScreenshot(dialog, QStringLiteral("range-editor-built-in-warning.png"));
      Click(dialog, "btnWarningYes");
      EXPECT_FALSE(warning->isVisible());
      EXPECT_TRUE(Find<QLineEdit>(dialog, "edtName")->hasFocus());
      EXPECT_TRUE(dialog.isVisible());
    } else {
      Click(dialog, "btnWarningNo");
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
      EXPECT_FALSE(dialog.isVisible());
    }
  }
  // An ordinary range shows no warning.
  TRangeEditorDialog plain(nullptr, &Data.Db());
  plain.SetRange(&range);
  ShowActive(plain);
  // The warning shows up late, so the test waits briefly before checking that it is absent.
  QTest::qWait(20);
  EXPECT_FALSE(Find<QFrame>(plain, "pnlBuiltInWarning")->isVisible());
}

TEST_F(RangeEditorTest, FullboreRangeScreenshot) {
  TRange range;
  MakeFullbore(range);
  TRangeEditorDialog dialog(nullptr, &Data.Db());
  dialog.SetRange(&range);
  ShowActive(dialog);
  // Row 0 is the "V" ring. The distance, stored through DistanceToFloat from "600" in yards, shows
  // again as "600" with "Yards".
  EXPECT_EQ(Cell(dialog, 0, TRangeEditorDialog::rcScore), QStringLiteral("V"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtDistance")->text(), QStringLiteral("600"));
  EXPECT_EQ(Find<QComboBox>(dialog, "cmbMeasurement")->currentText(), QStringLiteral("Yards"));
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtDefScore")->text(), QStringLiteral("M"));
  // The pixel at (110, 110) of the preview must differ from the colour (240, 240, 240).
  ASSERT_NE(Find<QLabel>(dialog, "imgPreview")->pixmap().toImage().pixelColor(110, 110), QColor(240, 240, 240))
      << "the preview shows the black aiming mark";
  SaveScreenshot(dialog, QStringLiteral("range-editor.png"));
  // Clicking row 1's score cell opens the score panel for the second screenshot.
  ClickCell(dialog, 1, TRangeEditorDialog::rcScore);
  SaveScreenshot(dialog, QStringLiteral("range-editor-score-panel.png"));
}

} // namespace
