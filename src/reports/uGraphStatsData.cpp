/*
 * Turns scored records into the figures behind the statistics graph and the record statistics
 * dialog. One record's measures become dialog texts and clipboard text. SQL conditions select a
 * shooter's, range's, form's or the screen's records oldest first, optionally narrowed to one
 * range. BuildGraphSeries walks such a record list once, collecting each wanted measure per
 * complete record, optional own and pooled sigma points, and the records' places on the time axis
 * from GraphTimes.
 */
#include "reports/uGraphStatsData.h"

#include "foundation/uDateTimeValues.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlite.h"
#include "statistics/uRecordPrecision.h"

#include <QRegularExpression>

#include <deque>

namespace {
const QString MinuteMark = QString(FormatChars::Minute);

// Indexed by TStat, so the order must match the enum; RecordStatFieldName reads it with at(),
// which throws std::out_of_range for a value outside the fifteen.
constexpr std::array<const char *, StatCount> FieldNames = {"SDR", "SDH", "SDV",  "MHD", "MVD", "EXS", "EHD", "EVD",
                                                            "DIA", "SUM", "Prod", "MGR", "MSD", "CCA", "NMS"};
} // namespace

QString RecordStatText(const TRifleStatistics &statistics, TStat stat) {
  const double value = statistics.GetStat(stat);
  // The minute mark follows only the output space for the default measures; CCA carries it
  // whatever the space.
  const bool minutes = !OnTargetFace(statistics.OutputType());
  switch (stat) {
  case tsCCA:
    return FloatToStrF(value, ffFixed, 8, 3) + MinuteMark;
  case tsNMS:
    // NMS is held as a fraction, so 0.25 becomes "25.0%".
    return FloatToStrF(value * 100.0, ffFixed, 8, 1) + QStringLiteral("%");
  case tsSUM:
    return FloatToStrF(value, ffFixed, 8, 3);
  case tsPROD:
    return FloatToStrF(value, ffFixed, 6, 3);
  default:
    return FloatToStrF(value, ffFixed, 8, 3) + (minutes ? MinuteMark : QString());
  }
}

QString RecordStatFieldName(TStat stat) { return QString::fromLatin1(FieldNames.at(std::size_t(stat))); }

QString RecordStatisticsCopyText(const std::array<QString, StatCount> &texts) {
  QString result;
  for (int i = 0; i < StatCount; ++i)
    result += RecordStatFieldName(TStat(i)) + QStringLiteral(": \t") + texts[std::size_t(i)] + QLatin1Char('\n');
  return result;
}

namespace {

// An empty guid adds nothing, so the condition covers every range; otherwise " AND rangeGuid =
// <value>" is appended.
TSqlWhere AtRange(const QString &rangeGuid) {
  return rangeGuid.isEmpty()
             ? TSqlWhere()
             : TSqlWhere(QStringLiteral(" AND ")) + TSqlWhere::Equals(QStringLiteral("rangeGuid"), rangeGuid);
}

} // namespace

TSqlWhere GrapherCondition(TGraphType type, const QString &guidText, const QString &rangeGuid) {
  const QString column = type == gtRange  ? QStringLiteral("rangeGuid")
                         : type == gtForm ? QStringLiteral("formGuid")
                                          : QStringLiteral("shooterGuid");
  // Any type other than gtRange or gtForm, gtRecordset included, selects on shooterGuid.
  return TSqlWhere::Equals(column, guidText) + AtRange(rangeGuid) + QStringLiteral(" ORDER BY [date]");
}

TSqlWhere GrapherScreenCondition(const TSqlWhere &condition, const QString &rangeGuid) {
  // Static, so the pattern is compiled once; the word boundaries keep a column or value merely
  // containing "order" from matching, and everything from the first match on is cut.
  static const QRegularExpression OrderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString where = condition.Text();
  const QRegularExpressionMatch match = OrderBy.match(where);
  if (match.hasMatch())
    where.truncate(match.capturedStart());
  where = where.trimmed();
  // A screen with no condition, or only an ordering, becomes "1 = 1", so the parenthesised group
  // and a following " AND rangeGuid" stay valid SQL.
  if (where.isEmpty())
    where = QStringLiteral("1 = 1");
  // An ordering ends the condition and holds no values: the values stay as they are.
  return TSqlWhere(QStringLiteral("(") + where + QStringLiteral(")"), condition.Values()) + AtRange(rangeGuid) +
         QStringLiteral(" ORDER BY [date]");
}

