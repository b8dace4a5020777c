#include "statistics/uStatCalc.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A full card: two sighters and 100 scored shots (or as many as asked) at 300 yards on a ten-ring
// target.
struct FullCard {
  explicit FullCard(int shots = 100) {
    form.SetSighters(2);
    form.SetShots(100);
    range.SetDistance(YardsToMetres(300) * 1000);
    for (int ring = 1; ring <= 10; ++ring) {
      TRangeRing *r = range.Rings().Add();
      r->SetRadius(40.0 * ring);
      r->Score().Assign(TRingScore(QString::number(11 - ring), 11 - ring, 0));
    }
    record.SetShooter(&shooter);
    record.SetForm(&form);
    record.SetRange(&range);
    record.SetDetails(&details);

    std::mt19937 rng(7);
    std::normal_distribution<double> fall(0.0, 60.0);
    details.Shots().BeginUpdate();
    for (int i = 0; i < 2; ++i)
      details.Shots().AddSighter()->SetPosition({int(fall(rng)), int(fall(rng))});
    for (int i = 0; i < shots; ++i) {
      TRawShot *shot = details.Shots().AddShot();
      shot->SetPosition({int(fall(rng)), int(fall(rng))});
      shot->SetSights({0.25 * (i % 3), 0.5});
    }
    details.Shots().EndUpdate();
  }

  TShooter shooter;
  TShootForm form;
  TRange range;
  TShootDetails details;
  TShootRecord record;
};

void BM_FifteenMeasures(benchmark::State &state) {
  FullCard card;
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
  FullCard card(static_cast<int>(state.range(0)));
  TRifleStatistics stats(card.record);
  for (auto _ : state)
    for (int s = 0; s < StatCount; ++s)
      benchmark::DoNotOptimize(stats.GetStat(TStat(s)));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FifteenMeasuresLargeCard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
