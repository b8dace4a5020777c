/*
 * Tests RunCommand, which runs an action under an override cursor. On an exception it removes the
 * cursor and shows one error dialog built from the TCommandFailure texts and the exception's
 * message. When no title is given, the window's caption is used. When no instruction is given, the
 * message becomes the instruction; otherwise the message becomes the content.
 */
#include "shell/uCommandGuard.h"

#include "shell/uDialogs.h"
#include "foundation/uErrors.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Scope-bound installation removes the script even when an ASSERT leaves the loop body early.
struct TScriptScope {
  TDialogs::Script Script;
  TScriptScope() { TDialogs::InstallScript(&Script); }
  ~TScriptScope() { TDialogs::InstallScript(nullptr); }
};

} // namespace

TEST(CommandGuard, FailureRestoresTheCursorAndShowsTheMessage) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Record"));
  struct TCase {
    const char *Name;
    TCommandFailure Failure;
    std::function<void()> Action;
    QString Title, Instruction, Content;
  };
  const TCase cases[] = {
      {"error with an instruction",
       {QStringLiteral("Commit Record"), QStringLiteral("The record could not be saved.")},
       [] { throw EVantoroError(QStringLiteral("The database is locked.")); },
       QStringLiteral("Commit Record"),
       QStringLiteral("The record could not be saved."),
       QStringLiteral("The database is locked.")},
      {"error without a title takes the window's caption",
       {},
       [] { throw EVantoroError(QStringLiteral("The file a.xml is not an interchange document.")); },
       QStringLiteral("Record"),
       QStringLiteral("The file a.xml is not an interchange document."),
       QString()},
      {"any standard exception",
       {QString(), QStringLiteral("Nothing was pasted.")},
       [] { throw std::runtime_error("out of range"); },
       QStringLiteral("Record"),
       QStringLiteral("Nothing was pasted."),
       QStringLiteral("out of range")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh script for each case, so Asked holds only that case's dialog.
    TScriptScope scope;
    bool cursorWhileRunning = false;
    EXPECT_FALSE(RunCommand(
        &window, c.Failure,
        [&] {
          // Sampled inside the action to prove the cursor is already set while the command runs.
          cursorWhileRunning = QApplication::overrideCursor() != nullptr;
          c.Action();
        },
        ccWait));
    EXPECT_TRUE(cursorWhileRunning);
    // The cursor is gone even though the action threw.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(scope.Script.Asked.size(), 1u);
    EXPECT_EQ(scope.Script.Asked[0].Icon, diError);
    EXPECT_EQ(scope.Script.Asked[0].Title, c.Title);
    EXPECT_EQ(scope.Script.Asked[0].Instruction, c.Instruction);
    EXPECT_EQ(scope.Script.Asked[0].Content, c.Content);
  }
}

TEST(CommandGuard, SuccessShowsNothingAndLeavesNoCursor) {
  TScriptScope scope;
  bool ran = false;
  EXPECT_TRUE(RunCommand(
      nullptr, {}, [&] { ran = true; }, ccBusy));
  EXPECT_TRUE(ran);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(scope.Script.Asked.empty());
  // Without a cursor asked for, none is set.
  RunCommand(nullptr, {}, [] { EXPECT_EQ(QApplication::overrideCursor(), nullptr); });
}
