#pragma once

// Showing the dialogs under test, and pictures of them saved when VANTORO_SCREENSHOTS names a folder (for looking at
// them).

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

// Saves a picture of the widget as it is drawn, for looking at; only when asked for.
inline void SaveScreenshot(QWidget &widget, const QString &name) {
  const QPixmap picture = widget.grab();
  EXPECT_FALSE(picture.isNull());
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  if (!folder.isEmpty())
    picture.save(QDir(folder).filePath(name));
}

} // namespace EditorDialogsTest
