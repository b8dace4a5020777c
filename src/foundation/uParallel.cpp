#include "foundation/uParallel.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> gThreadCount{0};

// The pool of the loops: the calling thread works as well, so it has one thread fewer than cores.
QThreadPool &Pool() {
  static QThreadPool *pool = [] {
    auto *created = new QThreadPool;
    created->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    created->setExpiryTimeout(30000);
    // The first loop may run on a task's thread, which ends long before the program: the pool
    // belongs to the application's thread.
    if (QCoreApplication *application = QCoreApplication::instance())
      created->moveToThread(application->thread());
    return created;
  }();
  return *pool;
}

// What the threads of one loop share. Helpers hold it by shared pointer: one that starts after the
// loop has returned finds no range left and leaves without touching the caller's body.
struct TLoop {
  int Count = 0;
  int Grain = 1;
  int Ranges = 0;
  const std::function<void(int, int)> *Body = nullptr;
  const std::function<bool()> *Stop = nullptr;
  std::atomic<int> Next{0};
  std::atomic<bool> Halted{false};
  std::mutex Mutex;
  std::condition_variable Done;
  int Ended = 0;
  std::exception_ptr Error;

  // Takes ranges until none is left. Only the calling thread asks the stop request, so that the
  // request need not be safe to call from other threads.
  void Work(bool caller) {
    for (;;) {
      const int range = Next.fetch_add(1);
      if (range >= Ranges)
        return;
      if (caller && !Halted.load() && *Stop && (*Stop)())
        Halted.store(true);
      if (!Halted.load()) {
        const int begin = range * Grain;
        try {
          (*Body)(begin, std::min(Count, begin + Grain));
        } catch (...) {
          std::lock_guard lock(Mutex);
          if (!Error)
            Error = std::current_exception();
          Halted.store(true);
        }
      }
      std::lock_guard lock(Mutex);
      if (++Ended == Ranges)
        Done.notify_all();
    }
  }
};

} // namespace

namespace Parallel {

int ThreadCount() {
  const int count = gThreadCount.load();
  return count > 0 ? count : std::max(1, QThread::idealThreadCount());
}

void SetThreadCount(int count) { gThreadCount.store(std::max(0, count)); }

namespace {

void Run(int count, int grain, const std::function<void(int begin, int end)> &body, const std::function<bool()> &stop,
         const std::function<void()> &alongside) {
  if (count <= 0) {
    if (alongside)
      alongside();
    return;
  }
  grain = std::max(1, grain);
  const int ranges = (count - 1) / grain + 1;
  const int helpers = std::min(ThreadCount(), ranges) - 1;
  if (helpers <= 0) {
    // One thread: the calling thread's own work, then the ranges in order.
    if (alongside)
      alongside();
    for (int begin = 0; begin < count; begin += grain) {
      if (stop && stop())
        return;
      body(begin, std::min(count, begin + grain));
    }
    return;
  }

  auto loop = std::make_shared<TLoop>();
  loop->Count = count;
  loop->Grain = grain;
  loop->Ranges = ranges;
  loop->Body = &body;
  loop->Stop = &stop;
  QThreadPool &pool = Pool();
  // More helpers than cores when a test asks for them: the pool grows to hold them.
  if (pool.maxThreadCount() < helpers)
    pool.setMaxThreadCount(helpers);
  for (int i = 0; i < helpers; ++i)
    pool.start([loop] { loop->Work(false); });
  std::exception_ptr alongsideError;
  if (alongside) {
    try {
      alongside();
    } catch (...) {
      alongsideError = std::current_exception();
      loop->Halted.store(true);
    }
  }
  loop->Work(true);
  std::unique_lock lock(loop->Mutex);
  loop->Done.wait(lock, [&] { return loop->Ended == loop->Ranges; });
  if (alongsideError)
    std::rethrow_exception(alongsideError);
  if (loop->Error)
    std::rethrow_exception(loop->Error);
}

} // namespace

void For(int count, int grain, const std::function<void(int begin, int end)> &body, const std::function<bool()> &stop) {
  Run(count, grain, body, stop, {});
}

void ForAlongside(int count, int grain, const std::function<void(int begin, int end)> &body,
                  const std::function<void()> &alongside, const std::function<bool()> &stop) {
  Run(count, grain, body, stop, alongside);
}

} // namespace Parallel
