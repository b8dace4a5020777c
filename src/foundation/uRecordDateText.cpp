/*
 * Formats a record's date-time as the locale's short date, a space and the short time, caching
 * each text by Julian day and by milliseconds since midnight.
 */
#include "foundation/uRecordDateText.h"

#include <QDate>
#include <QTime>

// A new formatter per call, so nothing is cached between calls.
QString RecordDateText(TDateTime value) { return TRecordDateTexts().Text(value); }

QString TRecordDateTexts::Text(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  auto day = FDays.constFind(date.toJulianDay());
  if (day == FDays.constEnd())
    day = FDays.insert(date.toJulianDay(), FLocale.toString(date, QLocale::ShortFormat));
  auto clock = FTimes.constFind(time.msecsSinceStartOfDay());
  if (clock == FTimes.constEnd())
    clock = FTimes.insert(time.msecsSinceStartOfDay(), FLocale.toString(time, QLocale::ShortFormat));
  return *day + QLatin1Char(' ') + *clock;
}
