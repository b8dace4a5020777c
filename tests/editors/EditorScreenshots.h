#pragma once

// Showing the dialogs under test, and pictures of them saved when VANTORO_SCREENSHOTS names a folder (for looking at
// them).

#include "support/Screenshots.h"
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace EditorDialogsTest {

// Shows the dialog as the active window, so that it takes the keyboard focus as on a desktop.
inline void ShowActive(QWidget &widget) {
  widget.show();
  widget.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
}

using TestSupport::SaveScreenshot;

} // namespace EditorDialogsTest
