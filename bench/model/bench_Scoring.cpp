// Re-scoring a full card: every change of the raw shots re-copies and re-scores the whole card, so
// a single shot moved on a 100-shot card costs one full pass.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A 300-yard face with ten rings, 2 sighters and 100 scored shots spread over it.
struct TBenchCard {
  TRange Range;
  TShootForm Form;
  TShootDetails Details;
  TShootRecord Record;

  TBenchCard() {
    Range.SetDistance(YardsToMetres(300) * 1000.0);
    Range.SetWidth(1300);
    Range.SetHeight(1300);
    for (int i = 0; i < 10; ++i) {
      TRangeRing *ring = Range.Rings().Add();
      ring->SetRadius(30.0 * (i + 1));
      ring->Score() = TRingScore(i == 0 ? QStringLiteral("X") : QString::number(10 - i), 10 - i, i == 0 ? 1 : 0);
    }
    Form.SetSighters(2);
    Form.SetShots(100);
    Record.SetRange(&Range);
    Record.SetForm(&Form);
    Record.SetDetails(&Details);

    TRawShots &shots = Details.Shots();
    shots.BeginUpdate();
    for (int i = 0; i < 2; ++i)
      shots.AddSighter()->SetPosition(TPoint{40 * i, -25});
    for (int i = 0; i < 100; ++i) {
      TRawShot *shot = shots.AddShot();
      shot->SetPosition(TPoint{(i * 37) % 301 - 150, (i * 53) % 281 - 140});
      shot->SetSights(TRealPoint{0.25 * (i % 5), 12 + 0.5 * (i % 3)});
    }
    shots.EndUpdate();
  }
};

void BM_MoveOneShot(benchmark::State &state) {
  TBenchCard card;
  TRawShot *shot = card.Details.Shots()[50];
  int step = 0;
  for (auto _ : state) {
    shot->SetPosition(TPoint{step & 1 ? 10 : -10, 20});
    ++step;
    benchmark::DoNotOptimize(card.Record.Shots().TotalScore().MajorVal());
  }
}
BENCHMARK(BM_MoveOneShot)->Unit(benchmark::kMicrosecond);

void BM_ProcessAll(benchmark::State &state) {
  TBenchCard card;
  for (auto _ : state) {
    card.Record.Shots().ProcessAll();
    benchmark::DoNotOptimize(card.Record.Shots().TotalScore().MajorVal());
  }
}
BENCHMARK(BM_ProcessAll)->Unit(benchmark::kMicrosecond);

void BM_ScoreTexts(benchmark::State &state) {
  TBenchCard card;
  for (auto _ : state) {
    const TShotProcessor &shots = card.Record.Shots();
    benchmark::DoNotOptimize(shots.TotalScore().ToString());
    benchmark::DoNotOptimize(shots.MeanScore().ToString());
    benchmark::DoNotOptimize(shots.NormalisedMeanScore().ToString());
  }
}
BENCHMARK(BM_ScoreTexts)->Unit(benchmark::kMicrosecond);

// A card of very many shots read the way the readers read one: all shots added in one batch, then
// the record scores the card once. The cost must grow with the number of shots, not its square.
void BM_FillAndProcessLargeCard(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  TBenchCard card;
  for (auto _ : state) {
    TRawShots &shots = card.Details.Shots();
    shots.BeginUpdate();
    shots.Clear();
    for (int i = 0; i < count; ++i) {
      TRawShot *shot = i < 2 ? shots.AddSighter() : shots.AddShot();
      shot->SetPosition(TPoint{(i * 37) % 301 - 150, (i * 53) % 281 - 140});
      shot->SetSights(TRealPoint{0.25 * (i % 5), 12 + 0.5 * (i % 3)});
    }
    shots.EndUpdate();
    benchmark::DoNotOptimize(card.Record.Shots().TotalScore().MajorVal());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillAndProcessLargeCard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
