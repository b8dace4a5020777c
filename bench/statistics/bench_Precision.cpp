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

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// A card of `shots` scored shots (and two sighters) at 300 yards on a ten-ring target with a V.
struct Card {
  explicit Card(int shots, std::uint32_t seed = 7) {
    form.SetSighters(2);
    form.SetShots(shots);
    range.SetDistance(YardsToMetres(300) * 1000);
    TRangeRing *v = range.Rings().Add();
    v->SetRadius(20.0);
    v->Score().Assign(TRingScore(QStringLiteral("V"), 10, 1));
    for (int ring = 1; ring <= 10; ++ring) {
      TRangeRing *r = range.Rings().Add();
      r->SetRadius(40.0 * ring);
      r->Score().Assign(TRingScore(QString::number(11 - ring), 11 - ring, 0));
    }
    record.SetShooter(&shooter);
    record.SetForm(&form);
    record.SetRange(&range);
    record.SetDetails(&details);
    std::mt19937 rng(seed);
    std::normal_distribution<double> fall(0.0, 60.0);
    details.Shots().BeginUpdate();
    for (int i = 0; i < 2; ++i)
      details.Shots().AddSighter()->SetPosition({int(fall(rng)), int(fall(rng))});
    for (int i = 0; i < shots; ++i) {
      TRawShot *shot = details.Shots().AddShot();
      shot->SetPosition({int(fall(rng)) + 15, int(1.6 * fall(rng)) - 10});
      shot->SetSights({0.25 * (i % 3), 0.5});
    }
    details.Shots().SetSightersDone(true);
    details.Shots().EndUpdate();
  }

  TShooter shooter;
  TShootForm form;
  TRange range;
  TShootDetails details;
  TShootRecord record;
};

// Everything the dialog and the command line show for one card.
void BM_PrecisionReportOfA100ShotCard(benchmark::State &state) {
  Card card(100);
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
  Card card(100);
  TRecordPrecision precision(card.record);
  for (auto _ : state) {
    benchmark::DoNotOptimize(precision.Group());
    benchmark::DoNotOptimize(precision.Rings());
  }
}
BENCHMARK(BM_GroupPrecisionAndRings)->Unit(benchmark::kMicrosecond);

// 10,000 cards of 10 shots, loaded: the pooling itself.
void BM_PooledSigmaOf10000Records(benchmark::State &state) {
  std::vector<std::unique_ptr<Card>> cards;
  for (int i = 0; i < 10000; ++i)
    cards.push_back(std::make_unique<Card>(10, std::uint32_t(i + 1)));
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
  const QString path = QDir::temp().filePath(QStringLiteral("vantoro-bench-precision-1x10000.db"));
  if (!QFile::exists(path)) {
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
      TShootSqlDatabase database(building);
      database.Initialise();
      TSampleDataOptions options;
      options.Shooters = 1;
      options.Records = 10000;
      options.Seed = 20261212;
      options.ShotsPerRecord = 12;
      std::fprintf(stderr, "generating %s...\n", qPrintable(path));
      GenerateSampleData(database, options);
    }
    QFile::rename(building, path);
  }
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
