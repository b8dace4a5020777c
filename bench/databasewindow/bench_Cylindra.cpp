// The database window on a large database (50,000 records by default): the time from choosing
// "All" to the record list filled, and the longest stall of the GUI thread while a category's
// statistics are computed in the background.
//
//   bench_cylindra [--database=FILE] [--screenshots=FOLDER] [benchmark options]
//
// FILE defaults to /tmp/big50k.db (made by `vantoro-cli --database /tmp/big50k.db generate
// --shooters 40 --records 50000 --seed 1`); when it is missing the same data is generated into a
// temporary folder first. With --screenshots the window is also saved as PNG pictures there.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; HOME and the XDG folders point into a
// temporary folder, so no real settings are read or written.

#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "sampledata/uSampleData.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TCylindra *gWindow = nullptr;

void SetEnv(const char *name, const QString &value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }

void Settle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_ListAll(benchmark::State &state) {
  TCylindra &window = *gWindow;
  for (auto _ : state) {
    state.PauseTiming();
    window.Tree()->setCurrentItem(window.NodeCategories());
    state.ResumeTiming();
    window.Tree()->setCurrentItem(window.NodeAll());
    benchmark::DoNotOptimize(window.Grid()->model()->rowCount());
  }
  state.counters["rows"] = window.Grid()->model()->rowCount();
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

// Selects a category node and runs the event loop until its table is shown, recording the longest
// gap between two ticks of a 2 ms timer: how long the GUI thread was kept from its events. The GUI
// thread's own CPU time over the same span tells work on it from time it was not scheduled.
void BM_StatisticsStall(benchmark::State &state, int category) {
  TCylindra &window = *gWindow;
  QTreeWidgetItem *node = category == 0 ? window.NodeForm() : category == 1 ? window.NodeRange() : window.NodeShooter();
  double worst = 0.0, guiCpu = 0.0, worstBusy = 0.0;
  int slowTicks = 0;
  for (auto _ : state) {
    window.Tree()->setCurrentItem(window.NodeCategories());
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    double lastCpu = ThreadCpuMs();
    const double startCpu = lastCpu;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    auto measure = [&] {
      const qint64 now = clock.nsecsElapsed();
      const double gap = (now - last) / 1e6, cpu = ThreadCpuMs();
      worst = std::max(worst, gap);
      // The part of the gap that the GUI thread spent working.
      worstBusy = std::max(worstBusy, cpu - lastCpu);
      if (gap > 10.0)
        ++slowTicks;
      last = now;
      lastCpu = cpu;
    };
    QObject::connect(&tick, &QTimer::timeout, measure);
    const auto done = QObject::connect(&window, &TCylindra::StatisticsDelivered, &loop, [&](bool shown) {
      if (shown)
        loop.quit();
    });
    tick.start();
    clock.start();
    // The selection itself runs on the GUI thread too: it is part of what is measured.
    QTimer::singleShot(0, &window, [&] { window.Tree()->setCurrentItem(node); });
    loop.exec();
    QObject::disconnect(done);
    measure(); // up to the table being shown
    guiCpu += ThreadCpuMs() - startCpu;
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
  state.counters["max_stall_ms"] = worst;
  state.counters["max_gui_busy_ms"] = worstBusy;
  state.counters["gui_cpu_ms"] = benchmark::Counter(guiCpu, benchmark::Counter::kAvgIterations);
  state.counters["ticks_over_10ms"] = benchmark::Counter(slowTicks, benchmark::Counter::kAvgIterations);
  state.counters["rows"] = window.Grid()->model()->rowCount();
}

void SaveScreenshots(TCylindra &window, const QString &folder) {
  QDir().mkpath(folder);
  // Wide enough for every column of the record list.
  window.resize(1120, 680);
  window.Tree()->setCurrentItem(window.NodeAll());
  Settle(200);
  window.grab().save(folder + "/cylindra-records.png");
  window.Tree()->setCurrentItem(window.NodeShooter());
  while (window.StatisticsRunning())
    Settle(20);
  Settle(200);
  window.grab().save(folder + "/cylindra-statistics.png");
  window.Tree()->setCurrentItem(window.NodeCategories());
  Settle(200);
  window.grab().save(folder + "/cylindra-categories.png");
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir sandbox(QDir::tempPath() + "/vantoro-bench-XXXXXX");
  for (const char *sub : {"home", "data", "config", "cache"})
    QDir(sandbox.path()).mkpath(sub);
  SetEnv("HOME", sandbox.path() + "/home");
  SetEnv("XDG_DATA_HOME", sandbox.path() + "/data");
  SetEnv("XDG_CONFIG_HOME", sandbox.path() + "/config");
  SetEnv("XDG_CACHE_HOME", sandbox.path() + "/cache");
  if (!std::getenv("QT_QPA_PLATFORM"))
    SetEnv("QT_QPA_PLATFORM", "offscreen");

  QString databasePath = QStringLiteral("/tmp/big50k.db");
  QString screenshots;
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith("--database="))
      databasePath = arg.mid(11);
    else if (arg.startsWith("--screenshots="))
      screenshots = arg.mid(14);
    else
      args.push_back(argv[i]);
  }
  int count = int(args.size());

  QApplication app(count, args.data());
  CreateProgramConstants();
  CreateProgramSettings();
  ProgramSettings().SetShownWelcome(true);
  TDialogs::Script script;
  TDialogs::InstallScript(&script);

  if (!QFile::exists(databasePath)) {
    databasePath = sandbox.filePath("big50k.db");
    std::fprintf(stderr, "Generating 50,000 records into %s...\n", qPrintable(databasePath));
    TShootSqlDatabase generated(databasePath);
    generated.Initialise();
    TSampleDataOptions options;
    options.Shooters = 40;
    options.Records = 50000;
    options.Seed = 1;
    GenerateSampleData(generated, options);
  }
  {
    TShootSqlDatabase database(databasePath);
    database.StructureCheck();
    database.Initialise();
    {
      TCylindra window(database, ProgramSettings());
      gWindow = &window;
      window.show();
      Settle(300);

      // The first list of a run also measures its columns.
      QElapsedTimer first;
      first.start();
      window.Tree()->setCurrentItem(window.NodeAll());
      std::fprintf(stderr, "First \"All\" (with column sizing): %lld ms, %d rows\n", first.elapsed(),
                   window.Grid()->model()->rowCount());

      benchmark::RegisterBenchmark("ListAll", BM_ListAll)->Unit(benchmark::kMillisecond)->Iterations(5);
      for (const auto &[name, category] : {std::pair{"StatisticsStall/Form", 0}, std::pair{"StatisticsStall/Range", 1},
                                           std::pair{"StatisticsStall/Shooter", 2}})
        benchmark::RegisterBenchmark(name, BM_StatisticsStall, category)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
      benchmark::Initialize(&count, args.data());
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();

      if (!screenshots.isEmpty())
        SaveScreenshots(window, screenshots);
      gWindow = nullptr;
    }
  }
  TDialogs::InstallScript(nullptr);
  TAppManager::FreeInstance();
  FreeProgramSettings();
  FreeProgramConstants();
  return 0;
}
