#include "editors/uRecordEditor.h"

#include "EditorsFixture.h"
#include "foundation/uErrors.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlWhere.h"
#include "persistence/uTags.h"
#include "shell/uFieldRefusal.h"
#include "statistics/SummaryFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace EditorsTest;

namespace {

class RecordEditorTest : public TEditorsTestBase {
protected:
  void SetUp() override {
    TEditorsTestBase::SetUp();
    Shooter = Data.AddShooter(QStringLiteral("Alice Archer"));
    Range = Data.AddRange(QStringLiteral("Bisley 300"));
    Form = Data.AddForm(QStringLiteral("Queen's I"));
    Records = Data.Db().DetailsInterface().NewRecordset();
  }

  // The editor bound to the recordset's record at `index` (negative: a new record), shown.
  std::unique_ptr<TRecordEditorDialog> Open(int index) {
    auto editor = std::make_unique<TRecordEditorDialog>(nullptr, &Data.Db());
    editor->SetDetails(Records.get(), index);
    editor->show();
    return editor;
  }

  template <class T> static T *Find(QWidget &editor, const char *name) {
    T *widget = editor.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  static QStringList Rows(QWidget &editor) {
    QStringList rows;
    auto *grid = Find<QTableWidget>(editor, "sgTags");
    for (int row = 0; row < grid->rowCount(); ++row)
      rows.append((grid->item(row, 0) ? grid->item(row, 0)->text() : QString()) + "=" +
                  (grid->item(row, 1) ? grid->item(row, 1)->text() : QString()));
    return rows;
  }

  // Fills the required fields: shooter text, the first range and the first form.
  static void FillRequired(QWidget &editor, const QString &shooter) {
    Find<QComboBox>(editor, "cmbShooter")->setEditText(shooter);
    Find<QComboBox>(editor, "cmbRange")->setCurrentIndex(0);
    Find<QComboBox>(editor, "cmbForm")->setCurrentIndex(0);
  }

  static void ClickOK(QWidget &editor) { QTest::mouseClick(Find<QPushButton>(editor, "btnOK"), Qt::LeftButton); }

  SummaryTest::TSummaryDatabase Data;
  TShooter *Shooter = nullptr;
  TRange *Range = nullptr;
  TShootForm *Form = nullptr;
  std::unique_ptr<TProviderDetailsSql> Records;
};

TEST_F(RecordEditorTest, NewRecordStartsWithTheDefaultAttributes) {
  ProgramSettings().SetDefaultTags({QStringLiteral("Club=County"), QStringLiteral("Lane=")});
  auto editor = Open(-1);
  EXPECT_EQ(Rows(*editor), QStringList({"Club=County", "Lane=", "="}));
  EXPECT_TRUE(Find<QPushButton>(*editor, "btnOK")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(*editor, "btnDefaults")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(*editor, "btnDisciplines")->isEnabled());
  EXPECT_TRUE(Find<QLabel>(*editor, "lblRangeDistance")->text().isEmpty());
  SaveScreenshot(*editor, QStringLiteral("record-editor-new.png"));
}

TEST_F(RecordEditorTest, ExistingRecordKeepsItsAttributesAndShowsItsSettings) {
  const QString guid = Data.AddRecord(Shooter, Range, Form, 8);
  Data.Db().TagsInterface().AddRecordTag(guid, QStringLiteral("club"), QStringLiteral("North"));
  Data.Db().TagsInterface().AddRecordTag(guid, QStringLiteral("Wind"), QStringLiteral("gusty"));
  Records = Data.Db().DetailsInterface().GetRecordset();
  ASSERT_EQ(Records->Count(), 1);
  TShootDetails &details = *Records->Data(0);
  details.SetWindage(-2.5);
  details.SetElevation(12.75);
  details.SetForesight(3.6);
  details.SetComment(QStringLiteral("Morning detail"));
  ProgramSettings().SetDefaultTags({QStringLiteral("Club=County"), QStringLiteral("Lane=4")});
  ProgramSettings().SetForceDefaultTags(true);

  auto editor = Open(0);
  // The name match ignores case and a value that is there is never overwritten.
  EXPECT_EQ(Rows(*editor), QStringList({"club=North", "Lane=4", "Wind=gusty", "="}));
  EXPECT_EQ(Find<QComboBox>(*editor, "cmbShooter")->currentText(), "Alice Archer");
  EXPECT_EQ(Find<QComboBox>(*editor, "cmbRange")->currentText(), "Bisley 300");
  EXPECT_EQ(Find<QComboBox>(*editor, "cmbForm")->currentText(), "Queen's I");
  EXPECT_EQ(Find<QLabel>(*editor, "lblRangeDistance")->text(), "300 Yards");
  EXPECT_EQ(Find<QLabel>(*editor, "lblFormSighters")->text(), "2");
  EXPECT_EQ(Find<QLabel>(*editor, "lblFormShots")->text(), "10");
  EXPECT_EQ(Find<QLineEdit>(*editor, "edtWindage")->text(), "-2.5");
  EXPECT_EQ(Find<QLabel>(*editor, "lblWindage")->text(), "-2.5");
  EXPECT_EQ(Find<QLineEdit>(*editor, "edtElevation")->text(), "12.75");
  EXPECT_EQ(Find<QLineEdit>(*editor, "edtForesight")->text(), "3.6");
  EXPECT_EQ(Find<QLineEdit>(*editor, "edtComment")->text(), "Morning detail");
  SaveScreenshot(*editor, QStringLiteral("record-editor-existing.png"));

  Find<QLineEdit>(*editor, "edtComment")->setText(QStringLiteral("Afternoon"));
  ClickOK(*editor);
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  EXPECT_TRUE(Records->ItemAt(0)->Edited());
  EXPECT_EQ(details.Comment(), "Afternoon");
  EXPECT_DOUBLE_EQ(details.Windage(), -2.5);
  EXPECT_DOUBLE_EQ(details.Foresight(), 3.6);
  EXPECT_EQ(details.Keys().ShooterName(), Shooter->PrimaryKey());
  // The merged default went into the database with the record's own attributes.
  QStringList stored = Data.Db().TagsInterface().GetRecordTags(guid);
  stored.sort(Qt::CaseInsensitive);
  EXPECT_EQ(stored,
            QStringList({MakeTagLine("club", "North"), MakeTagLine("Lane", "4"), MakeTagLine("Wind", "gusty")}));
}

TEST_F(RecordEditorTest, ValidationNamesTheMissingFieldAndKeepsTheDialogOpen) {
  auto editor = Open(-1);
  ClickOK(*editor);
  Find<QComboBox>(*editor, "cmbShooter")->setEditText(QStringLiteral("Alice Archer"));
  ClickOK(*editor);
  Find<QComboBox>(*editor, "cmbRange")->setCurrentIndex(0);
  ClickOK(*editor);
  EXPECT_EQ(Instructions(),
            QStringList({"You must specify a shooter name", "You must specify a range", "You must specify a form"}));
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(Records->Count(), 0);
  EXPECT_THROW(editor->SetDetails(nullptr, 0), EVantoroError);
}

TEST_F(RecordEditorTest, WindageAndElevationTextsReadAsMixedFractions) {
  struct TCase {
    const char *Windage;
    double Stored;
    const char *Shown;
  };
  const TCase cases[] = {
      {"1 1/4R", 1.25, "1.25"}, {"3l", -3, "-3"}, {"3x", 3, "3"}, {"2 1/2L", -2.5, "-2.5"}, {"", 0, "0"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Windage);
    auto editor = Open(-1);
    FillRequired(*editor, QStringLiteral("Alice Archer"));
    auto *windage = Find<QLineEdit>(*editor, "edtWindage");
    windage->setFocus();
    QTest::keyClicks(windage, QString::fromLatin1(c.Windage));
    QTest::keyClicks(Find<QLineEdit>(*editor, "edtElevation"), QStringLiteral("10 3/4"));
    EXPECT_EQ(Find<QLabel>(*editor, "lblWindage")->text(), c.Shown);
    EXPECT_EQ(Find<QLabel>(*editor, "lblElevation")->text(), "10.75");
    ClickOK(*editor);
    ASSERT_EQ(editor->result(), QDialog::Accepted);
    const TShootDetails &details = *Records->Data(editor->RecordIndex());
    EXPECT_DOUBLE_EQ(details.Windage(), c.Stored);
    EXPECT_DOUBLE_EQ(details.Elevation(), 10.75);
  }
}

// Letters in a sight field are refused as they are typed, with a sentence saying what the field
// takes; an unfinished number left in a field (by the focus or by Enter) gives the last good one
// back. Nothing is saved as 0 without a word.
TEST_F(RecordEditorTest, SightFieldsRefuseWhatIsNoNumberAndKeepTheOldValue) {
  auto editor = Open(-1);
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  FillRequired(*editor, QStringLiteral("Alice Archer"));
  auto *foresight = Find<QLineEdit>(*editor, "edtForesight");
  auto *windage = Find<QLineEdit>(*editor, "edtWindage");
  auto *elevation = Find<QLineEdit>(*editor, "edtElevation");
  foresight->setText(QStringLiteral("3.6"));
  windage->setText(QStringLiteral("1L"));
  elevation->setText(QStringLiteral("12"));
  struct TCase {
    QLineEdit *Edit;
    const char *Typed;
    const char *Kept;
    const char *Says;
  };
  const TCase cases[] = {
      {foresight, "abc", "3.6", "The foresight is a number of millimetres"},
      {windage, "xyz", "1L", "The windage is a number of minutes, with L or R"},
      {elevation, "twelve", "12", "The elevation is a number of minutes"},
      {elevation, " 3/", "12", "The elevation is a number of minutes"}, // unfinished, then the focus leaves
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    TakeLastRefusal();
    c.Edit->setFocus();
    c.Edit->end(false);
    QTest::keyClicks(c.Edit, QString::fromLatin1(c.Typed));
    Find<QLineEdit>(*editor, "edtComment")->setFocus();
    EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Kept));
    EXPECT_TRUE(TakeLastRefusal().startsWith(QString::fromLatin1(c.Says)));
  }
  // Enter on an unfinished text keeps the dialog open with the last good value.
  windage->setFocus();
  windage->end(false);
  QTest::keyClicks(windage, QStringLiteral(" 1/"));
  QTest::keyClick(windage, Qt::Key_Return);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(windage->text(), "1L");
  EXPECT_FALSE(TakeLastRefusal().isEmpty());
  ClickOK(*editor);
  ASSERT_EQ(editor->result(), QDialog::Accepted);
  const TShootDetails &details = *Records->Data(editor->RecordIndex());
  EXPECT_DOUBLE_EQ(details.Foresight(), 3.6);
  EXPECT_DOUBLE_EQ(details.Windage(), -1.0);
  EXPECT_DOUBLE_EQ(details.Elevation(), 12.0);
}

