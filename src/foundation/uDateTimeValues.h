#pragma once

// Date-time values (days since 30 December 1899), their parts, Unix seconds and database texts.

#include "foundation/uValueTypes.h"

#include <QString>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

TDateTime QDateTimeToDateTime(const QDateTime &value);
QDateTime DateTimeToQDateTime(TDateTime value);
// Splits a date-time value into its calendar date and wall-clock time (to the millisecond)
// without any time-zone rule, so that a time inside a daylight-saving gap is kept as it is.
void DecodeDateTime(TDateTime value, QDate &date, QTime &time);
// Raises EVantoroError when the parts do not make a valid date and time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime &value);
// Whole seconds since 1970-01-01 00:00:00 of local wall-clock time, as stored in the database.
std::int64_t DateTimeToUnixSeconds(TDateTime value);
TDateTime UnixSecondsToDateTime(std::int64_t seconds);

QString DateToSQLStr(TDateTime value);
QString TimeToSQLStr(TDateTime value);
QString DateTimeToSqlStr(TDateTime value);
// Reads "yyyy-mm-dd hh:nn:ss" by fixed positions (a part that is not a number counts as 0).
// Raises EVantoroError, naming the text, for an impossible date or time.
TDateTime SqlStrToDateTime(const QString &text);
