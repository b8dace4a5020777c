#include "foundation/uParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs the test body with the given number of threads and goes back to the default afterwards.
class TThreads {
public:
  explicit TThreads(int count) { Parallel::SetThreadCount(count); }
  ~TThreads() { Parallel::SetThreadCount(0); }
};

} // namespace

// Every index is done exactly once, in ranges of at most the grain, whatever the thread count.
TEST(Parallel, EveryIndexOnceInRangesOfTheGrain) {
  for (const int threads : {1, 2, 5}) {
    SCOPED_TRACE(threads);
    const TThreads scope(threads);
    for (const int count : {0, 1, 7, 1000}) {
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
      std::atomic<bool> tooLong{false};
      Parallel::For(count, 16, [&](int begin, int end) {
        if (end - begin > 16 || begin >= end)
          tooLong = true;
        for (int i = begin; i < end; ++i)
          ++done[static_cast<std::size_t>(i)];
      });
      EXPECT_FALSE(tooLong);
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(done[static_cast<std::size_t>(i)].load(), 1) << i;
    }
  }
}

// The first exception raised by a range reaches the caller, and the stop request ends the loop
// early; the stop request is asked on the calling thread alone.
TEST(Parallel, ErrorsReachTheCallerAndStopEndsTheLoop) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const TThreads scope(threads);
    EXPECT_THROW(Parallel::For(1000, 10,
                               [](int begin, int) {
                                 if (begin == 500)
                                   throw std::runtime_error("range 50");
                               }),
                 std::runtime_error);

    std::atomic<int> ranges{0};
    int asked = 0;
    Parallel::For(
        2000, 10,
        [&](int, int) {
          ++ranges;
          std::this_thread::sleep_for(std::chrono::milliseconds(threads > 1 ? 5 : 0));
        },
        [&asked] { return ++asked > 3; });
    if (threads == 1) {
      EXPECT_EQ(asked, 4);
      EXPECT_EQ(ranges.load(), 3);
    } else {
      EXPECT_LT(ranges.load(), 200);
    }
  }
}

// The calling thread's own work runs on the calling thread, once, while the ranges go on, and every
// index is still done once; its exception reaches the caller after the started ranges have ended.
TEST(Parallel, AlongsideRunsOnTheCallingThreadWithTheLoop) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const TThreads scope(threads);
    for (const int count : {0, 200}) {
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
      int alongside = 0;
      std::thread::id alongsideThread;
      Parallel::ForAlongside(
          count, 8,
          [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
              ++done[static_cast<std::size_t>(i)];
          },
          [&] {
            ++alongside;
            alongsideThread = std::this_thread::get_id();
          });
      EXPECT_EQ(alongside, 1);
      EXPECT_EQ(alongsideThread, std::this_thread::get_id());
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(done[static_cast<std::size_t>(i)].load(), 1) << i;
    }

    std::atomic<int> running{0};
    EXPECT_THROW(Parallel::ForAlongside(
                     100, 1,
                     [&](int, int) {
                       ++running;
                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       --running;
                     },
                     [] { throw std::runtime_error("reading failed"); }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0);
  }
}
