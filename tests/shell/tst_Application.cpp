/*
 * Checks that TApplication::Deliver catches any exception a handler throws, returns false and
 * shows one error dialog with the error's text. The four cases cover the program's own error type,
 * a standard exception, an allocation failure and a thrown non-exception value. The dialogs are
 * scripted, so nothing blocks and each one is recorded.
 */
#include "shell/uApplication.h"

#include "foundation/uErrors.h"
#include "shell/uDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>

TEST(Application, AnExceptionFromAnEventIsShownAndTheProgramGoesOn) {
  TDialogs::Script script;
  TDialogs::InstallScript(&script);
  struct TCase {
    std::function<void()> Raise;
    const char *Shown;
  };
  const TCase cases[] = {
      {[] { throw EVantoroError(QStringLiteral("Cannot write the file \"a.xml\": No space left")); },
       "Cannot write the file \"a.xml\": No space left"},
      {[] { throw std::runtime_error("vector too long"); }, "vector too long"},
      {[] { throw std::bad_alloc(); }, "not enough memory"},
      {[] { throw 42; }, "unexpected error"},
  };
  for (const TCase &c : cases) {
    EXPECT_FALSE(TApplication::Deliver([&] {
      c.Raise();
      return true;
    }));
    // An ASSERT, so that back() is never called on an empty list.
    ASSERT_FALSE(script.Asked.empty());
    EXPECT_EQ(script.Asked.back().Icon, diError);
    EXPECT_TRUE(script.Asked.back().Content.contains(QLatin1String(c.Shown)))
        << script.Asked.back().Content.toStdString();
  }
  // Exactly one dialog per thrown case.
  EXPECT_EQ(script.Asked.size(), std::size(cases));
  // An event handled without trouble keeps its answer and shows nothing.
  EXPECT_TRUE(TApplication::Deliver([] { return true; }));
  EXPECT_FALSE(TApplication::Deliver([] { return false; }));
  EXPECT_EQ(script.Asked.size(), std::size(cases));
  // Removes the local script before it goes out of scope, so later dialogs are not recorded into a
  // dead object.
  TDialogs::InstallScript(nullptr);
}
