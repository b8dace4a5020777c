#include "persistence/uRecordBatches.h"

#include "foundation/uParallel.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <algorithm>

namespace {

constexpr int Batch = 2048;

} // namespace

void WalkRecordsInBatches(TSqlDetailsInterface &details, TProviderDetailsSql &records, bool readShots, int grain,
                          const std::function<void(int begin, int end)> &body,
                          const std::function<void(int first, int count)> &done, const std::function<bool()> &stop) {
  const int total = records.Count();
  const auto size = [total](int first) { return std::min(Batch, total - first); };
  const auto read = [&](int first) {
    if (readShots && first < total)
      details.ReadShots(records, first, size(first));
  };
  // Freed on the calling thread, whose memory the shots are.
  const auto release = [&](int first) {
    if (readShots && first >= 0)
      for (int i = first; i < first + size(first); ++i)
        records.Data(i)->Shots().Clear();
  };
  bool stopped = false;
  const auto stopNow = [&] {
    if (!stopped && stop && stop())
      stopped = true;
    return stopped;
  };

  read(0);
  int last = -1;
  for (int first = 0; first < total && !stopNow(); first += Batch) {
    Parallel::ForAlongside(
        size(first), grain, [&](int begin, int end) { body(first + begin, first + end); },
        [&] {
          if (first > 0) {
            if (done)
              done(first - Batch, Batch);
            release(first - Batch);
          }
          read(first + Batch);
        },
        stopNow);
    last = first;
  }
  if (last >= 0 && !stopped && done)
    done(last, size(last));
}

void RereadShots(TSqlDetailsInterface &details, TProviderDetailsSql &records, int index) {
  if (index >= 0 && index < records.Count() && records.Data(index)->Shots().Count() == 0)
    details.ReadShots(records, index, 1);
}
