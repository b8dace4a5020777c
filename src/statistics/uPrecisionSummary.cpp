/*
 * Gathers a shooter's complete records at one range into a TSigmaPool and formats the pooled sigma
 * as one line of text. ShooterPrecisionAtRange limits the records to the range, plus an optional
 * SQL condition. It loads each full record from the provider and adds its group points through
 * AddRecordToPool. Results are keyed by the shooter's index, so they come out in that order.
 * PooledSigmaText then formats a pooled estimate.
 */
#include "statistics/uPrecisionSummary.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "statistics/uRecordPrecision.h"

#include <map>

void AddRecordToPool(TSigmaPool &pool, const TShootRecord &record, TStatOutput output) {
  pool.Add(TRecordPrecision(record).GroupPoints(output));
}

std::vector<TShooterPrecision> ShooterPrecisionAtRange(TShootSqlDatabase &database, const TRange &range,
                                                       TStatOutput output, const TSqlWhere &filter,
                                                       const std::function<bool()> &stop) {
  TSqlWhere where = TSqlWhere::Equals(QStringLiteral("rangeGuid"), range.PrimaryKey());
  // The caller's condition is wrapped in brackets, so an OR inside it cannot escape the range
  // condition.
  if (!filter.IsEmpty())
    where += QStringLiteral(" AND (") + filter + QStringLiteral(")");
  // The recordset scores its records in the program's minute convention.
  std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().GetRecordset(where);
  // Keyed by the shooter's place in the provider, which is the shooters' order.
  std::map<int, TShooterPrecision> pools;
  for (int i = 0; i < records->Count(); ++i) {
    // A stop request discards everything gathered so far, so the caller never sees a partial list.
    if (stop && stop())
      return {};
    const std::shared_ptr<TProviderRecordItem> item = records->FullRecord(i);
    TShootRecord *record = item ? item->Data() : nullptr;
    // Records without a shooter or a range are skipped, as are incomplete shot sets. Records
    // therefore counts only the records that reached the pool.
    if (record && item->DataShooter() && item->DataRange()) {
      if (record->Shots().Complete()) {
        TShooterPrecision &entry = pools[item->DataShooter()->Index()];
        entry.Shooter = item->DataShooter()->Data();
        entry.Range = &range;
        ++entry.Records;
        AddRecordToPool(entry.Pool, *record, output);
      }
    }
    // Each full record is released after its pass, whether or not it was used.
    records->ReleaseFullRecord(i);
  }
  std::vector<TShooterPrecision> result;
  result.reserve(pools.size());
  // std::map iterates in ascending key order, so the result follows the shooters' provider order.
  for (auto &[index, entry] : pools)
    result.push_back(entry);
  return result;
}

QString PooledSigmaText(const TEstimate &sigma, const TRange *range, TStatOutput output) {
  if (!sigma.Valid())
    return QString();
  QString text = PrecisionIntervalText(sigma, output);
  if (range)
    text += QStringLiteral(" at ") + range->Name();
  return text;
}
