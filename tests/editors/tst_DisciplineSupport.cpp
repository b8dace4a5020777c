// The discipline dialog: the states it opens with, the click cycle with the mixed state only where
// it was mixed, "Select All", and what OK and Cancel leave in the database.

#include "EditorDialogsFixture.h"
#include "EditorScreenshots.h"

#include "editors/uDisciplineSupport.h"
#include "foundation/uSettings.h"
#include "shell/uDialogs.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using EditorDialogsTest::SaveScreenshot;
using EditorDialogsTest::ShowActive;
using EditorDialogsTest::TTestDatabase;

namespace {

// The database holds four groups, one for each opening state: Palma with 2 of 2 hidden, F-Class
// with none of 3 hidden, one ungrouped range, and Mixed with 1 of 4 hidden.
class DisciplineSupportTest : public ::testing::Test {
protected:
  // The program constants are created only if an earlier suite has not already made them.
  static void SetUpTestSuite() {
    if (!ProgramConstantsExist())
      CreateProgramConstants();
  }
  void SetUp() override {
    TDialogs::InstallScript(&Script);
    Data.AddRanges(QStringLiteral("Palma"), 2, 2);
    Data.AddRanges(QStringLiteral("F-Class"), 3, 0);
    Data.AddRanges(QString(), 1, 0);
    Data.AddRanges(QStringLiteral("Mixed"), 4, 1);
  }
  void TearDown() override { TDialogs::InstallScript(nullptr); }

  static QListWidget *List(QWidget &dialog) {
    return dialog.findChild<QListWidget *>(QStringLiteral("lstDisciplines"));
  }
  // Entries are found by their text because the list uses the dialog's own order, not the order in
  // which the ranges were added. Gives -1 when no entry matches exactly.
  static int Row(QWidget &dialog, const QString &text) {
    const QList<QListWidgetItem *> found = List(dialog)->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : List(dialog)->row(found.first());
  }
  // A click on the entry's text, or on its check box.
  static void ClickEntry(QWidget &dialog, int row, bool onCheckBox) {
    QListWidget *list = List(dialog);
    const QRect rect = list->visualItemRect(list->item(row));
    const QPoint point =
        onCheckBox ? QPoint(rect.left() + 10, rect.center().y()) : QPoint(rect.right() - 10, rect.center().y());
    // Mouse events for list items are received by the viewport, not by the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
  }

  TDialogs::Script Script;
  TTestDatabase Data;
};

// The ungrouped entry comes first, then the groups by name. Ungrouped and F-Class have no hidden
// range and open checked, Mixed opens mixed, and Palma, with every range hidden, opens unchecked.
TEST_F(DisciplineSupportTest, OpensWithTheStatesOfTheRanges) {
  TDisciplineSupportDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  QStringList texts;
  for (int row = 0; row < List(dialog)->count(); ++row)
    texts.append(List(dialog)->item(row)->text());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("[ungrouped]"), QStringLiteral("F-Class"), QStringLiteral("Mixed"),
                                QStringLiteral("Palma")}));
  EXPECT_EQ(dialog.State(0), dsChecked);
  EXPECT_EQ(dialog.State(1), dsChecked);
  EXPECT_EQ(dialog.State(2), dsMixed);
  EXPECT_EQ(dialog.State(3), dsUnchecked);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Discipline Support"));
  SaveScreenshot(dialog, QStringLiteral("discipline-support.png"));
}

// The same cycle is checked once clicking the text and once clicking the check box. Three clicks
// take Mixed through checked and unchecked back to mixed, which the second pass asserts before it
// starts.
TEST_F(DisciplineSupportTest, ClicksCycleAndMixedOnlyWhereItWasMixed) {
  TDisciplineSupportDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  const int mixed = Row(dialog, QStringLiteral("Mixed"));
  const int fclass = Row(dialog, QStringLiteral("F-Class"));
  for (const bool onCheckBox : {false, true}) {
    SCOPED_TRACE(onCheckBox ? "check box" : "text");
    ASSERT_EQ(dialog.State(mixed), dsMixed);
    // A discipline that opened mixed may return to mixed, so its cycle has three states.
    const TDisciplineState cycle[] = {dsChecked, dsUnchecked, dsMixed};
    for (const TDisciplineState expected : cycle) {
      ClickEntry(dialog, mixed, onCheckBox);
      EXPECT_EQ(dialog.State(mixed), expected);
    }
    // A discipline that opened checked goes from unchecked straight back to checked.
    ClickEntry(dialog, fclass, onCheckBox);
    EXPECT_EQ(dialog.State(fclass), dsUnchecked);
    ClickEntry(dialog, fclass, onCheckBox);
    EXPECT_EQ(dialog.State(fclass), dsChecked);
  }
  // The keyboard follows the same rule.
  List(dialog)->setCurrentRow(fclass);
  QTest::keyClick(List(dialog), Qt::Key_Space);
  EXPECT_EQ(dialog.State(fclass), dsUnchecked);
  QTest::keyClick(List(dialog), Qt::Key_Space);
  EXPECT_EQ(dialog.State(fclass), dsChecked);
}

// One click each takes F-Class from checked to unchecked and Palma from unchecked to checked,
// while Mixed stays mixed. OK must then hide every F-Class range and show every Palma range. The
// untouched ungrouped range stays shown.
TEST_F(DisciplineSupportTest, OkAppliesStatesAndLeavesMixedRangesAlone) {
  TDisciplineSupportDialog dialog(nullptr, &Data.Db());
  ShowActive(dialog);
  ClickEntry(dialog, Row(dialog, QStringLiteral("F-Class")), false); // unchecked
  ClickEntry(dialog, Row(dialog, QStringLiteral("Palma")), false);   // checked (never mixed)
  ASSERT_EQ(dialog.State(Row(dialog, QStringLiteral("Mixed"))), dsMixed);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The Mixed ranges sort by name from 1 to 4, and only the first was hidden, so a mixed state
  // leaves them exactly as stored.
  EXPECT_EQ(Data.StoredHidden(QStringLiteral("Mixed")), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(Data.StoredHidden(QStringLiteral("F-Class")), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Data.StoredHidden(QStringLiteral("Palma")), (std::vector<bool>{false, false}));
  EXPECT_EQ(Data.StoredHidden(QString()), (std::vector<bool>{false}));
}

// Execute runs the dialog modally, so the key press and the clicks are queued with a zero timer
// and run inside its loop.
TEST_F(DisciplineSupportTest, SelectAllThenCancelChangesNothing) {
  bool accepted = true;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TDisciplineSupportDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ShowActive(*dialog);
    List(*dialog)->setFocus();
    // Ctrl+A must check every entry, including Palma, which opened unchecked, and Mixed, which
    // opened mixed.
    QTest::keyClick(List(*dialog), Qt::Key_A, Qt::ControlModifier);
    for (int row = 0; row < List(*dialog)->count(); ++row)
      EXPECT_EQ(dialog->State(row), dsChecked) << row;
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
  });
  // Cancel must make Execute return false and write nothing: Palma stays fully hidden and Mixed
  // keeps its single hidden range.
  accepted = TDisciplineSupportDialog::Execute(nullptr, &Data.Db());
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Data.StoredHidden(QStringLiteral("Palma")), (std::vector<bool>{true, true}));
  EXPECT_EQ(Data.StoredHidden(QStringLiteral("Mixed")), (std::vector<bool>{true, false, false, false}));
}

} // namespace
