#pragma once

// The card the statistics benchmarks measure: filled in memory, no database.

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <cstdint>
#include <random>

namespace BenchData {

// A card of `shots` scored shots (and two sighters) at 300 yards on a ten-ring target with a V.
struct TBenchCard {
  explicit TBenchCard(int shots = 100, std::uint32_t seed = 7) {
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

} // namespace BenchData
