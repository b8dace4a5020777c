/*
 * Tests that TTaskRunner runs one job at a time on another thread and hands its reports to slots
 * running on the thread that created the runner. The reports arrive in the order the job sent
 * them, followed by one Finished signal. An exception thrown by the job ends as Finished(false,
 * text). A stop request is only a flag that the job polls through its context. A typed result is
 * handed over before Finished. Destroying the runner stops the job and waits for it to end.
 */
#include "foundation/uTaskRunner.h"

#include "foundation/uErrors.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(TaskRunner, DeliversReportsInOrderOnItsOwnThreadThenFinished) {
  TTaskRunner runner;
  QStringList heard;
  QThread *const guiThread = QThread::currentThread();
  bool allOnGuiThread = true;
  // Each slot goes through here, so one flag records whether every delivery ran on the test's own
  // thread, and the list keeps the arrival order.
  auto note = [&](const QString &what) {
    allOnGuiThread = allOnGuiThread && QThread::currentThread() == guiThread;
    heard << what;
  };
  QObject::connect(&runner, &TTaskRunner::Progress, [&](int done, int total) {
    note(QStringLiteral("p%1/%2").arg(done).arg(total));
  });
  QObject::connect(&runner, &TTaskRunner::Status, [&](const QString &text) { note(text); });
  QObject::connect(&runner, &TTaskRunner::Message, [&](int n, const QVariant &v) {
    note(QStringLiteral("m%1=%2").arg(n).arg(v.toString()));
  });
  QObject::connect(&runner, &TTaskRunner::Finished, [&](bool ok, const QString &) {
    note(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
  });
  // 200 progress reports, then one status and one message, are sent quickly from the worker
  // thread, so any reordering or coalescing in delivery would show in the list.
  ASSERT_TRUE(runner.Start([](TTaskContext &context) {
    for (int i = 1; i <= 200; ++i)
      context.Progress(i, 200);
    context.Status(QStringLiteral("half"));
    context.Message(7, QStringLiteral("x"));
  }));
  EXPECT_TRUE(runner.IsRunning());
  // A second Start while the first job is still running is refused with false and does not queue
  // the job.
  EXPECT_FALSE(runner.Start([](TTaskContext &) {})); // one job at a time
  ASSERT_TRUE(runner.WaitForFinished(10000));
  // 200 progress entries, plus "half", plus "m7=x", plus the "ok" from Finished, gives 203.
  ASSERT_EQ(heard.size(), 203);
  for (int i = 1; i <= 200; ++i)
    EXPECT_EQ(heard.at(i - 1), QStringLiteral("p%1/200").arg(i));
  EXPECT_EQ(heard.mid(200), (QStringList{QStringLiteral("half"), QStringLiteral("m7=x"), QStringLiteral("ok")}));
  EXPECT_TRUE(allOnGuiThread);
  EXPECT_FALSE(runner.IsRunning());
}

TEST(TaskRunner, ErrorRaisedInsideTheJobArrivesAsFinishedWithItsText) {
  struct TCase {
    std::function<void()> Raise;
    QString Expected;
  };
  // Three kinds of throw are checked: an EVantoroError keeps its message, a std::exception gives
  // its what() text, and anything else, here an int, gives a fixed text.
  const TCase cases[] = {
      {[] { throw EVantoroError(QStringLiteral("Cannot read \"a.xml\".")); }, QStringLiteral("Cannot read \"a.xml\".")},
      {[] { throw std::runtime_error("plain"); }, QStringLiteral("plain")},
      {[] { throw 42; }, QStringLiteral("The task failed with an unknown error.")},
  };
  for (const TCase &c : cases) {
    TTaskRunner runner;
    QSignalSpy finished(&runner, &TTaskRunner::Finished);
    ASSERT_TRUE(runner.Start([&c](TTaskContext &) { c.Raise(); }));
    ASSERT_TRUE(runner.WaitForFinished(10000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(finished.at(0).at(1).toString(), c.Expected);
  }
}

TEST(TaskRunner, StopIsCooperativeAndTypedResultArrivesBeforeFinished) {
  TTaskRunner runner;
  std::atomic<bool> started{false};
  int result = 0;
  bool resultBeforeFinished = false;
  QObject::connect(&runner, &TTaskRunner::Finished, [&](bool ok, const QString &) {
    // This is true only if the result slot had already stored a positive value when Finished
    // arrived, which proves the result comes first.
    resultBeforeFinished = ok && result > 0;
  });
  ASSERT_TRUE(runner.StartWithResult<int>(
      [&](TTaskContext &context) {
        started = true;
        int rounds = 0;
        // The job keeps running until RequestStop is seen. Adding one to the round count keeps the
        // result above zero even when the stop is seen before the first sleep.
        while (!context.StopRequested())
          QThread::msleep(1), ++rounds;
        return rounds + 1;
      },
      [&](int value) { result = value; }));
  // Waits until the job is really running, so the stop request reaches a job that is polling for
  // it rather than one not yet started.
  while (!started)
    QThread::msleep(1);
  runner.RequestStop();
  ASSERT_TRUE(runner.WaitForFinished(10000));
  EXPECT_GT(result, 0);
  EXPECT_TRUE(resultBeforeFinished);
}

TEST(TaskRunner, DestroyingTheRunnerStopsAndWaitsForTheJob) {
  std::atomic<bool> ended{false};
  {
    TTaskRunner runner;
    // The job only ends when asked to stop, so the runner's destructor at the end of this block
    // must request the stop and wait; ended being true afterwards shows that it waited.
    runner.Start([&](TTaskContext &context) {
      while (!context.StopRequested())
        QThread::msleep(1);
      context.Status(QStringLiteral("never delivered"));
      ended = true;
    });
  }
  EXPECT_TRUE(ended);
  // The Status sent after the stop is still queued, and processing events here must not deliver it
  // to the destroyed runner.
  QCoreApplication::processEvents(); // nothing posted may reach the gone runner
}