// Only neighbouring dates on one day are grouped, so the input must be sorted. Three cards on one
// day stand at 6, 12 and 18 hours after its start (k/4 of the day); a lone card stands at noon.
std::vector<qint64> GraphTimes(const std::vector<TDateTime> &dates) {
  constexpr qint64 Day = 24 * 60 * 60 * 1000;
  std::vector<qint64> times(dates.size());
  std::size_t first = 0;
  while (first < dates.size()) {
    const QDate day = DateTimeToQDateTime(dates[first]).date();
    std::size_t last = first;
    while (last + 1 < dates.size() && DateTimeToQDateTime(dates[last + 1]).date() == day)
      ++last;
    const qint64 start = day.startOfDay().toMSecsSinceEpoch();
    const qint64 count = qint64(last - first + 1);
    for (std::size_t i = first; i <= last; ++i)
      times[i] = start + Day * qint64(i - first + 1) / (count + 1);
    first = last + 1;
  }
  return times;
}

namespace {

TPrecisionPoint PointOf(const TEstimate &sigma) {
  // An estimate that is not valid gives a default point with Valid false, which keeps the series
  // aligned with the records.
  return sigma.Valid() ? TPrecisionPoint{true, sigma.Value, sigma.Low, sigma.High} : TPrecisionPoint{};
}

} // namespace

TGraphSeries BuildGraphSeries(TProviderDetailsSql &records, const std::set<TStat> &wanted, TStatOutput output,
                              TMoAMode convention, TPrecisionSeries *precision) {
  TGraphSeries series;
  // Cleared first, so a reused TPrecisionSeries never mixes old points with this pass.
  if (precision)
    *precision = TPrecisionSeries();
  // With nothing to collect, the records are not read at all and Times stays empty.
  if (wanted.empty() && !precision)
    return series;
  // The sums of squares and sizes of the last records, for the sliding pool.
  std::deque<std::pair<double, int>> recent;
  std::vector<TDateTime> dates;
  for (int i = 0; i < records.Count(); ++i) {
    const std::shared_ptr<TProviderRecordItem> item = records.FullRecord(i);
    TShootRecord *record = item ? item->Data() : nullptr;
    if (record) {
      // The convention is set before Complete() and the statistics are read, so both score the
      // shots the same way.
      record->Shots().SetMoAConvention(convention);
      if (record->Shots().Complete()) {
        // Dates and values are pushed only for complete records, so Times, every wanted series and
        // both precision series share one index; a record without details stands at date 0.0.
        dates.push_back(record->Details() ? record->Details()->Date() : 0.0);
        TRifleStatistics statistics(*record);
        statistics.SetOutputType(output);
        statistics.SetMoAConvention(convention);
        for (TStat stat : wanted)
          series[std::size_t(stat)].push_back(statistics.GetStat(stat));
        if (precision) {
          TSigmaPool own;
          own.Add(TRecordPrecision(*record).GroupPoints(output));
          precision->Sigma.push_back(PointOf(own.Sigma()));
          recent.emplace_back(own.SumOfSquares(), int(own.Shots()));
          // The window keeps at most PooledRecords (10) records: at the eleventh complete record
          // the first drops out.
          if (int(recent.size()) > PooledRecords)
            recent.pop_front();
          TSigmaPool pooled;
          // The pool is rebuilt from the window's sums of squares and shot counts at every record.
          for (const auto &[squares, shots] : recent)
            pooled.Add(squares, shots);
          precision->Pooled.push_back(PointOf(pooled.Sigma()));
        }
      }
    }
    // One pass over the records: memory stays flat for a shooter with thousands of them.
    records.ReleaseFullRecord(i);
  }
  // The times are placed after the pass, because a day's spread depends on how many of its cards
  // were complete.
  series.Times = GraphTimes(dates);
  return series;
}
