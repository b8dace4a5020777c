#include "databasewindow/uFilterQuery.h"

#include "foundation/uClock.h"
#include "persistence/uSqlite.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace {

const QString And = QStringLiteral(" AND ");

// The calendar day of a date-time value, as the value of its midnight.
TDateTime DayOf(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return EncodeDateTime(date.year(), date.month(), date.day());
}

// Seconds as the records table stores them: (t - 25569) x 86400, halves to even.
std::int64_t StoredSeconds(TDateTime value) { return DateTimeToUnixSeconds(value); }

QString Join(const QString &left, const QString &right) {
  if (left.isEmpty())
    return right;
  if (right.isEmpty())
    return left;
  return left + And + right;
}

// One attribute condition: the name compared without wildcards of its own, the value as a prefix.
QString TagCondition(const TFilterCondition &condition) {
  return QStringLiteral("(tag LIKE ") + SqlQuote(condition.Name) + QStringLiteral(" AND value LIKE ") +
         SqlQuote(condition.Value + QLatin1Char('%')) + QLatin1Char(')');
}

const QString TagsSelect =
    QStringLiteral("guid IN (SELECT recordGuid FROM tblRecordsTags WHERE tagId IN (SELECT id FROM tblTags WHERE ");

} // namespace

TFilterSettings TFilterSettings::Defaults() {
  const QDate today = TClock::NowQt().date();
  const QDate monthAgo = today.addMonths(-1);
  TFilterSettings settings;
  settings.DateFrom = EncodeDateTime(monthAgo.year(), monthAgo.month(), monthAgo.day());
  settings.DateTo = EncodeDateTime(today.year(), today.month(), today.day());
  settings.TimeFrom = EncodeDateTime(today.year(), today.month(), today.day(), 6);
  settings.TimeTo = EncodeDateTime(today.year(), today.month(), today.day(), 18);
  settings.Conditions.push_back(TFilterCondition());
  return settings;
}

void TFilterSettings::TurnOff() {
  DateFilter = false;
  TimeFilter = false;
  AttributeFilter = false;
}

std::int64_t FilterDayStart(TDateTime day) { return StoredSeconds(DayOf(day)); }

std::int64_t FilterDayEnd(TDateTime day) {
  constexpr double LastMillisecond = (86400000.0 - 1.0) / 86400000.0;
  return StoredSeconds(DayOf(day) + LastMillisecond);
}

QString BuildFilterQuery(const TFilterSettings &settings) {
  QString query;
  if (settings.DateFilter)
    query = Join(query, BuildFilterQueryDates(settings));
  if (settings.TimeFilter)
    query = Join(query, BuildFilterQueryTimes(settings));
  if (settings.AttributeFilter)
    query = Join(query, BuildFilterQueryAttributes(settings));
  return query;
}

QString BuildFilterQueryDates(const TFilterSettings &settings) {
  const QString from = QString::number(FilterDayStart(settings.DateFrom));
  const QString to = QString::number(FilterDayEnd(settings.DateTo));
  if (settings.DateFilterFrom && settings.DateFilterTo)
    return QStringLiteral("date BETWEEN ") + from + And + to;
  if (settings.DateFilterFrom)
    return QStringLiteral("date >= ") + from;
  if (settings.DateFilterTo)
    return QStringLiteral("date <= ") + to;
  return QString();
}

QString BuildFilterQueryTimes(const TFilterSettings &settings) {
  // An evening-to-morning range (From after To) matches nothing; it is not swapped or split.
  const QString column = QStringLiteral("time([date], 'unixepoch')");
  const QString from = SqlQuote(TimeToSQLStr(settings.TimeFrom));
  const QString to = SqlQuote(TimeToSQLStr(settings.TimeTo));
  if (settings.TimeFilterFrom && settings.TimeFilterTo)
    return column + QStringLiteral(" BETWEEN ") + from + And + to;
  if (settings.TimeFilterFrom)
    return column + QStringLiteral(" >= ") + from;
  if (settings.TimeFilterTo)
    return column + QStringLiteral(" <= ") + to;
  return QString();
}

QString BuildFilterQueryAttributes(const TFilterSettings &settings) {
  QStringList pieces;
  for (const TFilterCondition &condition : settings.Conditions) {
    if (condition.Name.trimmed().isEmpty())
      continue;
    if (settings.AttributeMatch == amAll)
      pieces.append(TagsSelect + TagCondition(condition) + QStringLiteral(")) "));
    else
      pieces.append(TagCondition(condition) + QLatin1Char(' '));
  }
  if (pieces.isEmpty())
    return QString();
  if (settings.AttributeMatch == amAll)
    return pieces.join(QStringLiteral("AND "));
  return TagsSelect + pieces.join(QStringLiteral("OR ")) + QStringLiteral("))");
}
