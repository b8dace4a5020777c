// The scatter plot window re-plotting a shooter's records (a range or option chosen), measured on
// a database of 5,000 cards.
//
//   bench_plot_window [--screenshots=FOLDER] [benchmark options]
//
// With --screenshots the window is also saved as a PNG picture in the folder.

#include "reports/uPlot.h"

#include "foundation/uSettings.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "sampledata/uSampleData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

QTemporaryDir gHome;
std::unique_ptr<TShootSqlDatabase> gDatabase;

void BM_PlotWindowReplot(benchmark::State &state) {
  TPlot window(*gDatabase, ProgramSettings());
  window.show();
  window.Execute(gDatabase->Shooters()->Data(0)->Guid());
  for (auto _ : state)
    window.Replot();
  state.counters["shots"] = window.Plot().ShotCount();
}
BENCHMARK(BM_PlotWindowReplot)->Unit(benchmark::kMillisecond);

void SaveScreenshot(const QString &folder) {
  TPlot window(*gDatabase, ProgramSettings());
  window.resize(980, 720);
  window.show();
  window.Execute(gDatabase->Shooters()->Data(0)->Guid());
  window.findChild<QAction *>(QStringLiteral("actWindEnable"))->trigger();
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
  QDir().mkpath(folder);
  window.grab().save(QDir(folder).filePath(QStringLiteral("plot-scatter-window.png")));
}

} // namespace

int main(int argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Settings and the database live in a folder of their own, never in the user's.
  ::setenv("HOME", qPrintable(gHome.path()), 1);
  ::setenv("XDG_CONFIG_HOME", qPrintable(gHome.filePath(QStringLiteral("config"))), 1);
  ::setenv("XDG_DATA_HOME", qPrintable(gHome.filePath(QStringLiteral("data"))), 1);
  QApplication app(argc, argv);
  QString screenshots;
  for (int i = 1; i < argc; ++i)
    if (QString::fromLocal8Bit(argv[i]).startsWith(QStringLiteral("--screenshots=")))
      screenshots = QString::fromLocal8Bit(argv[i]).mid(14);

  const TProgramFoundationScope foundation;
  gDatabase = std::make_unique<TShootSqlDatabase>(gHome.filePath(QStringLiteral("window.db")));
  gDatabase->Initialise();
  TSampleDataOptions options;
  options.Shooters = 4;
  options.Records = 5000;
  options.Seed = 11;
  GenerateSampleData(*gDatabase, options);

  if (!screenshots.isEmpty())
    SaveScreenshot(screenshots);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gDatabase.reset();
  return 0;
}
