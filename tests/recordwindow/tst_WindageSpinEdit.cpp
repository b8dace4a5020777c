/*
 * Drives the windage editor through a real table. The fixture puts the spin delegate on column 1,
 * opens an editor on a cell, sends keys to it, and checks three things: the text with its side
 * letter, the SpinClick reports, and what is written back to the cell. Positive values show an R
 * suffix, negative ones an L suffix, and zero shows no side. The last test uses the edit widget on
 * its own to check its defaults, reading, formatting and clamping.
 */
#include "recordwindow/uWindageSpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// A grid with a windage column as the shot list has it: -99 to 99, steps of 0.25, two decimals.
class WindageSpinTest : public ::testing::Test {
protected:
  // Every cell of column 1 starts as 1.25R, so each test begins from +1.25, well inside the -99 to
  // 99 range.
  void SetUp() override {
    Grid = new QTableWidget(3, 2, &Window);
    Other = new QPushButton(QStringLiteral("elsewhere"), &Window);
    auto *layout = new QVBoxLayout(&Window);
    layout->addWidget(Grid);
    layout->addWidget(Other);
    for (int row = 0; row < 3; ++row) {
      Grid->setItem(row, 0, new QTableWidgetItem(QStringLiteral("shot")));
      Grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("1.25R")));
    }
    Delegate = new TWindageSpinDelegate(Grid);
    Delegate->SetRange(-99, 99);
    Delegate->SetIncrement(0.25);
    Delegate->SetPrecision(2);
    Grid->setItemDelegateForColumn(1, Delegate);
    // Each step the editor reports lands here as (column, up, value, row), with the value signed:
    // an L value is negative.
    QObject::connect(Delegate, &TWindageSpinDelegate::SpinClick, [this](int column, bool up, double value, int row) {
      Clicks.emplace_back(column, up, value, row);
    });
    // The window must be shown and active before an editor in it can take focus; the assertion
    // stops the test here if it never becomes active.
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  }

  // Opens the delegate's editor on the row's windage cell and returns it, or returns null with a
  // failed expectation when the cell holds some other widget.
  TWindageGridSpin *Edit(int row) {
    Grid->setCurrentCell(row, 1);
    Grid->editItem(Grid->item(row, 1));
    auto *editor = qobject_cast<TWindageGridSpin *>(Grid->indexWidget(Grid->model()->index(row, 1)));
    EXPECT_NE(editor, nullptr);
    if (editor)
      editor->setFocus();
    return editor;
  }
  QString Cell(int row) const { return Grid->item(row, 1)->text(); }

  QWidget Window;
  QTableWidget *Grid = nullptr;
  QPushButton *Other = nullptr;
  TWindageSpinDelegate *Delegate = nullptr;
  std::vector<std::tuple<int, bool, double, int>> Clicks;
};

TEST_F(WindageSpinTest, StepsRewriteTheTextAndReportEachStep) {
  TWindageGridSpin *editor = Edit(1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "1.25R");
  EXPECT_EQ(editor->Grid(), Grid);
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(editor->Text(), "1.50R");
  // A page step is 1.00: from 1.50R, PageDown gives 0.50R.
  QTest::keyClick(editor, Qt::Key_PageDown);
  EXPECT_EQ(editor->Text(), "0.50R");
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Down);
  EXPECT_EQ(editor->Text(), "0.00");
  // Passing zero flips the side: 0.00 minus 0.25 is shown as 0.25L.
  QTest::keyClick(editor, Qt::Key_Down);
  EXPECT_EQ(editor->Text(), "0.25L");
  QTest::keyClick(editor, Qt::Key_PageUp);
  EXPECT_EQ(editor->Text(), "0.75R");
  // One report per key, with up true for Up and PageUp; each value is the signed result, e.g.
  // PageUp from -0.25 gives 0.75.
  const std::vector<std::tuple<int, bool, double, int>> expected = {{1, true, 1.5, 1},    {1, false, 0.5, 1},
                                                                    {1, false, 0.25, 1},  {1, false, 0.0, 1},
                                                                    {1, false, -0.25, 1}, {1, true, 0.75, 1}};
  EXPECT_EQ(Clicks, expected);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents(); // the grid ends the edit through a queued call
  EXPECT_EQ(Cell(1), "0.75R");
}

