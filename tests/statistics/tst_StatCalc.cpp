#include "statistics/uStatCalc.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// A card at 300 yards, where one true minute is 80 mm and one conventional minute 76 mm. One ring of
// radius 500 mm scores 5; a shot beyond it is off the card (no card size) and scores 0.
class Card {
public:
  Card(int sighters, int shots) {
    form.SetSighters(sighters);
    form.SetShots(shots);
    range.SetDistance(YardsToMetres(300) * 1000);
    TRangeRing *ring = range.Rings().Add();
    ring->SetRadius(500);
    ring->Score().Assign(TRingScore("5", 5, 0));
    record.SetShooter(&shooter);
    record.SetForm(&form);
    record.SetRange(&range);
    record.SetDetails(&details);
  }

  Card &Shot(int x, int y) {
    details.Shots().AddShot()->SetPosition({x, y});
    return *this;
  }
  Card &Sighter(int x, int y) {
    details.Shots().AddSighter()->SetPosition({x, y});
    return *this;
  }
  Card &Miss(int x, int y) {
    TRawShot *shot = details.Shots().AddShot();
    shot->SetPosition({x, y});
    shot->SetIsMiss(true);
    return *this;
  }

  TShooter shooter;
  TShootForm form;
  TRange range;
  TShootDetails details;
  TShootRecord record; // declared last: it lets go of the details' shots before they go
};

// The measures that describe the group alone (not NMS, SUM, PROD, MSD).
const TStat GroupStats[] = {tsSDR, tsSDH, tsSDV, tsMHD, tsMVD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR, tsCCA};

TEST(StatCalc, CodesAndLongNames) {
  const char *codes[] = {"SDR", "SDH", "SDV",  "MHD", "MVD", "EXS", "EHD", "EVD",
                         "DIA", "SUM", "PROD", "MGR", "MSD", "CCA", "NMS"};
  for (int i = 0; i < StatCount; ++i) {
    EXPECT_EQ(StatDescriptions[i].Stat, TStat(i));
    EXPECT_EQ(StatCode(TStat(i)), QString::fromLatin1(codes[i]));
  }
  EXPECT_EQ(StatLongName(tsSDR), "Radial Standard Deviation");
  EXPECT_EQ(StatLongName(tsEXS), "Spread Between Pairs");
  EXPECT_EQ(StatLongName(tsPROD), "Product");
  EXPECT_EQ(StatLongName(tsCCA), "Covering Circle Angle");
  EXPECT_EQ(StatLongName(tsNMS), "Normalised Score");
}

TEST(StatCalc, OneShot) {
  Card card(0, 10);
  card.Shot(3, 4);
  TRifleStatistics stats(card.record);
  EXPECT_EQ(stats.OutputType(), soMillimetres);
  EXPECT_DOUBLE_EQ(stats.RecordXMean(), 3);
  EXPECT_DOUBLE_EQ(stats.RecordYMean(), 4);
  for (TStat s : GroupStats)
    EXPECT_DOUBLE_EQ(stats.GetStat(s), s == tsMGR ? 5.0 : 0.0) << StatCode(s).toStdString();
}

// Shots at (-2, 0), (2, 0), (0, 3): the covering circle has its centre at (0, 5/6) and radius 13/6.
struct OutputCase {
  TStatOutput output;
  double unit;  // millimetres per output unit
  double meanY; // RecordYMean
};

class ThreeShotGroup : public testing::TestWithParam<OutputCase> {};

TEST_P(ThreeShotGroup, Measures) {
  const OutputCase &c = GetParam();
  Card card(0, 10);
  card.Shot(-2, 0).Shot(2, 0).Shot(0, 3);
  TRifleStatistics stats(card.record);
  stats.SetOutputType(c.output);
  const double u = c.unit;
  EXPECT_NEAR(stats.RecordXMean(), 0, 1e-12);
  EXPECT_NEAR(stats.RecordYMean(), c.meanY, 1e-12);
  const std::map<TStat, double> expected{{tsSDH, 2 / u},
                                         {tsSDV, std::sqrt(3.0) / u},
                                         {tsSDR, std::sqrt(7.0) / u},
                                         {tsMHD, 4.0 / 3 / u},
                                         {tsMVD, 4.0 / 3 / u},
                                         {tsEXS, 4 / u},
                                         {tsEHD, 4 / u},
                                         {tsEVD, 3 / u},
                                         {tsDIA, 5 / u},
                                         {tsMGR, 7.0 / 3 / u},
                                         {tsCCA, 13.0 / 3 / 80},
                                         {tsMSD, 0},
                                         {tsNMS, 1}};
  for (const auto &[stat, value] : expected)
    EXPECT_NEAR(stats.GetStat(stat), value, 1e-9) << StatCode(stat).toStdString();

  // A form without sighters: SUM adds nothing for MSD and PROD multiplies by 1 in its place.
  double sum = 1;
  double prod = 1;
  for (TStat s : {tsSDH, tsSDR, tsSDV, tsMHD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR, tsCCA}) {
    sum += expected.at(s);
    prod *= expected.at(s);
  }
  EXPECT_NEAR(stats.Sum(), sum, 1e-9);
  EXPECT_NEAR(stats.Prod(), prod, 1e-12);
}

