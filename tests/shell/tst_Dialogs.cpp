/*
 * Checks the dialog script: queued answers in Results and Texts are used in order, and every call
 * is recorded in Asked with its texts, icon and kind. Once a queue runs out, the answer is the one
 * closing the dialog would give.
 */
#include "shell/uDialogs.h"

#include <gtest/gtest.h>

TEST(Dialogs, ScriptAnswersAndRecordsQuestions) {
  TDialogs::Script script;
  script.Results = {drYes};
  // The second answer is a null string, which makes the second Input return no value.
  script.Texts = {QStringLiteral("New name"), QString()};
  TDialogs::InstallScript(&script);

  EXPECT_EQ(TDialogs::Message(nullptr, "Question", "Delete?", "Final", diWarning, dbYesNo), drYes);
  // With the script exhausted, closing is the answer: No for Yes/No, Cancel where there is one.
  EXPECT_EQ(TDialogs::Message(nullptr, "Question", "Again?", "", diQuestion, dbYesNo), drNo);
  EXPECT_EQ(TDialogs::Message(nullptr, "Warning", "Close?", "", diWarning, dbOKCancel), drCancel);
  EXPECT_EQ(TDialogs::Input(nullptr, "Rename", "Name:", "Old").value_or("?"), "New name");
  EXPECT_FALSE(TDialogs::Input(nullptr, "Rename", "Name:", "Old").has_value());
  EXPECT_TRUE(TDialogs::Folder(nullptr, "Folder", "").isEmpty());

  // Six calls in all: three messages, two inputs and one folder prompt.
  ASSERT_EQ(script.Asked.size(), 6u);
  EXPECT_EQ(script.Asked[0].Instruction, "Delete?");
  EXPECT_EQ(script.Asked[0].Icon, diWarning);
  EXPECT_EQ(script.Asked[5].Kind, "folder");
  TDialogs::InstallScript(nullptr);
}
