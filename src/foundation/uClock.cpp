#include "foundation/uClock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex gClockMutex;
bool gFixed = false;
QDateTime gFixedTime;
} // namespace

QDateTime TClock::NowQt() {
  std::lock_guard lock(gClockMutex);
  return gFixed ? gFixedTime : QDateTime::currentDateTime();
}

TDateTime TClock::Now() { return QDateTimeToDateTime(NowQt()); }

void TClock::SetFixed(const QDateTime &localTime) {
  std::lock_guard lock(gClockMutex);
  gFixed = true;
  gFixedTime = localTime;
}

void TClock::ResetFixed() {
  std::lock_guard lock(gClockMutex);
  gFixed = false;
}
