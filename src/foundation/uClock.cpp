#include "foundation/uClock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex gClockMutex;
bool gFixed = false;
QDateTime gFixedTime;

// The zone's offset from UTC, looked up at most once a second: asking for the local time reads the
// zone's settings anew every time, which costs more than everything else a new card does (a reader
// makes tens of thousands of cards, each dated now until its own date is read).
constexpr qint64 OffsetLifetimeMs = 1000;
qint64 gOffsetAtMs = 0;
qint64 gOffsetMs = 0;
bool gOffsetKnown = false;

constexpr qint64 MsPerDay = 86400000;
// Days from 30 December 1899 to 1 January 1970.
constexpr qint64 UnixEpochDays = 25569;
} // namespace

QDateTime TClock::NowQt() {
  std::lock_guard lock(gClockMutex);
  return gFixed ? gFixedTime : QDateTime::currentDateTime();
}

TDateTime TClock::Now() {
  std::lock_guard lock(gClockMutex);
  if (gFixed)
    return QDateTimeToDateTime(gFixedTime);
  const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
  if (!gOffsetKnown || utcMs < gOffsetAtMs || utcMs - gOffsetAtMs >= OffsetLifetimeMs) {
    gOffsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
    gOffsetAtMs = utcMs;
    gOffsetKnown = true;
  }
  // Whole days and the time of day of the local wall clock, as a date-time value is made of them.
  const qint64 localMs = utcMs + gOffsetMs;
  const qint64 days = localMs >= 0 ? localMs / MsPerDay : -((-localMs + MsPerDay - 1) / MsPerDay);
  return double(days + UnixEpochDays) + double(localMs - days * MsPerDay) / double(MsPerDay);
}

void TClock::SetFixed(const QDateTime &localTime) {
  std::lock_guard lock(gClockMutex);
  gFixed = true;
  gFixedTime = localTime;
}

void TClock::ResetFixed() {
  std::lock_guard lock(gClockMutex);
  gFixed = false;
}
