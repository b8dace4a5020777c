#pragma once

// Pictures of windows under test, saved when VANTORO_SCREENSHOTS names a folder (for looking at them).

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace TestSupport {

// Saves a picture of the widget as it is drawn, only when asked for; the widget must draw.
inline void SaveScreenshot(QWidget &widget, const QString &name) {
  // Layouts settle in posted events (status bar labels among them).
  QApplication::processEvents();
  const QPixmap picture = widget.grab();
  EXPECT_FALSE(picture.isNull());
  const QString folder = qEnvironmentVariable("VANTORO_SCREENSHOTS");
  if (!folder.isEmpty())
    picture.save(QDir(folder).filePath(name));
}

} // namespace TestSupport
