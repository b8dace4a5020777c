// The category statistics of a large database (50,000 records of 22 shots, 20 shooters): the
// shooter, range and form summaries, each against loading all records with their shots in the same
// run. Each summary should cost no more than the load plus half of it. The records are scored on
// every core: the figures are wall-clock time, with the process's CPU time beside them.
//
// The database is the one of bench_interchange (sample data, fixed seed) in the system's temporary
// folder, generated here the same way when it is not there yet.

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "sampledata/uSampleData.h"
#include "statistics/uStatistics.h"
#include "support/uBenchDatabase.h"
#include "support/uBenchSamples.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchData::Median;
using BenchData::Samples;

constexpr int RecordCount = BenchData::LargeRecordCount;

TShootSqlDatabase &Database() {
  static const std::unique_ptr<TShootSqlDatabase> database = [] {
    const QString path = BenchData::LargeDatabase();
    auto opened = std::make_unique<TShootSqlDatabase>(path);
    opened->Initialise();
    return opened;
  }();
  return *database;
}

template <class TBody> void Timed(benchmark::State &state, const char *name, TBody body) {
  BenchData::TimedRuns(state, name, body);
  state.counters["records"] = RecordCount;
}

void BM_LoadRecords(benchmark::State &state) {
  Timed(state, "load", [] { benchmark::DoNotOptimize(Database().DetailsInterface().GetRecordset()->Count()); });
}

void BM_Summary(benchmark::State &state, TStatisticsKind kind, const char *name) {
  Timed(state, name, [kind] {
    TShootStatistics statistics(Database(), QString());
    benchmark::DoNotOptimize(statistics.For(kind).Count());
  });
}

BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Summary, shooter, skShooter, "shooter")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Summary, range, skRange, "range")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Summary, form, skForm, "form")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Database();
  benchmark::RunSpecifiedBenchmarks();
  const auto &samples = Samples();
  if (samples.count("load")) {
    const double load = Median(samples.at("load"));
    std::printf("\nmedians against the load of all records (%.0f ms), limit 1.5x:\n", load * 1000.0);
    for (const char *name : {"shooter", "range", "form"})
      if (samples.count(name)) {
        const double ratio = Median(samples.at(name)) / load;
        std::printf("%-8s summary %7.0f ms = %5.2fx (%s)\n", name, Median(samples.at(name)) * 1000.0, ratio,
                    ratio <= 1.5 ? "ok" : "EXCEEDED");
      }
  }
  benchmark::Shutdown();
  return 0;
}
