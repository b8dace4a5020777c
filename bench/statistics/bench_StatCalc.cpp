#include "statistics/uStatCalc.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "support/uBenchCard.h"

#include <benchmark/benchmark.h>

namespace {

using BenchData::TBenchCard;

void BM_FifteenMeasures(benchmark::State &state) {
  TBenchCard card;
  TRifleStatistics stats(card.record);
  stats.SetOutputType(TStatOutput(state.range(0)));
  for (auto _ : state)
    for (int s = 0; s < StatCount; ++s)
      benchmark::DoNotOptimize(stats.GetStat(TStat(s)));
}
BENCHMARK(BM_FifteenMeasures)->Arg(soMillimetres)->Arg(soMinutes)->Arg(soAdjustedMinutes);

// The fifteen measures of a card far beyond any form, as a crafted document can bring one: the
// cost must grow with the number of shots, not its square.
void BM_FifteenMeasuresLargeCard(benchmark::State &state) {
  TBenchCard card(static_cast<int>(state.range(0)));
  TRifleStatistics stats(card.record);
  for (auto _ : state)
    for (int s = 0; s < StatCount; ++s)
      benchmark::DoNotOptimize(stats.GetStat(TStat(s)));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FifteenMeasuresLargeCard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
