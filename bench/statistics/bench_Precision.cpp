// The precision report of a 100-shot card (every value, ring probabilities and texts included), and
// sigma pooled over a shooter's 10,000 records: in memory, and walked from a database file.

#include "statistics/uPrecision.h"
#include "statistics/uPrecisionSummary.h"
#include "statistics/uRecordPrecision.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "sampledata/uSampleData.h"
#include "support/uBenchCard.h"
#include "support/uBenchDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using BenchData::TBenchCard;

// Everything the dialog and the command line show for one card.
void BM_PrecisionReportOfA100ShotCard(benchmark::State &state) {
  TBenchCard card(100);
  TRecordPrecision precision(card.record);
  precision.SetOutputType(TStatOutput(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(RecordPrecisionLines(precision));
}
BENCHMARK(BM_PrecisionReportOfA100ShotCard)
    ->Arg(soMillimetres)
    ->Arg(soMinutes)
    ->Arg(soAdjustedMinutes)
    ->Unit(benchmark::kMicrosecond);

// The numbers alone: the group's statistics and the ring forecast, no texts.
void BM_GroupPrecisionAndRings(benchmark::State &state) {
  TBenchCard card(100);
  TRecordPrecision precision(card.record);
  for (auto _ : state) {
    benchmark::DoNotOptimize(precision.Group());
    benchmark::DoNotOptimize(precision.Rings());
  }
}
BENCHMARK(BM_GroupPrecisionAndRings)->Unit(benchmark::kMicrosecond);

// 10,000 cards of 10 shots, loaded: the pooling itself.
void BM_PooledSigmaOf10000Records(benchmark::State &state) {
  std::vector<std::unique_ptr<TBenchCard>> cards;
  for (int i = 0; i < 10000; ++i)
    cards.push_back(std::make_unique<TBenchCard>(10, std::uint32_t(i + 1)));
  for (auto _ : state) {
    TSigmaPool pool;
    for (const auto &card : cards)
      AddRecordToPool(pool, card->record, soAdjustedMinutes);
    benchmark::DoNotOptimize(pool.Sigma());
  }
}
BENCHMARK(BM_PooledSigmaOf10000Records)->Unit(benchmark::kMillisecond);

// One shooter's 10,000 records in a database file (made once in the temporary folder), pooled
// range by range as the command line and the shooter table do: reading the records included.
void BM_PooledSigmaFromDatabase(benchmark::State &state) {
  TSampleDataOptions options;
  options.Shooters = 1;
  options.Records = 10000;
  options.Seed = 20261212;
  options.ShotsPerRecord = 12;
  const QString path = BenchData::GeneratedDatabase(QStringLiteral("vantoro-bench-precision-1x10000.db"), options);
  TShootSqlDatabase database(path);
  database.Initialise();
  for (auto _ : state) {
    long long shots = 0;
    for (int i = 0; i < database.Ranges()->Count(); ++i)
      for (const TShooterPrecision &row :
           ShooterPrecisionAtRange(database, *database.Ranges()->Data(i), soAdjustedMinutes))
        shots += row.Pool.Shots();
    benchmark::DoNotOptimize(shots);
    state.counters["shots"] = double(shots);
  }
}
BENCHMARK(BM_PooledSigmaFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
