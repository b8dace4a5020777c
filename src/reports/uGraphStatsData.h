#pragma once

// The data behind the statistics graph and the record statistics dialog: the texts of one record's
// fifteen measures, the clipboard text of the dialog, the record queries of the graph and the graph's
// series. No widget here, so the figures are checked without a display.

#include "foundation/uGlobal.h"
#include "persistence/uSqlWhere.h"
#include "statistics/uStatCalc.h"

#include <QString>

#include <array>
#include <set>
#include <vector>

class TProviderDetailsSql;

// Which records the statistics graph walks.
enum TGraphType : int { gtShooter, gtRange, gtForm, gtRecordset };

// The text of `stat` as the record statistics dialog shows it in the space of `statistics`:
// three decimals, the minute mark in the two minute spaces; CCA always in minutes, NMS as a
// percentage with one decimal, SUM without a unit.
QString RecordStatText(const TRifleStatistics &statistics, TStat stat);
// The dialog's field names, in the order of TStat (the names its copy text uses).
QString RecordStatFieldName(TStat stat);
// "SDR: \t2.646\n" and so on for every measure, in the order of TStat.
QString RecordStatisticsCopyText(const std::array<QString, StatCount> &texts);

// The query of a shooter's, range's or form's records, oldest first; with `rangeGuid` only the
// records at that range (a shooter's 300 m, 600 yd and 50 m cards say nothing side by side).
TSqlWhere GrapherCondition(TGraphType type, const QString &guidText, const QString &rangeGuid = QString());
// The database screen's condition with any ordering of its own replaced by the date, and with
// `rangeGuid` narrowed to that range.
TSqlWhere GrapherScreenCondition(const TSqlWhere &condition, const QString &rangeGuid = QString());

// Where cards stand on the graph's time axis, in milliseconds since the epoch (local time): each
// on its own day, and the cards of one day spread evenly across it in their order (the k-th of n
// at k/(n+1) of the day), so that a day's cards stand side by side rather than on one point.
// `dates` are in order, oldest first.
std::vector<qint64> GraphTimes(const std::vector<TDateTime> &dates);

// One series per measure: for every complete record of `records`, in their order, the measures in
// `wanted` (the others stay empty), and the record's place on the time axis. Each record's shots
// are scored with `convention` first.
struct TGraphSeries {
  std::array<std::vector<double>, StatCount> Values;
  std::vector<qint64> Times;
  const std::vector<double> &operator[](std::size_t stat) const { return Values[stat]; }
  std::vector<double> &operator[](std::size_t stat) { return Values[stat]; }
};

// Sigma with its 95% interval at one record of the graph; not valid where the group gives none.
struct TPrecisionPoint {
  bool Valid = false;
  double Value = 0.0;
  double Low = 0.0;
  double High = 0.0;
};
// Per complete record: the record's own sigma, and sigma pooled over it and the records before it,
// up to PooledRecords of them (a sliding pool, so that a trend shows and old cards drop out).
struct TPrecisionSeries {
  std::vector<TPrecisionPoint> Sigma;
  std::vector<TPrecisionPoint> Pooled;
};
constexpr int PooledRecords = 10;

// With `precision` also the precision series, in the same pass over the records.
TGraphSeries BuildGraphSeries(TProviderDetailsSql &records, const std::set<TStat> &wanted, TStatOutput output,
                              TMoAMode convention, TPrecisionSeries *precision = nullptr);