TEST_F(WindageSpinTest, EndAndHomeGiveTheEndsOfTheRange) {
  TWindageGridSpin *editor = Edit(0);
  ASSERT_NE(editor, nullptr);
  // End goes to the minimum, -99, shown as 99.00L; Home below goes to the maximum, 99.00R. Return
  // and Tab both commit the edit.
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents(); // the grid ends the edit through a queued call
  EXPECT_EQ(Cell(0), "99.00L");
  editor = Edit(0);
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Tab);
  QApplication::processEvents(); // the grid ends the edit through a queued call
  EXPECT_EQ(Cell(0), "99.00R");
  // Stepping past an end stays at the end.
  editor = Edit(0);
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(editor->Text(), "99.00R");
}

TEST_F(WindageSpinTest, TypingAcceptsASideOnlyAfterAPositiveNumber) {
  TWindageGridSpin *editor = Edit(2);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  // With the text empty, a side letter has no number before it and is refused.
  QTest::keyClicks(editor, QStringLiteral("r"));
  EXPECT_EQ(editor->Text(), "");
  // The r after a negative number is refused; only the -2 stays.
  QTest::keyClicks(editor, QStringLiteral("-2r"));
  EXPECT_EQ(editor->Text(), "-2");
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Backspace);
  // The l is taken and shown upper-case, the x is refused, and 3L reads as -3.
  QTest::keyClicks(editor, QStringLiteral("3lx"));
  EXPECT_EQ(editor->Text(), "3L");
  EXPECT_DOUBLE_EQ(editor->GetWindFloatValue(), -3.0);
  QTest::keyClick(editor, Qt::Key_Enter);
  QApplication::processEvents(); // the grid ends the edit through a queued call
  EXPECT_EQ(Cell(2), "3.00L");
}

TEST_F(WindageSpinTest, EscapeKeepsTheCellAndLeavingRewritesIt) {
  TWindageGridSpin *editor = Edit(0);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("7"));
  // Escape ends the edit without writing, so the cell keeps 1.25R.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(Cell(0), "1.25R");

  editor = Edit(0);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("2"));
  // Moving focus away commits the typed 2 as 2.00R and closes the editor, which leaves no index
  // widget on the cell.
  Other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Cell(0), "2.00R");
  EXPECT_EQ(Grid->indexWidget(Grid->model()->index(0, 1)), nullptr);
}

TEST_F(WindageSpinTest, ReadOnlyEditorDoesNotStep) {
  Delegate->SetReadOnly(true);
  TWindageGridSpin *editor = Edit(0);
  ASSERT_NE(editor, nullptr);
  // While read-only, none of the stepping keys change the text or emit SpinClick.
  QTest::keyClick(editor, Qt::Key_Up);
  QTest::keyClick(editor, Qt::Key_PageUp);
  QTest::keyClick(editor, Qt::Key_End);
  EXPECT_EQ(editor->Text(), "1.25R");
  EXPECT_TRUE(Clicks.empty());
}

TEST(WindageSpinEdit, TextFormAndReading) {
  TWindageSpinEdit edit;
  // A bare edit starts with a range of 0 to 100 and a step of 1.
  EXPECT_EQ(edit.MinValue(), 0.0);
  EXPECT_EQ(edit.MaxValue(), 100.0);
  EXPECT_EQ(edit.Increment(), 1.0);
  edit.SetMinValue(-99);
  edit.SetMaxValue(99);
  // R reads positive, L reads negative, and a plain number keeps its sign; anything unreadable,
  // including a side alone, reads 0.
  const std::vector<std::pair<QString, double>> reads = {{"1.25R", 1.25}, {"0.75L", -0.75}, {"5", 5}, {"-4", -4},
                                                         {"abc", 0},      {"", 0},          {"L", 0}};
  for (const auto &[text, value] : reads) {
    edit.SetText(text);
    EXPECT_DOUBLE_EQ(edit.GetWindFloatValue(), value) << text.toStdString();
  }
  EXPECT_EQ(edit.FloatFormat(2.5), "2.5R");
  // Values are clamped before formatting: -150 becomes -99, shown as 99L.
  EXPECT_EQ(edit.FloatFormat(-150), "99L");
  EXPECT_EQ(edit.FloatFormat(0), "0");
  edit.SetPrecision(2);
  EXPECT_EQ(edit.FloatFormat(-0.25), "0.25L");
  // Zero takes the precision too, but no side.
  EXPECT_EQ(edit.FloatFormat(0), "0.00");
  // Equal limits switch the clamping off.
  edit.SetMinValue(0);
  edit.SetMaxValue(0);
  EXPECT_DOUBLE_EQ(edit.CheckFloatValue(500), 500);
}

} // namespace
