// The default attributes dialog: rows to settings lines (the empty name dropped), both options, the
// settings written so that the next start sees them, and the completions offered while typing.

#include "EditorDialogsFixture.h"

#include "editors/uDefaultAttributes.h"
#include "foundation/uSettings.h"
#include "persistence/uTags.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using EditorDialogsTest::TTestDatabase;

namespace {

// Each test gets a fresh database in a temporary folder and an installed dialog script. The
// default-tag settings are reset before and after each test because ProgramSettings is shared by
// the whole test process.
class DefaultAttributesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }
  void SetUp() override {
    TDialogs::InstallScript(&Script);
    Reset();
  }
  // The settings outlive the test; leave them as they were found.
  void TearDown() override {
    TDialogs::InstallScript(nullptr);
    Reset();
  }
  static void Reset() {
    ProgramSettings().SetDefaultTags({});
    ProgramSettings().SetForceDefaultTags(false);
  }
  static QTableWidget *Grid(QWidget &dialog) {
    return dialog.findChild<QTableWidget *>(QStringLiteral("sgDefaultTags"));
  }
  // The cell is made current before its text changes, as a user selects a cell before typing. The
  // row handling checked below depends on both the edits and the moves of the current cell.
  static void SetCell(QWidget &dialog, int row, int column, const QString &text) {
    Grid(dialog)->setCurrentCell(row, column);
    Grid(dialog)->item(row, column)->setText(text);
  }
  // What a new start of the program reads from the files.
  static QStringList StoredTags() {
    // A new TProgramSettings read from the files shows what reached the disk, not what the shared
    // in-memory ProgramSettings holds.
    TProgramSettings next(ProgramConstants());
    next.Read();
    return next.DefaultTags();
  }

  TDialogs::Script Script;
  TTestDatabase Data;
};

// The expected lines put Ammunition before Rifle, although Rifle was entered first. Ammunition has
// no value and is kept as "Ammunition=". The row given only a value is dropped.
TEST_F(DefaultAttributesTest, OkDropsTheEmptyNameAndWritesTheSettings) {
  TDefaultAttributesDialog dialog(nullptr, &Data.Db());
  dialog.show();
  ASSERT_EQ(Grid(dialog)->rowCount(), 1);
  EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbNewOnly"))->isChecked());
  SetCell(dialog, 0, 0, QStringLiteral("Rifle"));
  SetCell(dialog, 0, 1, QStringLiteral("Savage"));
  ASSERT_EQ(Grid(dialog)->rowCount(), 2) << "a name in the last row opens a new one";
  SetCell(dialog, 1, 0, QStringLiteral("Ammunition"));
  // Row 2 exists because the name in row 1 opened it; it gets a value but no name.
  SetCell(dialog, 2, 1, QStringLiteral("x"));
  dialog.findChild<QRadioButton *>(QStringLiteral("rbNewAndEdited"))->setChecked(true);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const QStringList expected = {QStringLiteral("Ammunition="), QStringLiteral("Rifle=Savage")};
  EXPECT_EQ(ProgramSettings().DefaultTags(), expected);
  EXPECT_TRUE(ProgramSettings().ForceDefaultTags());
  EXPECT_EQ(StoredTags(), expected);
}

TEST_F(DefaultAttributesTest, RemovedNameIsGoneAfterTheNextStart) {
  // Two saved tags plus the empty row for a new entry give three rows. The force flag makes the
  // dialog open on rbNewAndEdited.
  ProgramSettings().SetDefaultTags({QStringLiteral("Ammunition=Match"), QStringLiteral("Rifle=Savage")});
  ProgramSettings().SetForceDefaultTags(true);
  ProgramSettings().Save();

  TDefaultAttributesDialog dialog(nullptr, &Data.Db());
  dialog.show();
  EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbNewAndEdited"))->isChecked());
  ASSERT_EQ(Grid(dialog)->rowCount(), 3);
  EXPECT_EQ(Grid(dialog)->item(1, 1)->text(), QStringLiteral("Savage"));
  // Emptying a row and leaving it takes the row away.
  SetCell(dialog, 0, 0, QString());
  SetCell(dialog, 0, 1, QString());
  // Moving the current cell off the emptied row is what removes it: three rows become two.
  Grid(dialog)->setCurrentCell(1, 0);
  EXPECT_EQ(Grid(dialog)->rowCount(), 2);
  dialog.findChild<QRadioButton *>(QStringLiteral("rbNewOnly"))->setChecked(true);
  // accept() is called directly, with no button click; StoredTags then checks that the change
  // still reached the files.
  dialog.accept();
  EXPECT_EQ(StoredTags(), QStringList{QStringLiteral("Rifle=Savage")});
  EXPECT_FALSE(ProgramSettings().ForceDefaultTags());
}

// Tags are added straight to the database so that there is something to complete. Column 0 offers
// tag names. Column 1 offers only the values of the row's own name: Rifle gives Sako and Savage,
// not Sapphire of Rings. Here one letter gives nothing, while "ri" matches regardless of case.
// Results are sorted before comparing, so the test does not depend on the order returned.
TEST_F(DefaultAttributesTest, CompletesNamesAndTheValuesOfTheRowsName) {
  Data.Db().TagsInterface().AddTag(QStringLiteral("Rifle"), QStringLiteral("Savage"));
  Data.Db().TagsInterface().AddTag(QStringLiteral("Rifle"), QStringLiteral("Sako"));
  Data.Db().TagsInterface().AddTag(QStringLiteral("Rings"), QStringLiteral("Sapphire"));
  TDefaultAttributesDialog dialog(nullptr, &Data.Db());
  SetCell(dialog, 0, 0, QStringLiteral("Rifle"));
  EXPECT_TRUE(dialog.Completions(0, 0, QStringLiteral("R")).isEmpty());
  QStringList names = dialog.Completions(0, 0, QStringLiteral("ri"));
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Rifle"), QStringLiteral("Rings")}));
  QStringList values = dialog.Completions(0, 1, QStringLiteral("Sa"));
  values.sort();
  EXPECT_EQ(values, (QStringList{QStringLiteral("Sako"), QStringLiteral("Savage")}));
}

} // namespace
