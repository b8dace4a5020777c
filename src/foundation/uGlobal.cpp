#include "foundation/uGlobal.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <numbers>

std::int64_t RoundHalfEven(double value) {
  // nearbyint rounds in the current rounding mode, which is round-to-nearest-even by default.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

double YardsToMetres(double yards) { return yards * YardInMetres; }

double MetresToYards(double metres) { return (1.0 / YardInMetres) * metres; }

int GetMinuteGridWidth(double distanceMm, TMoAMode convention) {
  double width = distanceMm * 2.0 * std::numbers::pi / 21600.0;
  if (convention == mmConventionalMinutes)
    width *= ConventionalMinuteFactor;
  return static_cast<int>(RoundHalfEven(width));
}

double MinuteOfAngle(double distanceMm, double x, double y, TMoAMode convention) {
  if (x == 0.0 && y == 0.0)
    return 0.0;
  return std::sqrt(x * x + y * y) / GetMinuteGridWidth(distanceMm, convention);
}

double MinutesToMillimetres(TMoAMode convention, double minutes, double distanceMm) {
  return minutes * GetMinuteGridWidth(distanceMm, convention);
}

namespace {
const QDateTime &Epoch1899() {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return epoch;
}
} // namespace

// Date-time values are local wall-clock times; they are converted through UTC so that no time-zone
// or daylight-saving shift enters the arithmetic.
TDateTime QDateTimeToDateTime(const QDateTime &value) {
  const QDateTime wall(value.date(), value.time(), Qt::UTC);
  return double(Epoch1899().msecsTo(wall)) / 86400000.0;
}

QDateTime DateTimeToQDateTime(TDateTime value) {
  const qint64 msecs = RoundHalfEven(value * 86400000.0);
  const QDateTime wall = Epoch1899().addMSecs(msecs);
  return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

QString GuidToText(const QUuid &guid) { return guid.toString(QUuid::WithBraces).toUpper(); }

QUuid TextToGuid(const QString &text) { return QUuid::fromString(text.trimmed()); }

QUuid NewGuid() { return QUuid::createUuid(); }
