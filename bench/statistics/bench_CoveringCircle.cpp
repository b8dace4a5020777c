#include "statistics/uCoveringCircle.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Shots scattered round the centre of a target, in millimetres, as the scatter plotter collects them.
TRealPoints Shots(int n) {
  std::mt19937 rng(42);
  std::normal_distribution<double> fall(0.0, 40.0);
  TRealPoints points;
  points.reserve(n);
  for (int i = 0; i < n; ++i)
    points.push_back({double(int(fall(rng))), double(int(fall(rng)))});
  return points;
}

void BM_CoveringCircle(benchmark::State &state) {
  const TRealPoints points = Shots(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(TCoveringCircle::CalculateCoveringCircle(points));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CoveringCircle)->Arg(100)->Arg(1000)->Arg(100000)->Complexity();

// The two algorithms side by side on a card-sized group.
void BM_ElzingaHearn(benchmark::State &state) {
  const TRealPoints points = Shots(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(TCoveringCircle::ElzingaHearn(points));
}
BENCHMARK(BM_ElzingaHearn)->Arg(100)->Arg(1000);

void BM_Welzl(benchmark::State &state) {
  const TRealPoints points = Shots(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(TCoveringCircle::Welzl(points));
}
BENCHMARK(BM_Welzl)->Arg(100)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
