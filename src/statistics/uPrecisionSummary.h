#pragma once

// A shooter's precision over many records: sigma pooled over the records' groups at one range,
// each group about its own centre, so that sights moved between cards do not count as spread. The
// command-line tool lists it per shooter at a named range; the shooter table shows it at each
// shooter's most-shot range; the statistics graph pools a sliding run of records.

#include "statistics/uPrecision.h"
#include "statistics/uStatCalc.h"

#include "persistence/uSqlWhere.h"

#include <QString>

#include <functional>
#include <vector>

class TRange;
class TShooter;
class TShootRecord;
class TShootSqlDatabase;

// One record's part of a pool: its group in the space, or nothing when the record has no group.
void AddRecordToPool(TSigmaPool &pool, const TShootRecord &record, TStatOutput output);

struct TShooterPrecision {
  const TShooter *Shooter = nullptr;
  const TRange *Range = nullptr;
  int Records = 0;
  TSigmaPool Pool;
};

// Every shooter's complete records at `range` pooled, in shooter order; shooters without a complete
// record there are left out. `filter` is an extra SQL condition on the records (empty for none);
// `stop` is asked between records and ends the run with an empty result.
std::vector<TShooterPrecision> ShooterPrecisionAtRange(TShootSqlDatabase &database, const TRange &range,
                                                       TStatOutput output, const TSqlWhere &filter = TSqlWhere(),
                                                       const std::function<bool()> &stop = {});

// "0.412' (0.388'–0.440') at 300 Yards" for the shooter table; empty without a pool.
QString PooledSigmaText(const TEstimate &sigma, const TRange *range, TStatOutput output);
