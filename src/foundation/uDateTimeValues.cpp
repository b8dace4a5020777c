/*
 * Converts between date-time values, counted in days from 30 December 1899 with the time of day as
 * the fraction, and Qt dates, calendar fields, Unix seconds and the database's text form. Decoding
 * goes through DecodeDateTime; encoding checks its fields with TryEncodeDateTime, whose failure
 * EncodeDateTime and SqlStrToDateTime raise as EVantoroError.
 */
#include "foundation/uDateTimeValues.h"

#include "foundation/uNumberText.h"
#include "foundation/uErrors.h"

#include <QTime>

#include <algorithm>

namespace {
constexpr std::int64_t MSecsPerDay = 86400000;
constexpr double UnixEpochDays = 25569.0; // 1970-01-01 on the date-time scale
const QDate &EpochDate() {
  static const QDate epoch(1899, 12, 30);
  return epoch;
}
} // namespace

// Date-time values are local wall-clock times; only the date and the time of day are read, so
// that no time-zone or daylight-saving shift enters the arithmetic.
TDateTime QDateTimeToDateTime(const QDateTime &value) {
  // 1 January 1970 at noon gives 25569 days plus 0.5.
  return double(EpochDate().daysTo(value.date())) + double(value.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
}

void DecodeDateTime(TDateTime value, QDate &date, QTime &time) {
  // Milliseconds are rounded half to even first, so a value a hair below midnight decodes as 00:00
  // of the next day.
  const std::int64_t msecs = RoundHalfEven(value * double(MSecsPerDay));
  std::int64_t days = msecs / MSecsPerDay;
  std::int64_t rest = msecs % MSecsPerDay;
  // Integer division truncates toward zero, so a negative rest moves one day back: -0.25 gives
  // days 0 and rest -21600000, then 29 December 1899 at 18:00.
  if (rest < 0) {
    --days;
    rest += MSecsPerDay;
  }
  date = EpochDate().addDays(days);
  time = QTime::fromMSecsSinceStartOfDay(int(rest));
}

QDateTime DateTimeToQDateTime(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return QDateTime(date, time, Qt::LocalTime);
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime &value) {
  // The database texts hold four-digit years.
  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
    return false;
  const QTime time(hour, minute, second, msec);
  value =
      double(EpochDate().daysTo(QDate(year, month, day))) + double(time.msecsSinceStartOfDay()) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  TDateTime value = 0;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, msec, value))
    throw EVantoroError(QString::asprintf("Invalid date and time: %.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d", year, month, day,
                                          hour, minute, second, msec));
  return value;
}

// Rounds half to even to whole seconds: 25569.5 gives 43200.
std::int64_t DateTimeToUnixSeconds(TDateTime value) { return RoundHalfEven((value - UnixEpochDays) * 86400.0); }

TDateTime UnixSecondsToDateTime(std::int64_t seconds) { return double(seconds) / 86400.0 + UnixEpochDays; }

QString DateToSQLStr(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return QString::asprintf("%.4d-%.2d-%.2d", date.year(), date.month(), date.day());
}

QString TimeToSQLStr(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  // Milliseconds are dropped, not rounded: 12:00:00.900 is written as 12:00:00.
  return QString::asprintf("%.2d:%.2d:%.2d", time.hour(), time.minute(), time.second());
}

// Each part decodes the value on its own with the same millisecond rounding, so both agree on the
// day.
QString DateTimeToSqlStr(TDateTime value) { return DateToSQLStr(value) + u' ' + TimeToSQLStr(value); }

TDateTime SqlStrToDateTime(const QString &text) {
  // Fixed positions of "yyyy-mm-dd hh:nn:ss".
  const auto part = [&text](qsizetype start, qsizetype length) {
    // A field that is not a number reads as 0, which fails validation for year, month or day; the
    // clamp keeps large numbers within int range before the year check rejects them.
    return int(std::clamp<std::int64_t>(StrToIntDef(text.mid(start, length), 0), -9999, 9999));
  };
  TDateTime value = 0;
  if (!TryEncodeDateTime(part(0, 4), part(5, 2), part(8, 2), part(11, 2), part(14, 2), part(17, 2), 0, value))
    throw EVantoroError(QStringLiteral("\"%1\" is not a valid date and time.").arg(text));
  return value;
}
