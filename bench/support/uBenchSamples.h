#pragma once

// The seconds of every timed iteration of the benchmarks that compare themselves with a baseline in
// the same run, by name; the ratios they print at the end compare medians, which a passing
// disturbance on a shared machine does not move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace BenchData {

inline std::map<std::string, std::vector<double>> &Samples() {
  static std::map<std::string, std::vector<double>> samples;
  return samples;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `body` once untimed, so that every figure is of a warm run (the first run of a process also
// pays for fresh memory pages), then once per iteration, each run's seconds kept as `name`.
template <class TBody> void TimedRuns(benchmark::State &state, const char *name, TBody body) {
  body();
  std::vector<double> &samples = Samples()[name];
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    samples.push_back(Seconds(start));
  }
}

} // namespace BenchData
