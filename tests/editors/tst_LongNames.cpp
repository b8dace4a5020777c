// Long names: a 200-character shooter name from an older database does not widen the record
// editor, and names typed into the editors stop at 100 characters with a message.

#include "editors/uForm.h"
#include "editors/uRange.h"
#include "editors/uRecordEditor.h"

#include "EditorsFixture.h"
#include "shell/uLongNames.h"
#include "statistics/SummaryFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

using namespace EditorsTest;

namespace {

const QString LongName = QString(QStringLiteral("Bartholomew-Fitzwilliam ")).repeated(9).left(200);

class LongNames : public TEditorsTestBase {
protected:
  SummaryTest::TSummaryDatabase Data;
};

TEST_F(LongNames, RecordEditorKeepsItsWidthWithA200CharacterShooter) {
  TShooter *shooter = Data.AddShooter(LongName);
  Data.AddRecord(shooter, Data.AddRange(LongName.left(150)), Data.AddForm(LongName.left(120)), 8);
  std::unique_ptr<TProviderDetailsSql> records = Data.Db().DetailsInterface().GetRecordset();
  TRecordEditorDialog editor(nullptr, &Data.Db());
  editor.SetDetails(records.get(), 0);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  QApplication::processEvents();
  auto *names = editor.findChild<QComboBox *>(QStringLiteral("cmbShooter"));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->currentText(), LongName);
  EXPECT_LE(editor.width(), 1366);
  EXPECT_LT(editor.width(), 1000);
  for (const char *name : {"btnOK", "btnCancel"}) {
    auto *button = editor.findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_TRUE(editor.rect().contains(QRect(button->mapTo(&editor, QPoint(0, 0)), button->size()))) << name;
  }
  // The whole name is in the tooltips: of the box and of its item in the list.
  EXPECT_TRUE(names->toolTip().contains(LongName));
  EXPECT_EQ(names->itemData(names->currentIndex(), Qt::ToolTipRole).toString(), LongName);
  SaveScreenshot(editor, QStringLiteral("record-editor-long-name.png"));
}

// Typing stops at the limit and says why; the shooter box, the range and the form names alike.
TEST_F(LongNames, TypedNamesStopAt100CharactersWithAMessage) {
  TRecordEditorDialog record(nullptr, &Data.Db());
  TRangeEditorDialog range(nullptr, &Data.Db());
  TFormEditorDialog form(nullptr, &Data.Db());
  const struct {
    QWidget *Dialog;
    QLineEdit *Field;
  } cases[] = {{&record, record.findChild<QComboBox *>(QStringLiteral("cmbShooter"))->lineEdit()},
               {&range, range.findChild<QLineEdit *>(QStringLiteral("edtName"))},
               {&form, form.findChild<QLineEdit *>(QStringLiteral("edtName"))}};
  for (const auto &c : cases) {
    ASSERT_NE(c.Field, nullptr);
    c.Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Dialog));
    c.Field->clear();
    c.Field->setFocus();
    QToolTip::hideText();
    QTest::keyClicks(c.Field, LongName.left(MaxNameLength + 5));
    EXPECT_EQ(c.Field->text(), LongName.left(MaxNameLength));
    EXPECT_EQ(QToolTip::text(), NameLimitMessage());
    c.Dialog->hide();
  }
}

} // namespace
