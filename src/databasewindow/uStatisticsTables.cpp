/*
 * Turns a computed TDataStatistics into a TStatisticsTable. The summary's kind picks the headings,
 * the column colours and which row builder runs. Each summarised item adds one row of display
 * texts and a parallel row of raw sort values, in the summary's order. Shooter tables show the
 * extreme record ratios, best and worst range and form, and pooled precision. Range and form
 * tables show best and worst shooter and the extreme records with their shooter.
 */
#include "databasewindow/uStatisticsTables.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "statistics/uPrecisionSummary.h"

#include <cstdio>

namespace {

// A null entity, or one of another type, fails every dynamic_cast and gives an empty name.
QString EntityName(const TRifleRecordBase *entity) {
  if (const auto *shooter = dynamic_cast<const TShooter *>(entity))
    return shooter->Name();
  if (const auto *range = dynamic_cast<const TRange *>(entity))
    return range->Name();
  if (const auto *form = dynamic_cast<const TShootForm *>(entity))
    return form->Name();
  return QString();
}

double RecordRatio(const TShootRecord *record) {
  // A missing record counts as 0. This is the record's own normalised mean, whereas the average
  // column uses the summary's MeanScore.
  return record ? record->Shots().NormalisedMeanScore().MajorVal() : 0.0;
}

QString RecordShooterName(const TShootRecord *record) {
  return record && record->Shooter() ? record->Shooter()->Name() : QString();
}

// The ratio and the record's shooter, "95% (Anne)".
QString RatioWithShooter(const TShootRecord *record) {
  if (!record)
    return QString();
  // A record without a shooter still gets the brackets, as in "95% ()".
  return StatisticsRatioText(RecordRatio(record)) + QStringLiteral(" (") + RecordShooterName(record) + QLatin1Char(')');
}

void AddShooterRow(TStatisticsTable &table, const TDataStatistic &item) {
  const QString name = EntityName(item.StatisticsOf());
  const double highest = RecordRatio(item.BestRecord());
  const double lowest = RecordRatio(item.WorstRecord());
  const double average = item.MeanScore().MajorVal();
  // Texts and sort values must follow the heading order. A missing best or worst record leaves its
  // cell empty, while its sort value is still 0 from RecordRatio.
  table.Rows.push_back(
      {name, QString::number(item.RecordCount()), item.BestRecord() ? StatisticsRatioText(highest) : QString(),
       item.WorstRecord() ? StatisticsRatioText(lowest) : QString(), StatisticsRatioText(average),
       EntityName(item.BestRange()), EntityName(item.WorstRange()), EntityName(item.BestForm()),
       EntityName(item.WorstForm()), PooledSigmaText(item.PooledSigma(), item.PooledSigmaRange(), soAdjustedMinutes)});
  table.SortValues.push_back({name, item.RecordCount(), highest, lowest, average, EntityName(item.BestRange()),
                              EntityName(item.WorstRange()), EntityName(item.BestForm()), EntityName(item.WorstForm()),
                              item.PooledSigma().Valid() ? QVariant(item.PooledSigma().Value) : QVariant()});
}

void AddGroupRow(TStatisticsTable &table, const TDataStatistic &item) {
  const QString name = EntityName(item.StatisticsOf());
  const double average = item.MeanScore().MajorVal();
  // Seven cells, matching the seven headings of the range and form tables.
  table.Rows.push_back({name, QString::number(item.RecordCount()), StatisticsRatioText(average),
                        EntityName(item.BestShooter()), EntityName(item.WorstShooter()),
                        RatioWithShooter(item.BestRecord()), RatioWithShooter(item.WorstRecord())});
  table.SortValues.push_back({name, item.RecordCount(), average, EntityName(item.BestShooter()),
                              EntityName(item.WorstShooter()), RecordRatio(item.BestRecord()),
                              RecordRatio(item.WorstRecord())});
}

} // namespace

QString StatisticsRatioText(double normalisedMean) {
  // printf's rounding (an exact half goes to the even neighbour), whatever the locale: no decimals.
  char text[64];
  // For example 0.875 becomes 87.5, which rounds to the even 88 and gives "88%"; "%%" writes the
  // literal sign.
  std::snprintf(text, sizeof text, "%.0f%%", normalisedMean * 100.0);
  return QString::fromLatin1(text);
}

QString EmptyStatisticsMessage(bool filterActive) {
  QString message = QStringLiteral("There are no complete records to produce statistics on.");
  if (filterActive)
    message += QStringLiteral(" Check your filter settings.");
  return message;
}

QStringList StatisticsTableHeadings(TStatisticsKind kind) {
  if (kind == skShooter)
    return {QStringLiteral("Shooter"),       QStringLiteral("Records"),
            QStringLiteral("Highest Ratio"), QStringLiteral("Lowest Ratio"),
            QStringLiteral("Average Ratio"), QStringLiteral("Best Range"),
            QStringLiteral("Worst Range"),   QStringLiteral("Best Form"),
            QStringLiteral("Worst Form"),    QStringLiteral("Precision \u03C3 (95%)")};
  // Range and form tables share these seven headings; only the first one differs.
  return {kind == skRange ? QStringLiteral("Range") : QStringLiteral("Form"),
          QStringLiteral("Records"),
          QStringLiteral("Average Ratio"),
          QStringLiteral("Best Shooter"),
          QStringLiteral("Worst Shooter"),
          QStringLiteral("Highest Ratio (Shooter)"),
          QStringLiteral("Lowest Ratio (Shooter)")};
}

// Each entry colours the heading at the same index, 10 for shooters and 7 otherwise. Green marks
// the highest or best columns, red the lowest or worst.
std::vector<TStatisticsCellColour> StatisticsTableColours(TStatisticsKind kind) {
  if (kind == skShooter)
    return {sccNone, sccNone, sccGreen, sccRed, sccNone, sccGreen, sccRed, sccGreen, sccRed, sccNone};
  return {sccNone, sccNone, sccNone, sccGreen, sccRed, sccGreen, sccRed};
}

TStatisticsTable MakeStatisticsTable(const TDataStatistics &statistics, bool filterActive) {
  TStatisticsTable table;
  table.Kind = statistics.Kind();
  table.Headings = StatisticsTableHeadings(table.Kind);
  table.Colours = StatisticsTableColours(table.Kind);
  // The table's kind decides the builder for every row; each item pointer is dereferenced without
  // a check.
  for (int i = 0; i < statistics.Count(); ++i) {
    if (table.Kind == skShooter)
      AddShooterRow(table, *statistics.Items(i));
    else
      AddGroupRow(table, *statistics.Items(i));
  }
  // The message is set only when no item produced a row.
  if (table.IsEmpty())
    table.EmptyMessage = EmptyStatisticsMessage(filterActive);
  return table;
}
