// Inches beside millimetres and minutes: the one conversion, and the measures given in inches.

#include "statistics/uRecordPrecision.h"
#include "statistics/uStatCalc.h"
#include "statistics/uStatUnits.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <gtest/gtest.h>

namespace {

TEST(StatUnits, ConversionTable) {
  struct Case {
    double Millimetres;
    TStatOutput Output;
    double Expected;
  };
  // Only soInches scales the value, by 25.4 mm per inch (-12.7 mm gives -0.5 in). The millimetre
  // and both minute spaces pass 12.7 through unchanged. Zero and a negative length show that the
  // scaling keeps the sign.
  const Case cases[] = {
      {25.4, soInches, 1.0},           {254.0, soInches, 10.0},     {0.0, soInches, 0.0},
      {-12.7, soInches, -0.5},         {12.7, soMillimetres, 12.7}, {12.7, soMinutes, 12.7},
      {12.7, soAdjustedMinutes, 12.7},
  };
  for (const Case &c : cases) {
    // The trace names the failing case, since all seven cases share one loop body.
    SCOPED_TRACE(testing::Message() << c.Millimetres << " in space " << int(c.Output));
    EXPECT_DOUBLE_EQ(TargetLengthIn(c.Millimetres, c.Output), c.Expected);
    // Converting the expected value back must land on the original millimetres, so the two
    // functions must be exact inverses in every case.
    EXPECT_DOUBLE_EQ(TargetLengthToMillimetres(c.Expected, c.Output), c.Millimetres);
  }
  // Inches and millimetres are lengths on the target face, while both minute spaces fall outside
  // it.
  EXPECT_TRUE(OnTargetFace(soInches));
  EXPECT_TRUE(OnTargetFace(soMillimetres));
  EXPECT_FALSE(OnTargetFace(soMinutes));
  EXPECT_FALSE(OnTargetFace(soAdjustedMinutes));
  EXPECT_EQ(StatOutputUnit(soInches), QStringLiteral("in"));
  EXPECT_EQ(StatOutputUnit(soMillimetres), QStringLiteral("mm"));
  EXPECT_EQ(StatOutputUnit(soMinutes), QStringLiteral("'"));
  EXPECT_EQ(StatOutputUnitName(soInches), QStringLiteral("inches"));
}

// A 600-yard card: every length measure in inches is the millimetre value over 25.4, the angle
// (CCA) and the score (NMS) are the same in both.
TEST(StatUnits, MeasuresInInchesAreMillimetresOver25_4) {
  TShooter shooter;
  TShootForm form;
  // The card has two sighters and five scoring shots at a single ring scoring 5.
  form.SetSighters(2);
  form.SetShots(5);
  TRange range;
  range.SetDistance(YardsToMetres(600) * 1000);
  TRangeRing *ring = range.Rings().Add();
  ring->SetRadius(600);
  ring->Score().Assign(TRingScore("5", 5, 0));
  TShootDetails details;
  TShootRecord record;
  record.SetShooter(&shooter);
  record.SetForm(&form);
  record.SetRange(&range);
  record.SetDetails(&details);
  for (const TPoint &p : {TPoint{-40, 90}, TPoint{120, -20}})
    details.Shots().AddSighter()->SetPosition(p);
  for (const TPoint &p : {TPoint{10, 20}, TPoint{-30, 50}, TPoint{60, -10}, TPoint{-5, -70}, TPoint{25, 35}})
    details.Shots().AddShot()->SetPosition(p);

  // Two statistics objects read the same record and differ only in output space, so each stat can
  // be compared pair by pair.
  TRifleStatistics mm(record);
  mm.SetOutputType(soMillimetres);
  TRifleStatistics in(record);
  in.SetOutputType(soInches);
  for (TStat stat : {tsSDR, tsSDH, tsSDV, tsMHD, tsMVD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR, tsMSD}) {
    SCOPED_TRACE(StatCode(stat).toStdString());
    // Each length must be positive in millimetres, so the division check below cannot pass
    // trivially as 0 = 0 / 25.4.
    EXPECT_GT(mm.GetStat(stat), 0.0);
    EXPECT_NEAR(in.GetStat(stat), mm.GetStat(stat) / 25.4, 1e-9);
  }
  // The angle and the score must not depend on the output space.
  EXPECT_NEAR(in.GetStat(tsCCA), mm.GetStat(tsCCA), 1e-9);
  EXPECT_DOUBLE_EQ(in.GetStat(tsNMS), mm.GetStat(tsNMS));
  // GetAllStats must agree with GetStat entry by entry, for every index below StatCount.
  const std::array<double, StatCount> all = in.GetAllStats();
  for (int i = 0; i < StatCount; ++i)
    EXPECT_DOUBLE_EQ(all[std::size_t(i)], in.GetStat(TStat(i))) << StatCode(TStat(i)).toStdString();

  TRecordPrecision precision(record);
  // Only the five scoring shots form the group, and the two sighters are left out. Index 1 is the
  // second shot (-30, 50), so its X in inches is -30 / 25.4.
  EXPECT_EQ(precision.GroupPoints(soInches).size(), 5u);
  EXPECT_NEAR(precision.GroupPoints(soInches)[1].X, -30 / 25.4, 1e-12);
  // Inches are written with three decimals, millimetres with two.
  EXPECT_EQ(PrecisionLengthText(25.4, soInches), QStringLiteral("25.400 in"));
  EXPECT_EQ(PrecisionLengthText(25.4, soMillimetres), QStringLiteral("25.40 mm"));
}

} // namespace
