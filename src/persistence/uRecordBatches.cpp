/*
 * Walks the records in fixed batches of card indexes and overlaps the work: the cores run the body
 * on the current batch while the calling thread reports and frees the previous batch and reads the
 * next batch's shots. The walk order is a list of indexes, sorted by database Id when storage
 * order is asked for. A local flag latches once the stop callback says true, so every later check
 * sees the stop without calling it again.
 */
#include "persistence/uRecordBatches.h"

#include "foundation/uParallel.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// With 5000 cards the batches start at 0, 2048 and 4096, and the last one holds 904 cards.
constexpr int Batch = 2048;

} // namespace

void WalkRecordsInBatches(TSqlDetailsInterface &details, TProviderDetailsSql &records, bool readShots, TWalkOrder order,
                          int grain, const std::function<void(std::span<const int> indexes)> &body,
                          const std::function<void(std::span<const int> indexes)> &done,
                          const std::function<bool()> &stop) {
  const int total = records.Count();
  std::vector<int> walk(static_cast<std::size_t>(total));
  std::iota(walk.begin(), walk.end(), 0);
  if (order == TWalkOrder::Storage)
    std::stable_sort(walk.begin(), walk.end(),
                     [&records](int a, int b) { return records.Data(a)->Id() < records.Data(b)->Id(); });
  const auto batch = [&](int first) {
    return std::span<const int>(walk).subspan(std::size_t(first), std::size_t(std::min(Batch, total - first)));
  };
  const auto read = [&](int first) {
    if (readShots && first < total)
      details.ReadShots(records, batch(first));
  };
  // Freed on the calling thread, whose memory the shots are.
  const auto release = [&](int first) {
    if (readShots)
      for (const int i : batch(first))
        records.Data(i)->Shots().Clear();
  };
  bool stopped = false;
  const auto stopNow = [&] {
    if (!stopped && stop && stop())
      stopped = true;
    return stopped;
  };

  // The first batch's shots are read before the loop, so the task beside each batch is always one
  // batch ahead.
  read(0);
  int last = -1;
  for (int first = 0; first < total && !stopNow(); first += Batch) {
    const std::span<const int> indexes = batch(first);
    Parallel::ForAlongside(
        int(indexes.size()), grain,
        [&](int begin, int end) { body(indexes.subspan(std::size_t(begin), std::size_t(end - begin))); },
        [&] {
          // For the first batch there is no earlier batch to report or free.
          if (first > 0) {
            if (done)
              done(batch(first - Batch));
            release(first - Batch);
          }
          read(first + Batch);
        },
        stopNow);
    last = first;
  }
  // The final batch has no following iteration to report it, so it is reported here unless the
  // walk stopped.
  if (last >= 0 && !stopped && done)
    done(batch(last));
}

void RereadShots(TSqlDetailsInterface &details, TProviderDetailsSql &records, int index) {
  // A card that still has shots is left as it is.
  if (index >= 0 && index < records.Count() && records.Data(index)->Shots().Count() == 0)
    details.ReadShots(records, std::span<const int>(&index, 1));
}
