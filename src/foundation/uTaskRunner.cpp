#include "foundation/uTaskRunner.h"

#include "foundation/uErrors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

#include <exception>
#include <new>

// The context shared by the runner and its worker thread. The worker posts every report to the
// runner's thread as a queued call; Qt keeps calls posted from one thread to one object in order.
class TTaskRunner::TContext : public TTaskContext {
public:
  explicit TContext(TTaskRunner *runner) : FRunner(runner) {}

  bool StopRequested() const override { return FStop.load(std::memory_order_relaxed); }
  void Progress(int done, int total) override {
    Post([done, total](TTaskRunner *r) { emit r->Progress(done, total); });
  }
  void Status(const QString &text) override {
    Post([text](TTaskRunner *r) { emit r->Status(text); });
  }
  void Message(int number, const QVariant &value) override {
    Post([number, value](TTaskRunner *r) { emit r->Message(number, value); });
  }

  void RequestStop() { FStop.store(true, std::memory_order_relaxed); }
  // After this the runner hears nothing more from the worker (the runner is going away).
  void Detach() { FDetached.store(true); }

  template <typename F> void Post(F what) {
    if (FDetached.load())
      return;
    QPointer<TTaskRunner> runner(FRunner);
    auto *context = this;
    QMetaObject::invokeMethod(
        FRunner,
        [runner, context, what = std::move(what)] {
          if (runner && !context->FDetached.load())
            what(runner.data());
        },
        Qt::QueuedConnection);
  }

private:
  TTaskRunner *FRunner;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FDetached{false};
};

TTaskRunner::TTaskRunner(QObject *parent) : QObject(parent) {}

TTaskRunner::~TTaskRunner() {
  if (FContext) {
    FContext->RequestStop();
    FContext->Detach();
  }
  if (FThread)
    FThread->wait();
}

bool TTaskRunner::Start(TJob job, const QString &name) {
  FOnSuccess = nullptr;
  return StartJob(std::move(job), name);
}

bool TTaskRunner::StartJob(TJob job, const QString &name) {
  if (FRunning)
    return false;
  if (FThread) {
    FThread->wait();
    FThread.reset();
  }
  FRunning = true;
  auto context = std::make_shared<TContext>(this);
  FContext = context;
  FThread.reset(QThread::create([context, job = std::move(job)] {
    bool success = true;
    QString error;
    // Nothing may leave the worker thread as an exception: it would end the program.
    try {
      job(*context);
    } catch (const EVantoroError &e) {
      success = false;
      error = e.Message();
    } catch (const std::bad_alloc &) {
      success = false;
      error = QStringLiteral("Not enough memory to finish the task.");
    } catch (const std::exception &e) {
      success = false;
      error = QString::fromLocal8Bit(e.what());
    } catch (...) {
      success = false;
      error = QStringLiteral("The task failed with an unknown error.");
    }
    context->Post([success, error](TTaskRunner *r) { r->JobEnded(success, error); });
  }));
  if (!name.isEmpty())
    FThread->setObjectName(name);
  FThread->start();
  return true;
}

void TTaskRunner::JobEnded(bool success, QString error) {
  if (!FRunning)
    return;
  // The job has returned; its thread ends at once. Waiting here makes "finished" mean that no
  // code of the job runs any more.
  if (FThread)
    FThread->wait();
  FRunning = false;
  auto onSuccess = std::move(FOnSuccess);
  FOnSuccess = nullptr;
  if (success && onSuccess) {
    try {
      onSuccess();
    } catch (const EVantoroError &e) {
      success = false;
      error = e.Message();
    }
  }
  emit Finished(success, error);
}

void TTaskRunner::RequestStop() {
  if (FContext)
    FContext->RequestStop();
}

bool TTaskRunner::StopRequested() const { return FContext && FContext->StopRequested(); }

bool TTaskRunner::WaitForFinished(int msecs) {
  if (!FRunning)
    return true;
  QDeadlineTimer deadline(msecs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(msecs));
  if (FThread && !FThread->wait(deadline))
    return false;
  // The worker has posted everything it had to say, JobEnded last; deliver it now.
  while (FRunning) {
    QCoreApplication::sendPostedEvents(this);
    if (FRunning && deadline.hasExpired())
      return false;
  }
  return true;
}
