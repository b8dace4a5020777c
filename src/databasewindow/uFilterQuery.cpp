/*
 * Builds the SQL condition for a TFilterSettings. BuildFilterQuery asks each ticked filter for its
 * piece and joins the non-empty pieces with " AND ". Dates are reduced to calendar days and
 * written into the text as stored seconds. Times of day and attribute texts are bound as
 * parameters. Attribute conditions become subqueries on the tag tables: one per condition for
 * "all", or one shared subquery with OR-ed conditions for "any".
 */
#include "databasewindow/uFilterQuery.h"

#include "foundation/uClock.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace {

const QString And = QStringLiteral(" AND ");

// The calendar day of a date-time value, as the value of its midnight.
TDateTime DayOf(TDateTime value) {
  QDate date;
  QTime time;
  // Dropping the time part and re-encoding only year, month and day gives midnight, so 14:30 on a
  // day becomes that day's 00:00.
  DecodeDateTime(value, date, time);
  return EncodeDateTime(date.year(), date.month(), date.day());
}

// Seconds as the records table stores them: (t - 25569) x 86400, halves to even.
std::int64_t StoredSeconds(TDateTime value) { return DateTimeToUnixSeconds(value); }

TSqlWhere Join(const TSqlWhere &left, const TSqlWhere &right) {
  // An empty side yields the other unchanged, so building up from an empty query never leaves a
  // leading or trailing " AND ".
  if (left.Text().isEmpty())
    return right;
  if (right.Text().isEmpty())
    return left;
  return left + And + right;
}

// One attribute condition: the name compared without wildcards of its own, the value as a prefix.
TSqlWhere TagCondition(const TFilterCondition &condition) {
  // Both parts are bound. Only the value gains a trailing "%", so a typed value "Ri" matches
  // "Rifle".
  return TSqlWhere(QStringLiteral("(tag LIKE ? AND value LIKE ?)"),
                   {condition.Name, condition.Value + QLatin1Char('%')});
}

// Leaves two parentheses open; every caller closes them with "))".
const QString TagsSelect =
    QStringLiteral("guid IN (SELECT recordGuid FROM tblRecordsTags WHERE tagId IN (SELECT id FROM tblTags WHERE ");

} // namespace

TFilterSettings TFilterSettings::Defaults() {
  const QDate today = TClock::NowQt().date();
  // addMonths clamps to the month's last day, so 31 March gives the last day of February.
  const QDate monthAgo = today.addMonths(-1);
  TFilterSettings settings;
  settings.DateFrom = EncodeDateTime(monthAgo.year(), monthAgo.month(), monthAgo.day());
  settings.DateTo = EncodeDateTime(today.year(), today.month(), today.day());
  settings.TimeFrom = EncodeDateTime(today.year(), today.month(), today.day(), 6);
  settings.TimeTo = EncodeDateTime(today.year(), today.month(), today.day(), 18);
  // This empty condition has a blank name, so the attribute piece skips it.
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

TSqlWhere BuildFilterQuery(const TFilterSettings &settings) {
  TSqlWhere query;
  if (settings.DateFilter)
    query = Join(query, BuildFilterQueryDates(settings));
  if (settings.TimeFilter)
    query = Join(query, BuildFilterQueryTimes(settings));
  if (settings.AttributeFilter)
    query = Join(query, BuildFilterQueryAttributes(settings));
  return query;
}

TSqlWhere BuildFilterQueryDates(const TFilterSettings &settings) {
  // Both bounds are numbers written into the text rather than bound. Both are computed even when
  // only one is ticked.
  const QString from = QString::number(FilterDayStart(settings.DateFrom));
  const QString to = QString::number(FilterDayEnd(settings.DateTo));
  if (settings.DateFilterFrom && settings.DateFilterTo)
    return QStringLiteral("date BETWEEN ") + from + And + to;
  if (settings.DateFilterFrom)
    return QStringLiteral("date >= ") + from;
  if (settings.DateFilterTo)
    return QStringLiteral("date <= ") + to;
  return {};
}

TSqlWhere BuildFilterQueryTimes(const TFilterSettings &settings) {
  // An evening-to-morning range (From after To) matches nothing; it is not swapped or split.
  const QString column = QStringLiteral("time([date], 'unixepoch')");
  const QString from = TimeToSQLStr(settings.TimeFrom);
  const QString to = TimeToSQLStr(settings.TimeTo);
  if (settings.TimeFilterFrom && settings.TimeFilterTo)
    return TSqlWhere(column + QStringLiteral(" BETWEEN ?") + And + QStringLiteral("?"), {from, to});
  if (settings.TimeFilterFrom)
    return TSqlWhere(column + QStringLiteral(" >= ?"), {from});
  if (settings.TimeFilterTo)
    return TSqlWhere(column + QStringLiteral(" <= ?"), {to});
  return {};
}

TSqlWhere BuildFilterQueryAttributes(const TFilterSettings &settings) {
  const bool all = settings.AttributeMatch == amAll;
  TSqlWhere query;
  bool first = true;
  for (const TFilterCondition &condition : settings.Conditions) {
    // A value under a blank name is ignored along with it.
    if (condition.Name.trimmed().isEmpty())
      continue;
    if (!first)
      query += all ? QStringLiteral("AND ") : QStringLiteral("OR ");
    first = false;
    if (all)
      query += TagsSelect + TagCondition(condition) + QStringLiteral(")) ");
    else
      query += TagCondition(condition) + QStringLiteral(" ");
  }
  // With no usable condition the query is still empty. In "all" mode each piece is already a
  // closed subquery joined by "AND ". "Any" mode wraps its OR-ed conditions in one subquery, for
  // example "guid IN (SELECT ... WHERE (tag LIKE ? AND value LIKE ?) OR (tag LIKE ? AND value LIKE
  // ?) ))".
  if (first || all)
    return query;
  return TagsSelect + query + QStringLiteral("))");
}
