#pragma once

// Works through many records on every core without holding all their shots: the cards are read
// first without shots (TSqlDetailsInterface::GetCards), and each batch's shots are read while the
// batch before is worked on, then let go of once the batch after has been worked on. The XML export
// and the summaries walk tens of thousands of records this way: the database is read on the calling
// thread at the same time as the cores score and format, and only a few batches of shots are ever
// in memory.

#include <functional>
#include <span>

class TProviderDetailsSql;
class TSqlDetailsInterface;

// The order of a walk: the recordset's own (for work whose results go out in that order, such as a
// document), or the order in which the database stores the cards, whose shots are then read from
// neighbouring pages (for work whose results are kept by card, such as scores).
enum class TWalkOrder { Recordset, Storage };

// Calls body(indexes) for groups of at most `grain` card indexes of `records`, on every core, a
// batch at a time, and done(indexes) on the calling thread with each batch's indexes once it has
// been worked on (while the next batch is worked on; for the last one at the end). With `readShots`
// the cards hold no shots yet and their shots are read from `details` batch by batch; otherwise they
// are used as they are and keep their shots. `stop` is asked as Parallel::For asks it; once it says
// true no further group or batch starts and done is not told of the batch it stopped in.
void WalkRecordsInBatches(TSqlDetailsInterface &details, TProviderDetailsSql &records, bool readShots, TWalkOrder order,
                          int grain, const std::function<void(std::span<const int> indexes)> &body,
                          const std::function<void(std::span<const int> indexes)> &done = {},
                          const std::function<bool()> &stop = {});

// Reads the shots of one card of a batched walk again if the walk has let go of them (the records a
// summary keeps, its best and worst, say).
void RereadShots(TSqlDetailsInterface &details, TProviderDetailsSql &records, int index);