// The raw fall in minutes is the position over 80 mm; the adjusted fall is measured from the group's
// corrected mean (no sights here, so the mean of the raw fall), except for MGR, which stays in raw
// minutes from the aiming point.
INSTANTIATE_TEST_SUITE_P(Outputs, ThreeShotGroup,
                         testing::Values(OutputCase{soMillimetres, 1, 1}, OutputCase{soMinutes, 80, 1.0 / 80},
                                         OutputCase{soAdjustedMinutes, 80, 0}));

TEST(StatCalc, CoveringCircleAngle) {
  Card card(0, 10);
  card.Shot(-2, 0).Shot(2, 0).Shot(0, 3);
  TRifleStatistics stats(card.record);
  const double diameter = 13.0 / 3; // millimetres

  EXPECT_NEAR(stats.CCA(), diameter / 80, 1e-12);
  stats.SetMoAConvention(mmConventionalMinutes);
  EXPECT_NEAR(stats.CCA(), diameter / 76, 1e-12);

  // In minutes the circle is drawn round the shots' minutes, in the processor's convention.
  stats.SetOutputType(soMinutes);
  EXPECT_NEAR(stats.CCA(), diameter / 80, 1e-12);
  card.record.Shots().SetMoAConvention(mmConventionalMinutes);
  EXPECT_NEAR(stats.CCA(), diameter / 76, 1e-12);
  stats.SetOutputType(soAdjustedMinutes);
  EXPECT_NEAR(stats.CCA(), diameter / 76, 1e-12);

  // A distance too short for a whole millimetre per minute has no minutes.
  card.range.SetDistance(1000);
  stats.SetOutputType(soMillimetres);
  EXPECT_EQ(stats.CCA(), 0);

  Card empty(0, 10);
  EXPECT_EQ(TRifleStatistics(empty.record).CCA(), 0);
}

TEST(StatCalc, MissesAndZeroScoresChangeOnlyNms) {
  Card plain(0, 10);
  plain.Shot(-2, 0).Shot(2, 0).Shot(0, 3);
  Card spoilt(0, 10);
  spoilt.Shot(-2, 0).Miss(0, 0).Shot(2, 0).Shot(600, 0).Shot(0, 3);
  for (TStatOutput output : {soMillimetres, soMinutes, soAdjustedMinutes}) {
    TRifleStatistics a(plain.record), b(spoilt.record);
    a.SetOutputType(output);
    b.SetOutputType(output);
    for (TStat s : GroupStats)
      EXPECT_NEAR(a.GetStat(s), b.GetStat(s), 1e-12) << StatCode(s).toStdString() << " output " << output;
    // The adjusted fall is measured from the corrected mean of all scored shots, misses included
    // (the shot processor's mean), so only there the group's mean moves with them.
    if (output != soAdjustedMinutes) {
      EXPECT_DOUBLE_EQ(a.RecordXMean(), b.RecordXMean());
      EXPECT_DOUBLE_EQ(a.RecordYMean(), b.RecordYMean());
    }
    EXPECT_DOUBLE_EQ(a.NMS(), 1);
    EXPECT_DOUBLE_EQ(b.NMS(), 0.6); // 15 in 5 scored shots, over the best ring's 5
  }
}

TEST(StatCalc, ConvertedSightersBelongToTheGroup) {
  Card card(1, 10);
  card.Shot(10, 0).Shot(20, 0);
  card.details.Shots().SetSightersDone(true);
  ASSERT_TRUE(card.record.Shots().Items(0)->ShotNumber().IsConvertedSighter());
  EXPECT_DOUBLE_EQ(TRifleStatistics(card.record).RecordXMean(), 15);
}

struct MsdCase {
  const char *name;
  int sighters;
  std::function<void(Card &)> fill;
  double msd;
};

void PrintTo(const MsdCase &c, std::ostream *os) { *os << c.name; }

class MeanSighterDistance : public testing::TestWithParam<MsdCase> {};

