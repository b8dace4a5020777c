/*
 * Supplies random colours kept apart from each other and from white, an increasing microsecond
 * stamp, new temporary file names and the pictures folder. Only MicroTime keeps state between
 * calls: a start offset fixed on its first call and the last value it returned.
 */
#include "foundation/uColoursAndClocks.h"

#include "foundation/uDateTimeValues.h"
#include "foundation/uErrors.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

TColor GenerateRandomColour(const std::vector<TColor> &existing) {
  QRandomGenerator *random = QRandomGenerator::global();
  for (;;) {
    // bounded excludes its upper limit, so each component lies in 50..254; the loop draws again
    // until a colour passes both tests below.
    const int blue = random->bounded(50, 255);
    const int green = random->bounded(50, 255);
    const int red = random->bounded(50, 255);
    if (red > 225 && green > 225 && blue > 225)
      continue; // too close to white, the target's background
    // A colour is rejected only when all three of its components lie within 7 of the same existing
    // colour.
    const bool tooClose = std::any_of(existing.begin(), existing.end(), [&](TColor colour) {
      return std::abs(ColorRed(colour) - red) < 8 && std::abs(ColorGreen(colour) - green) < 8 &&
             std::abs(ColorBlue(colour) - blue) < 8;
    });
    if (!tooClose)
      return RGBToColor(red, green, blue);
  }
}

std::int64_t MicroTime() {
  using namespace std::chrono;
  // The whole second of the wall clock at which the monotonic counter started, fixed once, so that
  // the result follows the monotonic counter and never jumps with changes of the wall clock.
  static const std::int64_t startSeconds = [] {
    const double counter = duration<double>(steady_clock::now().time_since_epoch()).count();
    // Local wall-clock seconds since 30 December 1899 minus the counter's seconds: the offset that
    // puts counter readings on that scale.
    const double now = QDateTimeToDateTime(QDateTime::currentDateTime()) * 86400.0;
    return static_cast<std::int64_t>(std::floor(now - counter));
  }();
  static std::atomic<std::int64_t> last{0};

  const std::int64_t micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  const std::int64_t reading = startSeconds * 1000000 + micros;
  // Two calls within the same microsecond still get different values.
  std::int64_t previous = last.load();
  for (;;) {
    // If an earlier call returned 1000 and this reading is also 1000, the result is 1001; a failed
    // exchange reloads previous and the step is tried again.
    const std::int64_t next = std::max(reading, previous + 1);
    if (last.compare_exchange_weak(previous, next))
      return next;
  }
}

QString GetTemporaryFilename() {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/VT~XXXXXX.tmp"));
  // The file has to outlive this object, so that the returned name refers to an existing empty
  // file.
  file.setAutoRemove(false);
  if (!file.open())
    throw EVantoroError(QStringLiteral("Could not create a temporary file in \"%1\": %2")
                            .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
  const QString name = file.fileName();
  file.close();
  return name;
}

QString GetMyPicturesFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty()) {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
      documents = QDir::homePath();
    folder = documents + QStringLiteral("/My Pictures");
  }
  if (!folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}
