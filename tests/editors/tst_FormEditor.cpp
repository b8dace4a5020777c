// The form editor: the linked steps of its two number boxes, typing, the checks and the result.

#include "EditorDialogsFixture.h"
#include "EditorScreenshots.h"

#include "editors/uForm.h"
#include "foundation/uSettings.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using EditorDialogsTest::SaveScreenshot;
using EditorDialogsTest::ShowActive;
using EditorDialogsTest::TTestDatabase;

namespace {

// Each test gets a fresh form dialog on the test database. The dialog script is installed before
// the dialog is built, so every message the dialog raises while it lives is recorded in
// Script.Asked.
class FormEditorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }
  void SetUp() override {
    // Script is a member of the fixture and is destroyed with it. TearDown uninstalls it so that
    // no later test is left pointing at it.
    TDialogs::InstallScript(&Script);
    Dialog = std::make_unique<TFormEditorDialog>(nullptr, &Data.Db());
    ShowActive(*Dialog);
    Name = Dialog->findChild<QLineEdit *>(QStringLiteral("edtName"));
    Sighters = Dialog->findChild<QSpinBox *>(QStringLiteral("edtSighters"));
    Shots = Dialog->findChild<QSpinBox *>(QStringLiteral("edtShots"));
    // ASSERT in SetUp ends the test when any of the three named widgets is missing, so the tests
    // can use the pointers without checking them.
    ASSERT_TRUE(Name && Sighters && Shots);
  }
  void TearDown() override { TDialogs::InstallScript(nullptr); }

  // The spin box's inner line edit is selected and typed over. This sets the value from text
  // rather than from a step, and the linked-step test depends on that difference.
  static void TypeNumber(QSpinBox *box, const QString &text) {
    auto *edit = box->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void ClickOK() { QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton); }
  // Returns the instruction of the most recent message, or an empty string when nothing was asked.
  QString LastMessage() const { return Script.Asked.empty() ? QString() : Script.Asked.back().Instruction; }

  TDialogs::Script Script;
  TTestDatabase Data;
  std::unique_ptr<TFormEditorDialog> Dialog;
  QLineEdit *Name = nullptr;
  QSpinBox *Sighters = nullptr;
  QSpinBox *Shots = nullptr;
};

TEST_F(FormEditorTest, StartsWithLimitsOfTheProgram) {
  EXPECT_EQ(Sighters->value(), 0);
  EXPECT_EQ(Shots->value(), 1);
  EXPECT_EQ(Shots->minimum(), 1);
  EXPECT_EQ(Sighters->maximum(), ProgramConstants().Maximums().MaxSighters);
  EXPECT_EQ(Shots->maximum(), ProgramConstants().Maximums().MaxShots);
  EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Form Editor"));
}

// Trace: from 10 and 10, Up on sighters gives 11 and pushes shots to 11. Down on shots gives 10
// and pulls sighters back to 10. Typing 20 sighters against 10 shots moves neither box, and OK
// stores the pair as typed.
TEST_F(FormEditorTest, StepsPushTheOtherNumberButTypingDoesNot) {
  Sighters->setValue(10);
  Shots->setValue(10);
  QTest::keyClick(Sighters, Qt::Key_Up);
  EXPECT_EQ(Sighters->value(), 11);
  EXPECT_EQ(Shots->value(), 11);

  QTest::keyClick(Shots, Qt::Key_Down);
  EXPECT_EQ(Shots->value(), 10);
  EXPECT_EQ(Sighters->value(), 10);

  TypeNumber(Sighters, QStringLiteral("20"));
  TypeNumber(Shots, QStringLiteral("10"));
  EXPECT_EQ(Sighters->value(), 20);
  EXPECT_EQ(Shots->value(), 10);
  Name->setText(QStringLiteral("Long sighters"));
  ClickOK();
  ASSERT_EQ(Dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Dialog->Form()->Sighters(), 20);
  EXPECT_EQ(Dialog->Form()->Shots(), 10);
}

TEST_F(FormEditorTest, ChecksNameAndNumbersBeforeAddingTheForm) {
  const int forms = Data.Db().Forms()->Count();
  // A name of spaces only counts as no name, and the focus is sent back to the name field.
  Name->setText(QStringLiteral("   "));
  ClickOK();
  EXPECT_EQ(LastMessage(), QStringLiteral("The form must have a name"));
  EXPECT_TRUE(Name->hasFocus());

  Name->setText(QStringLiteral(" Short "));
  // Emptying the inner edit leaves the sighters box with no text. accept() is called directly
  // instead of through the button, and the check still runs, so no form is added.
  Sighters->findChild<QLineEdit *>()->clear();
  Dialog->accept();
  EXPECT_EQ(LastMessage(), QStringLiteral("You must declare the number of sighters"));
  EXPECT_EQ(Data.Db().Forms()->Count(), forms);

  Sighters->setValue(2);
  Shots->setValue(10);
  ClickOK();
  ASSERT_EQ(Dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Data.Db().Forms()->Count(), forms + 1);
  // The blank check trims the name, but the stored name keeps its spaces.
  EXPECT_EQ(Dialog->Form()->Name(), QStringLiteral(" Short ")) << "the name is kept as typed";
  EXPECT_EQ(Dialog->Form()->Sighters(), 2);
  EXPECT_EQ(Dialog->Form()->Shots(), 10);
}

// SetForm loads the stored values: 2 sighters and 10 shots. One Up on shots gives 11, and accept
// writes into the same object that Form() then returns.
TEST_F(FormEditorTest, EditsAnExistingFormAndMarksItEdited) {
  TShootForm *form = Data.Db().Forms()->AddNew()->Data();
  form->SetName(QStringLiteral("Short"));
  form->SetSighters(2);
  form->SetShots(10);
  // The form is committed before the dialog opens, so the Edited mark checked at the end comes
  // from the dialog's accept.
  Data.Db().Commit();

  TFormEditorDialog dialog(nullptr, &Data.Db());
  dialog.SetForm(form);
  ShowActive(dialog);
  auto *shots = dialog.findChild<QSpinBox *>(QStringLiteral("edtShots"));
  EXPECT_EQ(shots->value(), 10);
  EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("edtSighters"))->value(), 2);
  SaveScreenshot(dialog, QStringLiteral("form-editor.png"));
  QTest::keyClick(shots, Qt::Key_Up);
  dialog.accept();
  EXPECT_EQ(form->Shots(), 11);
  EXPECT_EQ(dialog.Form(), form);
  EXPECT_TRUE(Data.Db().Forms()->ByGuid(form->Guid())->Edited());
}

} // namespace
