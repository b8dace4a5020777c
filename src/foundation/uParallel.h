#pragma once

// Spreads independent pieces of work over the cores. The summaries score thousands of records and
// the XML export formats them; each record is work of its own, so those loops hand ranges of their
// indexes to a pool of threads (QThreadPool, one per core) while the calling thread takes ranges
// too. The caller gets control back when every index has been done, with the first exception any
// range raised rethrown on its own thread.
//
// What runs in parallel must touch only its own items and read shared data without changing it.
// Database access and messages to a task's owner stay on the calling thread.

#include <functional>

namespace Parallel {

// The threads a loop uses, the calling thread included: the number of cores unless set.
int ThreadCount();
// 1 runs every loop on the calling thread alone (the sequential reference for tests); 0 goes back
// to the number of cores. Not to be changed while a loop runs.
void SetThreadCount(int count);

// Calls body(begin, end) for consecutive ranges of [0, count) of at most `grain` indexes each, on
// the pool's threads and the calling thread. `stop`, when given, is asked on the calling thread
// before each range it takes; once it says true no further range starts. Returns when every range started has ended;
// rethrows the first exception a range raised (no further range starts after it).
void For(int count, int grain, const std::function<void(int begin, int end)> &body,
         const std::function<bool()> &stop = {});

// As For, but the calling thread first does `alongside` while the pool's threads start on the
// ranges, and then takes ranges too: for work that must stay on the calling thread and can overlap
// the loop, such as reading the next batch of records from the database while this one is
// formatted. With one thread, `alongside` runs first and the ranges after it. When `alongside`
// throws, no further range starts, and its exception is rethrown once the started ranges have ended.
// `stop` as for For.
void ForAlongside(int count, int grain, const std::function<void(int begin, int end)> &body,
                  const std::function<void()> &alongside, const std::function<bool()> &stop = {});

} // namespace Parallel