TEST_P(MeanSighterDistance, InMillimetres) {
  const MsdCase &c = GetParam();
  Card card(c.sighters, 10);
  c.fill(card);
  EXPECT_DOUBLE_EQ(TRifleStatistics(card.record).MSD(), c.msd);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, MeanSighterDistance,
    testing::Values(
        // The sighter and shot 1 stand for the two sighters.
        MsdCase{"OneOfTwoSightersFired", 2, [](Card &c) { c.Sighter(0, 10).Shot(0, 20).Shot(0, 30); }, 15},
        MsdCase{"AllSightersFired", 2, [](Card &c) { c.Sighter(0, 10).Sighter(30, 40).Shot(0, 20); }, 30},
        // Sighters score whatever they hit; only the form's number of them is taken.
        MsdCase{"SightersOffTheCard", 1, [](Card &c) { c.Sighter(0, 600).Sighter(0, 10).Shot(0, 20); }, 600},
        MsdCase{"NoSightersFired", 2, [](Card &c) { c.Shot(0, 10).Shot(0, 20).Shot(0, 40); }, 15},
        // Fewer scored shots than places missing: all of them are taken.
        MsdCase{"TooFewScoredShots", 3, [](Card &c) { c.Sighter(0, 40).Shot(0, 10); }, 25},
        // Shot 2 was deleted: the search for numbers stops at it.
        MsdCase{"NumberMissing", 2,
                [](Card &c) {
                  c.Shot(0, 10).Shot(0, 20).Shot(0, 30).Shot(0, 40);
                  c.details.Shots().Delete(1);
                },
                10},
        MsdCase{"FormWithoutSighters", 0, [](Card &c) { c.Sighter(0, 10).Shot(0, 20); }, 0},
        MsdCase{"EmptyCard", 2, [](Card &) {}, 0}));

TEST(StatCalc, MeanSighterDistanceInAdjustedMinutesUsesRawMinutes) {
  Card card(2, 10);
  card.Sighter(0, 80).Shot(0, 160).Shot(0, 240);
  TRifleStatistics stats(card.record);
  stats.SetOutputType(soAdjustedMinutes);
  EXPECT_DOUBLE_EQ(stats.MSD(), 1.5);
  EXPECT_EQ(stats.OutputType(), soAdjustedMinutes);
}

TEST(StatCalc, SumAndProduct) {
  // No scored shots at all: both 0, whatever the sighters say.
  Card sighters(2, 10);
  sighters.Sighter(0, 10).Sighter(0, 20);
  TRifleStatistics onlySighters(sighters.record);
  EXPECT_GT(onlySighters.MSD(), 0);
  EXPECT_EQ(onlySighters.Sum(), 0);
  EXPECT_EQ(onlySighters.Prod(), 0);

  // Scored shots that all score 0: NMS is 0 and counts as 0.001, so SUM starts at 1000.
  Card zeros(0, 10);
  zeros.Miss(0, 0).Shot(600, 0);
  TRifleStatistics allZero(zeros.record);
  EXPECT_EQ(allZero.NMS(), 0);
  EXPECT_DOUBLE_EQ(allZero.Sum(), 1000);
  EXPECT_EQ(allZero.Prod(), 0);

  // With sighters allowed MSD is a term of both.
  Card card(2, 10);
  card.Sighter(0, 10).Shot(-2, 0).Shot(2, 0).Shot(0, 3);
  TRifleStatistics stats(card.record);
  const double msd = (10.0 + 2.0) / 2; // the sighter and shot 1
  ASSERT_DOUBLE_EQ(stats.MSD(), msd);
  double sum = 1 + msd, prod = msd;
  for (TStat s : {tsSDH, tsSDR, tsSDV, tsMHD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR, tsCCA}) {
    sum += stats.GetStat(s);
    prod *= stats.GetStat(s);
  }
  EXPECT_NEAR(stats.Sum(), sum, 1e-9);
  EXPECT_NEAR(stats.Prod(), prod, 1e-12);

  EXPECT_EQ(TRifleStatistics::CheckZero(0), 0.001);
  EXPECT_EQ(TRifleStatistics::CheckZero(-0.5), -0.5);

  // All fifteen at once are the single measures to the bit, in every output, for each card.
  for (const TRifleStatistics *each : {&onlySighters, &allZero, &stats})
    for (const TStatOutput output : {soMillimetres, soMinutes, soAdjustedMinutes}) {
      TRifleStatistics copy = *each;
      copy.SetOutputType(output);
      const std::array<double, StatCount> all = copy.GetAllStats();
      for (int i = 0; i < StatCount; ++i)
        EXPECT_EQ(all[std::size_t(i)], copy.GetStat(TStat(i))) << StatCode(TStat(i)).toStdString();
    }
}

TEST(StatCalc, ShotValues) {
  // Corrected falls (-1, 1) and (0.5, 0) minutes, their mean (-0.25, 0.5).
  Card card(0, 10);
  card.Shot(-40, 120).Shot(40, 0);
  card.details.Shots().Items(0)->SetSights({0.5, 0.5});
  const TProcessedShot &shot = *card.record.Shots().Items(0);
  TRifleStatistics stats(card.record);
  EXPECT_EQ(stats.ShotValue(shot), (TRealPoint{-40, 120}));
  stats.SetOutputType(soMinutes);
  EXPECT_EQ(stats.ShotValue(shot), (TRealPoint{-0.5, 1.5}));
  stats.SetOutputType(soAdjustedMinutes);
  EXPECT_EQ(stats.ShotValue(shot), (TRealPoint{-0.75, 0.5}));
  EXPECT_DOUBLE_EQ(stats.RecordXMean(), 0);
}

} // namespace