// A new card is proposed from the card added last (or the tree node chosen) and takes the sights of
// the shooter's latest card at the range, so that a second card needs only OK.
TEST_F(RecordEditorTest, NewCardIsProposedFromTheLastCardWithTheShootersSights) {
  TShooter *bob = Data.AddShooter(QStringLiteral("Bob Bowman"));
  TRange *far = Data.AddRange(QStringLiteral("Bisley 600"));
  TShootForm *second = Data.AddForm(QStringLiteral("Queen's II"));
  const auto sights = [&](const QString &guid, double foresight, double windage, double elevation) {
    auto records = Data.Db().DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), guid));
    TShootDetails &details = *records->Data(0);
    details.SetForesight(foresight);
    details.SetWindage(windage);
    details.SetElevation(elevation);
    records->ItemAt(0)->Edit();
    Data.Db().DetailsInterface().CommitRecordset(*records);
  };
  // Alice at 300: the card of May is her latest there though the card of April was added after it.
  sights(Data.AddRecord(Shooter, Range, Form, 8, 10, 0, EncodeDateTime(2026, 5, 1, 10)), 3.6, -1.5, 10);
  sights(Data.AddRecord(Shooter, Range, Form, 8, 10, 0, EncodeDateTime(2026, 4, 1, 10)), 3.4, 1, 11.5);
  sights(Data.AddRecord(bob, far, second, 8, 10, 0, EncodeDateTime(2026, 3, 1, 10)), 4.2, 2.25, 14.5);

  const auto proposed = [&](const TNewCardKeys &chosen) {
    auto editor = Open(-1);
    editor->ProposeNewCard(chosen);
    return editor;
  };
  const auto texts = [&](QWidget &editor) {
    return QStringList(
        {Find<QComboBox>(editor, "cmbShooter")->currentText(), Find<QComboBox>(editor, "cmbRange")->currentText(),
         Find<QComboBox>(editor, "cmbForm")->currentText(), Find<QLineEdit>(editor, "edtForesight")->text(),
         Find<QLineEdit>(editor, "edtWindage")->text(), Find<QLineEdit>(editor, "edtElevation")->text()});
  };
  // The card added last: Bob at 600 with his sights there.
  auto last = proposed({});
  EXPECT_EQ(texts(*last), QStringList({"Bob Bowman", "Bisley 600", "Queen's II", "4.2", "2.25", "14.5"}));
  // Alice's node chosen: Alice at the last card's range, where she has no card; her sights follow
  // when the range is changed to hers, as long as the sights were not touched.
  auto alice = proposed({Shooter->PrimaryKey(), {}, {}});
  EXPECT_EQ(texts(*alice), QStringList({"Alice Archer", "Bisley 600", "Queen's II", "0", "", ""}));
  auto *range = Find<QComboBox>(*alice, "cmbRange");
  range->setCurrentIndex(range->findText(QStringLiteral("Bisley 300")));
  EXPECT_EQ(texts(*alice), QStringList({"Alice Archer", "Bisley 300", "Queen's II", "3.6", "-1.5", "10"}));
  // Sights the user typed stay.
  Find<QLineEdit>(*alice, "edtElevation")->setText(QStringLiteral("10.25"));
  range->setCurrentIndex(range->findText(QStringLiteral("Bisley 600")));
  EXPECT_EQ(Find<QLineEdit>(*alice, "edtElevation")->text(), "10.25");
  // The second card needs only OK.
  ClickOK(*last);
  ASSERT_EQ(last->result(), QDialog::Accepted);
  const TShootDetails &details = *Records->Data(last->RecordIndex());
  EXPECT_EQ(details.Keys().ShooterName(), bob->PrimaryKey());
  EXPECT_DOUBLE_EQ(details.Elevation(), 14.5);
  EXPECT_DOUBLE_EQ(details.Windage(), 2.25);
}

