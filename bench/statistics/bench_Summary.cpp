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

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int RecordCount = 50000;
constexpr int ShotsPerRecord = 22;

TShootSqlDatabase &Database() {
  static const std::unique_ptr<TShootSqlDatabase> database = [] {
    const QString path =
        QDir::temp().filePath(QStringLiteral("vantoro-bench-xml-%1x%2.db").arg(RecordCount).arg(ShotsPerRecord));
    if (!QFile::exists(path)) {
      const QString building = path + QStringLiteral(".building");
      QFile::remove(building);
      {
        TShootSqlDatabase generated(building);
        generated.Initialise();
        TSampleDataOptions options;
        options.Shooters = 20;
        options.Records = RecordCount;
        options.Seed = 20240601;
        options.ShotsPerRecord = ShotsPerRecord;
        std::fprintf(stderr, "generating %s...\n", qPrintable(path));
        GenerateSampleData(generated, options);
      }
      QFile::rename(building, path);
    }
    auto opened = std::make_unique<TShootSqlDatabase>(path);
    opened->Initialise();
    return opened;
  }();
  return *database;
}

// Wall-clock seconds of every timed iteration, for the ratios printed at the end (medians).
std::map<std::string, std::vector<double>> &Samples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One untimed run first, so that every figure is of a warm run.
template <class TBody> void Timed(benchmark::State &state, const char *name, TBody body) {
  body();
  std::vector<double> &samples = Samples()[name];
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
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
