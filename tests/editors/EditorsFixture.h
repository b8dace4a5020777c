#pragma once

// Helpers of the editor tests: the program constants and settings in the test's sandbox, dialogs
// answered by a script, and pictures of the dialogs saved when VANTORO_SCREENSHOTS names a folder.

#include "support/Screenshots.h"
#include "foundation/uSettings.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace EditorsTest {

class TEditorsTestBase : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }
  void SetUp() override {
    TDialogs::InstallScript(&Script);
    ProgramSettings().SetDefaultTags({});
    ProgramSettings().SetForceDefaultTags(false);
  }
  // The settings outlive the test and are written once more when the program ends; leave them as
  // they were found.
  void TearDown() override {
    TDialogs::InstallScript(nullptr);
    ProgramSettings().SetDefaultTags({});
    ProgramSettings().SetForceDefaultTags(false);
  }

  // The instructions of the messages shown so far.
  QStringList Instructions() const {
    QStringList list;
    for (const TDialogRecord &record : Script.Asked)
      list.append(record.Instruction);
    return list;
  }

  TDialogs::Script Script;
};

using TestSupport::SaveScreenshot;

} // namespace EditorsTest
