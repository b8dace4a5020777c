// The scatter plot of a big shooter database: 50,000 cards of 20 shots (a million shots) plotted
// on one target at 800 x 800. Reading the records, placing every shot and drawing them should
// stay under a second; the three parts are measured apart so that a slow one stands out.

#include "reports/uPlotScatter.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "sampledata/uSampleData.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int cRecords = 50000;
constexpr int cShotsPerRecord = 20;

// One database for every benchmark of the run: making it takes far longer than plotting it.
TShootSqlDatabase &BigDatabase() {
  static QTemporaryDir dir;
  static std::unique_ptr<TShootSqlDatabase> database = [] {
    auto db = std::make_unique<TShootSqlDatabase>(dir.filePath(QStringLiteral("scatter.db")));
    db->Initialise();
    TSampleDataOptions options;
    options.Shooters = 10;
    options.Records = cRecords;
    options.ShotsPerRecord = cShotsPerRecord;
    options.Seed = 17;
    GenerateSampleData(*db, options);
    return db;
  }();
  return *database;
}

std::unique_ptr<TRange> Medium() { return MakeGenericPlotRange(GenericMediumName, 300000, mmTrueMinutes); }

// Everything the window does: query, load each card, place its shots, draw once.
void BM_ScatterFromDatabase(benchmark::State &state) {
  TShootSqlDatabase &database = BigDatabase();
  TScatterPlot plot(*Medium(), {800, 800});
  for (auto _ : state) {
    auto records = database.DetailsInterface().GetRecordset();
    plot.Plot(*records);
    benchmark::DoNotOptimize(plot.Painter().Image().constBits());
  }
  state.counters["shots"] = plot.ShotCount();
}
BENCHMARK(BM_ScatterFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// Placing and drawing the shots of records already loaded.
void BM_ScatterFromLoadedRecords(benchmark::State &state) {
  TShootSqlDatabase &database = BigDatabase();
  auto records = database.DetailsInterface().GetRecordset();
  std::vector<std::shared_ptr<TProviderRecordItem>> held;
  std::vector<TShootRecord *> loaded;
  for (int i = 0; i < records->Count(); ++i) {
    held.push_back(records->FullRecord(i));
    loaded.push_back(held.back()->Data());
  }
  TScatterPlot plot(*Medium(), {800, 800});
  for (auto _ : state) {
    plot.Plot(loaded);
    benchmark::DoNotOptimize(plot.Painter().Image().constBits());
  }
  state.counters["shots"] = plot.ShotCount();
}
BENCHMARK(BM_ScatterFromLoadedRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// Drawing a million plotted shots again (a zoom, a resize, an option ticked).
void BM_ScatterRedraw(benchmark::State &state) {
  TShootSqlDatabase &database = BigDatabase();
  auto records = database.DetailsInterface().GetRecordset();
  TScatterPlot plot(*Medium(), {800, 800});
  plot.Plot(*records);
  for (auto _ : state) {
    plot.Painter().ForceUpdate();
    benchmark::DoNotOptimize(plot.Painter().Image().constBits());
  }
  state.counters["shots"] = plot.ShotCount();
}
BENCHMARK(BM_ScatterRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