TEST_F(RecordEditorTest, ForesightUpDownCountsTenthsOfAMillimetre) {
  auto editor = Open(-1);
  auto *edit = Find<QLineEdit>(*editor, "edtForesight");
  auto *upDown = Find<TUpDown>(*editor, "udForesight");
  EXPECT_EQ(edit->text(), "0");
  upDown->SetPosition(125);
  EXPECT_EQ(edit->text(), "12.5");

  edit->clear();
  QTest::keyClicks(edit, QStringLiteral("7.35"));
  EXPECT_EQ(upDown->Position(), 73);
  QTest::keyClicks(edit, QStringLiteral("0"));
  EXPECT_EQ(upDown->Position(), 73); // 7.350 is still 73 tenths
  edit->setText(QStringLiteral("7.3"));
  EXPECT_EQ(upDown->Position(), 73);
  // The arrow keys in the edit move the up-down, which rewrites the text.
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(upDown->Position(), 74);
  EXPECT_EQ(edit->text(), "7.4");
  edit->clear();
  EXPECT_EQ(upDown->Position(), 0);
  QTest::keyClick(edit, Qt::Key_Down); // below the minimum: refused
  EXPECT_EQ(upDown->Position(), 0);
  EXPECT_EQ(edit->text(), "");
  QTest::mouseClick(upDown->findChild<QWidget *>("btnUp"), Qt::LeftButton);
  EXPECT_EQ(edit->text(), "0.1");
}

