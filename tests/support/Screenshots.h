#pragma once

// Pictures of windows under test, saved when VANTORO_SCREENSHOTS names a folder (for looking at them).

#include <QApplication>
#include <QDir>
#include <QImage>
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

// Grabs the window, checks that the picture has the window's size and saves it into the folder the
// environment variable names, when it names one.
inline QImage GrabChecked(QWidget &window, const QString &name, const char *folderVariable) {
  const QPixmap grabbed = window.grab();
  EXPECT_EQ(grabbed.deviceIndependentSize().toSize(), window.size()) << name.toStdString();
  const QString folder = qEnvironmentVariable(folderVariable);
  if (!folder.isEmpty()) {
    EXPECT_TRUE(grabbed.save(QDir(folder).filePath(name)));
  }
  return grabbed.toImage();
}

// How many of the pixels sampled every `step` pixels are darker than `darkBelow` or lighter than
// `lightAbove` (grey levels 0-255).
struct TToneCounts {
  int Dark = 0;
  int Light = 0;
  int Samples = 0;
};
inline TToneCounts CountTones(const QImage &picture, int step, int darkBelow, int lightAbove) {
  TToneCounts counts;
  for (int y = 0; y < picture.height(); y += step)
    for (int x = 0; x < picture.width(); x += step) {
      const int grey = qGray(picture.pixel(x, y));
      counts.Dark += grey < darkBelow;
      counts.Light += grey > lightAbove;
      ++counts.Samples;
    }
  return counts;
}

} // namespace TestSupport
