#pragma once

// The program's constants and settings, created once per test process inside its sandbox and kept
// for the tests after (the settings are written once more when the process ends). For the test
// fixtures of windows and dialogs, which read both.

#include "foundation/uSettings.h"

namespace TestSupport {

inline void EnsureProgramFoundation() {
  if (!ProgramConstantsExist())
    CreateProgramConstants();
  if (!ProgramSettingsExist())
    CreateProgramSettings();
}

} // namespace TestSupport