TEST_F(RecordEditorTest, AttributeGridKeepsOneEmptyRowAndDropsEmptiedRows) {
  auto editor = Open(-1);
  auto *grid = Find<QTableWidget>(*editor, "sgTags");
  ASSERT_EQ(grid->rowCount(), 1);
  auto typeInto = [&](int row, int column, const QString &text) {
    grid->setCurrentCell(row, column);
    // Moving onto a cell already opens its editor (every trigger edits).
    if (!grid->indexWidget(grid->model()->index(row, column)))
      grid->editItem(grid->item(row, column));
    auto *cell = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, column)));
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    if (text.isEmpty())
      QTest::keyClick(cell, Qt::Key_Backspace);
    else
      QTest::keyClicks(cell, text);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents(); // the grid ends the edit through a queued call
  };
  typeInto(0, 0, QStringLiteral("Lane"));
  typeInto(0, 1, QStringLiteral("7"));
  typeInto(1, 0, QStringLiteral("Ammunition"));
  EXPECT_EQ(Rows(*editor), QStringList({"Lane=7", "Ammunition=", "="}));
  typeInto(0, 1, QString());
  typeInto(0, 0, QString());
  EXPECT_EQ(Rows(*editor), QStringList({"Ammunition=", "="}));
}

TEST_F(RecordEditorTest, NewRecordAndNewShooterLandInTheDatabase) {
  ProgramSettings().SetDefaultTags({QStringLiteral("Club=County")});
  auto editor = Open(-1);
  // A stray blank around a new name: the shooter is created under the trimmed name and the record
  // is made for it (no "Record Error", no orphan shooter).
  FillRequired(*editor, QStringLiteral("Bob Bowman "));
  Find<QLineEdit>(*editor, "edtComment")->setText(QStringLiteral("First card"));
  ClickOK(*editor);
  ASSERT_EQ(editor->result(), QDialog::Accepted) << Instructions().join("; ").toStdString();
  EXPECT_TRUE(Script.Asked.empty());
  const QString guid = editor->RecordGuid();
  Data.Db().DetailsInterface().CommitRecordset(*Records);

  int bobs = 0;
  QString bobKey;
  auto shooters = Data.Db().ShooterInterface().NewRecordset();
  Data.Db().ShooterInterface().Read(*shooters);
  for (int i = 0; i < shooters->Count(); ++i)
    if (shooters->Data(i)->Name().trimmed() == "Bob Bowman") {
      ++bobs;
      bobKey = shooters->Data(i)->PrimaryKey();
      EXPECT_EQ(shooters->Data(i)->Name(), "Bob Bowman");
    }
  EXPECT_EQ(bobs, 1);

  auto stored = Data.Db().DetailsInterface().GetRecordset();
  const TProviderDetailsItem *item = stored->ByGuid(guid);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Data()->Keys().ShooterName(), bobKey);
  EXPECT_EQ(item->Data()->Keys().RangeName(), Range->PrimaryKey());
  EXPECT_EQ(item->Data()->Keys().FormName(), Form->PrimaryKey());
  EXPECT_EQ(item->Data()->Comment(), "First card");
  EXPECT_EQ(Data.Db().TagsInterface().GetRecordTags(guid), QStringList({MakeTagLine("Club", "County")}));

  // A second record for the same name, typed exactly, takes the existing shooter.
  bool mustReload = true;
  auto second = Open(-1);
  FillRequired(*second, QStringLiteral("Bob Bowman"));
  ClickOK(*second);
  EXPECT_EQ(Records->Data(second->RecordIndex())->Keys().ShooterName(), bobKey);
  mustReload = second->MustReload();
  EXPECT_FALSE(mustReload);
}

} // namespace
