#pragma once

// The one way the program runs long work off the GUI thread: the category statistics, the XML
// export, the import, the conversion, picture export and the wizards.
//
// A job is a function run on a worker thread with a TTaskContext. Through the context it reports
// progress, status lines and free-form messages, and asks whether it has been told to stop (the stop
// is cooperative: the job looks and returns early). Whatever the job reports reaches the runner's
// signals on the thread the runner lives on (the GUI thread), queued, in the order it was sent, and
// always before Finished. Finished comes exactly once per job, after the worker thread has ended:
// success, or the text of the exception the job raised.
//
// While a job runs it may own the database (see TDatabaseHandOver in the persistence library); the
// window that started it promises to leave the database alone until Finished.

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// The plain message callback of a task body that can also run without a runner (a reader or writer
// called directly): (message number, value); what the numbers mean is each task's own business.
// Inside a job it forwards to TTaskContext::Message (see MessageSender).
using TTaskMessage = std::function<void(int number, const QVariant &value)>;

// Sends a message when there is a callback; a body run without one reports nothing.
inline void SendTaskMessage(const TTaskMessage &comm, int number, const QVariant &value) {
  if (comm)
    comm(number, value);
}

// The step callback of a long loop that can also run without a runner: told before each step
// (`done` of `total`) and once more at the end; the loop stops early when it returns false.
// Inside a job it reports progress and asks whether to stop (see StepReporter).
using TTaskStep = std::function<bool(int done, int total)>;

// What a running job sees. Every call is safe from the worker thread.
class TTaskContext {
public:
  virtual ~TTaskContext() = default;
  virtual bool StopRequested() const = 0;
  virtual void Progress(int done, int total) = 0;
  virtual void Status(const QString &text) = 0;
  // A message whose meaning is the job's own business (number and value).
  virtual void Message(int number, const QVariant &value) = 0;
  // The context's messages as a plain callback, for task bodies written against TTaskMessage.
  TTaskMessage MessageSender() {
    return [this](int number, const QVariant &value) { Message(number, value); };
  }
  // The context's progress and stop request as a step callback, for loops written against TTaskStep.
  TTaskStep StepReporter() {
    return [this](int done, int total) {
      Progress(done, total);
      return !StopRequested();
    };
  }
};

class TTaskRunner : public QObject {
  Q_OBJECT
public:
  using TJob = std::function<void(TTaskContext &context)>;

  explicit TTaskRunner(QObject *parent = nullptr);
  // Asks a running job to stop and waits for its thread; Finished is not sent any more.
  ~TTaskRunner() override;

  // Starts the job on a new worker thread. False (and nothing started) while a job is running.
  bool Start(TJob job, const QString &name = QString());

  // A job with a result: `onResult` gets it on the runner's thread just before Finished(true).
  template <typename TResult>
  bool StartWithResult(std::function<TResult(TTaskContext &)> job, std::function<void(TResult)> onResult,
                       const QString &name = QString()) {
    auto result = std::make_shared<std::optional<TResult>>();
    FOnSuccess = [result, onResult = std::move(onResult)] {
      if (*result && onResult)
        onResult(std::move(**result));
    };
    return StartJob([result, job = std::move(job)](TTaskContext &context) { result->emplace(job(context)); }, name);
  }

  // Tells the running job to stop at its next look; it still ends with Finished.
  void RequestStop();
  bool IsRunning() const { return FRunning; }
  // Waits for the worker thread to end and delivers what it still had to say, Finished included.
  // For dialogs that must not go before their task, and for tests. False when the time ran out.
  bool WaitForFinished(int msecs = -1);

signals:
  void Progress(int done, int total);
  void Status(const QString &text);
  void Message(int number, const QVariant &value);
  // `success` is false when the job raised an exception; `error` is its message then. A job that
  // was told to stop and returned normally counts as a success: callers check StopRequested().
  void Finished(bool success, const QString &error);

public:
  // True once RequestStop was called for the running (or last) job.
  bool StopRequested() const;

private:
  class TContext;
  bool StartJob(TJob job, const QString &name);
  void Deliver(std::function<void()> what);
  void JobEnded(bool success, QString error);

  std::unique_ptr<QThread> FThread;
  std::shared_ptr<TContext> FContext;
  std::function<void()> FOnSuccess;
  bool FRunning = false;
};
