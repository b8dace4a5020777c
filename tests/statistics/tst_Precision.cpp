/*
 * Tests the group-precision statistics in three layers: the distribution helpers against tabulated
 * values, ComputeGroupPrecision and TSigmaPool on plain point vectors, and TRecordPrecision with
 * RecordPrecisionLines on a shot record built by a fixture. The five-shot group E1 is traced to
 * exact numbers, and E2 adds one far shot that the flier test must single out. Degenerate groups
 * are checked for a defined state and finite values rather than NaN. Ring forecasts reuse the
 * offset-circle probabilities checked in the first test, so the three layers agree on one set of
 * figures.
 */
#include "statistics/uPrecision.h"
#include "statistics/uRecordPrecision.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// The five-shot test group of the reference (whole millimetres, aiming mark at the origin), and the
// same with a flier.
const std::vector<TRealPoint> E1 = {{-7, 13}, {0, 19}, {15, -5}, {-5, -11}, {7, -1}};
// The added shot (40, 45) moves the x sum from 10 to 50, so the centre x becomes 50 / 6 ≈
// 8.333333, as WorkedExampleE2NamesTheFlier checks.
const std::vector<TRealPoint> E2 = {{-7, 13}, {0, 19}, {15, -5}, {-5, -11}, {7, -1}, {40, 45}};

// Relative tolerance of the worked example: the published values carry six decimals.
void ExpectNear(double actual, double expected, double relative, const char *what) {
  // The 1e-9 floor keeps a nonzero tolerance when the expected value is zero. For example,
  // 11.301280 at a relative tolerance of 1e-6 allows about 1.13e-5.
  EXPECT_NEAR(actual, expected, std::max(1e-9, std::abs(expected) * relative)) << what;
}

// Checks the point value and both interval ends, so an estimate that keeps a finite value but has
// a NaN bound still fails.
bool Finite(const TEstimate &e) { return std::isfinite(e.Value) && std::isfinite(e.Low) && std::isfinite(e.High); }

TEST(Precision, DistributionFunctions) {
  struct Case {
    const char *What;
    double Actual;
    double Expected;
  };
  // The HoytCdf and circular cases pass variances ("sd 8, 4" becomes 64 and 16). The two E1 rows
  // pass E1's centre (2, 3) with its s_xx 82, s_yy 158 and s_xy -37, and the same two
  // probabilities are expected again in RingForecastOfE1.
  const Case cases[] = {
      {"chi2_4(0.025)", Precision::ChiSquareQuantile(0.025, 4), 0.484419},
      {"chi2_4(0.975)", Precision::ChiSquareQuantile(0.975, 4), 11.143287},
      {"chi2_8(0.025)", Precision::ChiSquareQuantile(0.025, 8), 2.179731},
      {"chi2_8(0.975)", Precision::ChiSquareQuantile(0.975, 8), 17.534546},
      {"chi2_8(0.05)", Precision::ChiSquareQuantile(0.05, 8), 2.732637},
      {"chi2_8(0.95)", Precision::ChiSquareQuantile(0.95, 8), 15.507313},
      {"chi2_16(0.025)", Precision::ChiSquareQuantile(0.025, 16), 6.907664},
      {"chi2_16(0.975)", Precision::ChiSquareQuantile(0.975, 16), 28.845351},
      {"t_4(0.975)", Precision::StudentTQuantile(0.975, 4), 2.776445},
      {"t_3(0.995)", Precision::StudentTQuantile(0.995, 3), 5.840909},
      {"F_2,4(0.95)", Precision::F2Quantile(0.95, 4), 6.944272},
      {"F_2,3(0.5)", Precision::F2Quantile(0.5, 3), 0.881102},
      {"c4(2)", Precision::C4(2), 0.797885},
      {"c4(9)", Precision::C4(9), 0.969311},
      {"c4(39)", Precision::C4(39), 0.993443},
      {"Hoyt P(10; sd 8, 4)", Precision::HoytCdf(10, 64, 16), 0.733202},
      {"Hoyt P(1.5; sd 4, 2)", Precision::HoytCdf(1.5, 16, 4), 0.129073},
      {"Rice P(10; nu sqrt 2, 5)", Precision::OffsetCircleProbability(10, std::sqrt(2.0), 0, 25, 25, 0), 0.853839},
      {"Rice P(1.5; nu 1, 2)", Precision::OffsetCircleProbability(1.5, 0, 1, 4, 4, 0), 0.219999},
      {"offset ellipse P(10)", Precision::OffsetCircleProbability(10, 1, 1, 52, 28, 20), 0.725078},
      {"E1 about the aim, r 10", Precision::OffsetCircleProbability(10, 2, 3, 82, 158, -37), 0.344263},
      {"E1 about the aim, r 20", Precision::OffsetCircleProbability(20, 2, 3, 82, 158, -37), 0.798823},
  };
  for (const Case &c : cases)
    ExpectNear(c.Actual, c.Expected, 2e-6, c.What);
  // The exact elliptical median against the reference's table (four decimals, sigma_L = 1).
  const double ratios[][2] = {{1.0, 1.1774}, {0.8, 1.0577}, {0.5, 0.8704}, {0.2, 0.7059}, {0.05, 0.6763}};
  // HoytQuantile takes the variances 1 and ratio², so sigma_L is 1. Ratio 1 is the circular case,
  // where the median is sqrt(2 ln 2) ≈ 1.1774. The 6e-5 tolerance matches a table with four
  // decimals.
  for (const auto &[ratio, cep] : ratios)
    EXPECT_NEAR(Precision::HoytQuantile(0.5, 1.0, ratio * ratio), cep, 6e-5) << ratio;
  // Large pools: the quantile must hold for a shooter's thousands of records.
  const double k = 180000;
  // The round trip CDF(quantile(p)) must give p back at 180000 degrees of freedom, which is how
  // the quantile is shown to converge on large pools.
  EXPECT_NEAR(Precision::ChiSquareCdf(Precision::ChiSquareQuantile(0.975, k), k), 0.975, 1e-9);
}

TEST(Precision, WorkedExampleE1) {
  // Worked values: the centre is (10/5, 15/5) = (2, 3). The squared deviations sum to 328 in x and
  // 632 in y, so s_xx = 328/4 = 82, s_yy = 158 and SSR = 960. The expected sigma is sqrt(960/8) ≈
  // 10.954 divided by c4(9) = 0.969311.
  const TGroupPrecision g = ComputeGroupPrecision(E1);
  ASSERT_EQ(g.ShotCount, 5);
  struct Case {
    const char *What;
    double Actual;
    double Expected;
  };
  // The sigma bounds follow sqrt(SSR / chi2_8): sqrt(960/17.534546) ≈ 7.3993 and
  // sqrt(960/2.179731) ≈ 20.986. MR, CEP, R90 and R95 are sigma times sqrt(pi/2), sqrt(2 ln 2),
  // sqrt(2 ln 10) and sqrt(2 ln 20). The centre bounds are 2 ± t_4(0.975)·sqrt(82/5) = 2 ±
  // 11.2437.
  const Case cases[] = {
      {"centre x", g.CentreX.Value, 2},
      {"centre y", g.CentreY.Value, 3},
      {"s_xx", g.Sxx, 82},
      {"s_yy", g.Syy, 158},
      {"s_xy", g.Sxy, -37},
      {"SSR", g.SSR, 960},
      {"sigma", g.Sigma.Value, 11.301280},
      {"sigma low", g.Sigma.Low, 7.399261},
      {"sigma high", g.Sigma.High, 20.986219},
      {"MR", g.MeanRadius.Value, 14.164053},
      {"MR low", g.MeanRadius.Low, 9.273599},
      {"MR high", g.MeanRadius.High, 26.302324},
      {"CEP", g.CEP.Value, 13.306240},
      {"CEP low", g.CEP.Low, 8.711964},
      {"CEP high", g.CEP.High, 24.709384},
      {"R90", g.R90.Value, 24.252162},
      {"R90 low", g.R90.Low, 15.878563},
      {"R90 high", g.R90.High, 45.035712},
      {"R95", g.R95.Value, 27.662671},
      {"R95 low", g.R95.Low, 18.111518},
      {"R95 high", g.R95.High, 51.368950},
      {"CEP elliptical", g.CEPElliptical.Value, 12.464341},
      {"R90 elliptical", g.R90Elliptical.Value, 23.754917},
      {"R95 elliptical", g.R95Elliptical.Value, 27.543245},
      {"centre x low", g.CentreX.Low, -9.243746},
      {"centre x high", g.CentreX.High, 13.243746},
      {"centre y low", g.CentreY.Low, -12.607474},
      {"centre y high", g.CentreY.High, 18.607474},
      {"ellipse major", g.CentreEllipse.SemiMajor, 29.690606},
      {"ellipse minor", g.CentreEllipse.SemiMinor, 18.469867},
      {"ellipse angle", g.CentreEllipse.Angle, 112.118051},
      {"Hotelling p", g.CentreOffsetPValue.Value, 0.764839},
      {"expected 5-shot spread", g.ExpectedSpread5.Value, 3.0657 * 11.301280},
      {"expected 10-shot spread", g.ExpectedSpread10.Value, 3.8113 * 11.301280},
      {"flier radius", g.Flier.Radius, std::sqrt(260.0)},
      {"flier critical radius", g.Flier.CriticalRadius, std::sqrt(0.784557 * 4 * 960 / 5)},
  };
  for (const Case &c : cases)
    ExpectNear(c.Actual, c.Expected, 1e-6, c.What);
  EXPECT_TRUE(g.Sigma.HasInterval);
  EXPECT_FALSE(g.CEPElliptical.HasInterval);
  // P2 lies farthest from the centre, but well within chance.
  EXPECT_EQ(g.Flier.Index, 1);
  EXPECT_DOUBLE_EQ(g.Flier.PValue, 1.0);
  EXPECT_FALSE(g.Flier.Flagged);

  // A 0.90 level switches to the chi2_8 quantiles 0.95 and 0.05, giving sqrt(960/15.507313) ≈
  // 7.868 for the lower bound.
  const TGroupPrecision ninety = ComputeGroupPrecision(E1, 0.90);
  ExpectNear(ninety.Sigma.Low, 7.868054, 1e-6, "90% low");
  ExpectNear(ninety.Sigma.High, 18.743240, 1e-6, "90% high");
}

TEST(Precision, WorkedExampleE2NamesTheFlier) {
  const TGroupPrecision g = ComputeGroupPrecision(E2);
  EXPECT_NEAR(g.CentreX.Value, 8.333333, 1e-6);
  EXPECT_NEAR(g.SSR, 3633.333333, 1e-6);
  EXPECT_NEAR(g.Sigma.Value, 19.5430, 5e-5);
  ASSERT_EQ(g.Flier.State, psValid);
  EXPECT_EQ(g.Flier.Index, 5);
  EXPECT_NEAR(g.Flier.PValue, 0.0292, 5e-5);
  EXPECT_TRUE(g.Flier.Flagged);
  // t_6 = 0.7358 against t_crit = 0.6979.
  EXPECT_NEAR(6 * g.Flier.Radius * g.Flier.Radius / (5 * g.SSR), 0.7358, 5e-5);
  EXPECT_NEAR(6 * g.Flier.CriticalRadius * g.Flier.CriticalRadius / (5 * g.SSR), 0.6979, 5e-5);
}

TEST(Precision, PooledSigma) {
  TSigmaPool pool;
  pool.Add(E1);
  pool.Add({{-10, 6}, {4, 16}, {9, -8}, {-3, -12}, {5, 3}});
  // A single shot gives no degrees of freedom, so Groups() stays 2. The 16 degrees of freedom are
  // 2·(5−1) for each of the two groups.
  pool.Add({{1, 1}}); // one shot: nothing to add
  EXPECT_EQ(pool.Groups(), 2);
  EXPECT_EQ(pool.DegreesOfFreedom(), 16);
  // The second group centres on (1, 1) with squared deviations 226 + 504 = 730, and adding E1's
  // 960 gives 1690. The bounds are sqrt(1690/28.845351) ≈ 7.654 and sqrt(1690/6.907664) ≈ 15.641.
  EXPECT_DOUBLE_EQ(pool.SumOfSquares(), 1690);
  const TEstimate sigma = pool.Sigma();
  ExpectNear(sigma.Value, 10.439142, 1e-6, "pooled sigma");
  ExpectNear(sigma.Low, 7.654299, 1e-6, "pooled low");
  ExpectNear(sigma.High, 15.641476, 1e-6, "pooled high");
  // An empty pool reports psTooFewShots instead of dividing by zero degrees of freedom.
  EXPECT_EQ(TSigmaPool().Sigma().State, psTooFewShots);
}

// Every degenerate group gives a state, never NaN; what each value needs follows the reference.
TEST(Precision, DegenerateGroups) {
  struct Case {
    const char *What;
    std::vector<TRealPoint> Points;
    TPrecisionState Sigma;
    TPrecisionState Elliptical;
    TPrecisionState Ellipse;
    TPrecisionState Flier;
    // A SigmaValue of -1 means the value is not compared, and only the state is checked.
    double SigmaValue;
  };
  // Sigma needs two shots. The elliptical radii need three. The centre ellipse, Hotelling p and
  // flier need three shots that neither share one hole nor lie on one line; the flier is still
  // judged for collinear shots.
  const Case cases[] = {
      {"no shots", {}, psTooFewShots, psTooFewShots, psTooFewShots, psTooFewShots, 0},
      {"one shot", {{3, 4}}, psTooFewShots, psTooFewShots, psTooFewShots, psTooFewShots, 0},
      {"two shots", {{0, 0}, {3, 4}}, psValid, psTooFewShots, psTooFewShots, psTooFewShots, -1},
      {"two in one hole", {{2, 2}, {2, 2}}, psValid, psTooFewShots, psTooFewShots, psTooFewShots, 0},
      {"three in one hole", {{1, 1}, {1, 1}, {1, 1}}, psValid, psValid, psOneHole, psOneHole, 0},
      {"three in a row", {{0, 0}, {1, 1}, {3, 3}}, psValid, psValid, psInLine, psValid, -1},
      {"five on a level line", {{-4, 2}, {-1, 2}, {0, 2}, {3, 2}, {9, 2}}, psValid, psValid, psInLine, psValid, -1},
      {"three apart", {{0, 0}, {4, 0}, {0, 3}}, psValid, psValid, psValid, psValid, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    const TGroupPrecision g = ComputeGroupPrecision(c.Points);
    EXPECT_EQ(g.Sigma.State, c.Sigma);
    EXPECT_EQ(g.CEPElliptical.State, c.Elliptical);
    EXPECT_EQ(g.CentreEllipse.State, c.Ellipse);
    EXPECT_EQ(g.CentreOffsetPValue.State, c.Ellipse);
    EXPECT_EQ(g.Flier.State, c.Flier);
    if (c.SigmaValue >= 0) {
      EXPECT_EQ(g.Sigma.Value, c.SigmaValue);
    }
    for (const TEstimate *e :
         {&g.Sigma, &g.MeanRadius, &g.CEP, &g.R90, &g.R95, &g.CEPElliptical, &g.R90Elliptical, &g.R95Elliptical,
          &g.CentreX, &g.CentreY, &g.CentreOffsetPValue, &g.ExpectedSpread5, &g.ExpectedSpread10})
      EXPECT_TRUE(Finite(*e));
    EXPECT_TRUE(std::isfinite(g.CentreEllipse.SemiMajor) && std::isfinite(g.CentreEllipse.SemiMinor));
    EXPECT_TRUE(std::isfinite(g.Flier.PValue));
    const TRingForecast forecast = ForecastRings(c.Points, {{5, 10, 1, "X"}, {10, 9, 0, "9"}}, 0, 0);
    // The forecast state depends only on the shot count and SSR: fewer than two shots gives
    // psTooFewShots, and zero spread gives psOneHole.
    EXPECT_EQ(forecast.State, c.Points.size() < 2 ? psTooFewShots : (g.SSR <= 0 ? psOneHole : psValid));
    EXPECT_TRUE(std::isfinite(forecast.ExpectedMajor));
  }
  // A line of shots takes the one-dimensional limit: the median of |N(0, sigma_L^2)|.
  const TGroupPrecision line = ComputeGroupPrecision({{-4, 2}, {-1, 2}, {0, 2}, {3, 2}, {9, 2}});
  // Every y is 2, so s_yy is 0, and the elliptical median falls to 0.6744898·sqrt(s_xx).
  EXPECT_NEAR(line.CEPElliptical.Value, 0.6744898 * std::sqrt(line.Sxx), 1e-6);
}

// The exact interval covers the true sigma 95% of the time at every group size. Seeded, so the
// figures are the same on every run.
TEST(Precision, SigmaIntervalCoverage) {
  // The centre (10, -4) is offset on purpose, since the sigma interval must not depend on where
  // the group lies.
  for (const int n : {5, 20}) {
    std::mt19937_64 generator(20261212u + unsigned(n));
    std::normal_distribution<double> normal(0.0, 1.0);
    const double sigma = 3.0;
    const int groups = 5000;
    int covered = 0;
    std::vector<TRealPoint> points(std::size_t(n), TRealPoint{});
    for (int g = 0; g < groups; ++g) {
      for (TRealPoint &p : points)
        p = {10.0 + sigma * normal(generator), -4.0 + sigma * normal(generator)};
      const TEstimate estimate = ComputeGroupPrecision(points).Sigma;
      covered += estimate.Low <= sigma && sigma <= estimate.High ? 1 : 0;
    }
    const double coverage = double(covered) / groups;
    // With 5000 groups, the binomial spread of a 0.95 coverage is sqrt(0.95·0.05/5000) ≈ 0.0031,
    // so the ±0.01 band is about three of those.
    EXPECT_GE(coverage, 0.94) << n;
    EXPECT_LE(coverage, 0.96) << n;
  }
}

TEST(Precision, RingForecastOfE1) {
  // Rings of radius 10 and 20 about the aiming mark: the offset-circle integral of the fitted group.
  const TRingForecast forecast = ForecastRings(E1, {{10, 10, 1, "X"}, {20, 9, 0, "9"}}, 5, 0);
  ASSERT_EQ(forecast.State, psValid);
  ASSERT_EQ(forecast.Rings.size(), 2u);
  EXPECT_NEAR(forecast.Rings[0].Probability, 0.344263, 1e-6);
  // Each ring's probability is the annulus beyond the ring before it: P(r < 20) − P(r < 10).
  EXPECT_NEAR(forecast.Rings[1].Probability, 0.798823 - 0.344263, 1e-6);
  EXPECT_NEAR(forecast.Outside, 1 - 0.798823, 1e-6);
  EXPECT_NEAR(forecast.ExpectedMajor, 10 * 0.344263 + 9 * (0.798823 - 0.344263) + 5 * (1 - 0.798823), 1e-5);
  EXPECT_NEAR(forecast.ExpectedMinor, 0.344263, 1e-6);
  // A ring listed after a larger one holds nothing of its own.
  const TRingForecast hidden = ForecastRings(E1, {{20, 9, 0, "9"}, {10, 10, 0, "X"}}, 0, 0);
  // The ring of radius 10 comes after one of radius 20, so it lies inside the region already
  // counted and gets nothing.
  EXPECT_DOUBLE_EQ(hidden.Rings[1].Probability, 0.0);
}

// A card of the reference's group on a range of rings 10 and 20 mm, scoring 10:1 and 9.
class PrecisionCard : public ::testing::Test {
protected:
  void SetUp() override {
    form.SetShots(6);
    range.SetDistance(300000);
    TRangeRing *inner = range.Rings().Add();
    inner->SetRadius(10);
    inner->Score().Assign(TRingScore("V", 5, 1));
    TRangeRing *outer = range.Rings().Add();
    outer->SetRadius(200);
    outer->Score().Assign(TRingScore("4", 4, 0));
    record.SetShooter(&shooter);
    record.SetForm(&form);
    record.SetRange(&range);
    record.SetDetails(&details);
  }
  void Shots(const std::vector<TRealPoint> &points) {
    for (const TRealPoint &p : points)
      details.Shots().AddShot()->SetPosition({int(p.X), int(p.Y)});
  }
  const TPrecisionLine &LineOf(const std::vector<TPrecisionLine> &lines, const QString &code) {
    for (const TPrecisionLine &line : lines)
      if (line.Code == code)
        return line;
    // On a missing code the test records a failure and still returns a reference to this default
    // line, so the caller carries on instead of crashing.
    static TPrecisionLine none;
    ADD_FAILURE() << code.toStdString();
    return none;
  }

  TShooter shooter;
  TShootForm form;
  TRange range;
  TShootDetails details;
  // Members are destroyed in reverse order, so the record goes before the details, range, form and
  // shooter it points to.
  TShootRecord record;
};

TEST_F(PrecisionCard, ReportNamesTheFlierAndTheExpectedScore) {
  // The sighter must stay out of the group: GroupPoints holds only E2's six shots, and the flier
  // is reported as shot 6, one-based.
  details.Shots().AddSighter()->SetPosition({90, 90}); // sighters stay out of the group
  Shots(E2);
  TRecordPrecision precision(record);
  ASSERT_EQ(precision.GroupPoints().size(), 6u);
  const std::vector<TPrecisionLine> lines = RecordPrecisionLines(precision);
  const TPrecisionLine &sigma = LineOf(lines, QStringLiteral("SIGMA"));
  EXPECT_NEAR(sigma.Estimate.Value, 19.5430, 5e-5);
  EXPECT_TRUE(sigma.Reading.startsWith(QStringLiteral("95% sure the rifle's \u03C3 is between ")));
  const TPrecisionLine &flier = LineOf(lines, QStringLiteral("FLIER"));
  EXPECT_TRUE(flier.ValueText.startsWith(QStringLiteral("shot 6, p = 0.029"))) << flier.ValueText.toStdString();
  const TPrecisionLine &card = LineOf(lines, QStringLiteral("EXPECTED_CARD"));
  EXPECT_EQ(card.Caption, QStringLiteral("Expected for 6 shots:"));
  const TRingForecast forecast = precision.Rings();
  // The card estimate is the form's 6 shots times the expected score of a single shot.
  EXPECT_NEAR(card.Estimate.Value, 6 * forecast.ExpectedMajor, 1e-9);
  EXPECT_NEAR(forecast.ExpectedMajor, 5 * forecast.Rings[0].Probability + 4 * forecast.Rings[1].Probability, 1e-12);
  EXPECT_TRUE(card.Reading.contains(QStringLiteral("from 6 scored shots")));
}

TEST_F(PrecisionCard, MinutesScaleLikeTheMillimetres) {
  Shots(E1);
  TRecordPrecision precision(record);
  const TGroupPrecision mm = precision.Group();
  precision.SetOutputType(soMinutes);
  const TGroupPrecision minutes = precision.Group();
  // Converting to minutes must scale every estimate by one factor. The centre's tolerance is
  // looser than sigma's.
  const double factor = minutes.Sigma.Value / mm.Sigma.Value;
  EXPECT_GT(factor, 0.0);
  EXPECT_NEAR(minutes.Sigma.Low, mm.Sigma.Low * factor, 1e-6 * minutes.Sigma.Low);
  EXPECT_NEAR(minutes.CentreX.Value, mm.CentreX.Value * factor, 1e-3 * std::abs(minutes.CentreX.Value));
  // Sight-corrected minutes: no sights set, so the same group.
  precision.SetOutputType(soAdjustedMinutes);
  // With no sights set, the adjusted minutes only shift the group, so sigma is unchanged.
  EXPECT_NEAR(precision.Group().Sigma.Value, minutes.Sigma.Value, 1e-9);
}

TEST_F(PrecisionCard, TooFewShotsSayWhy) {
  Shots({{3, 4}});
  const std::vector<TPrecisionLine> lines = RecordPrecisionLines(TRecordPrecision(record));
  EXPECT_EQ(LineOf(lines, QStringLiteral("SIGMA")).ValueText, QStringLiteral("not enough shots"));
  EXPECT_EQ(LineOf(lines, QStringLiteral("RINGS")).ValueText, QStringLiteral("not enough shots"));
  for (const TPrecisionLine &line : lines)
    EXPECT_FALSE(line.ValueText.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << line.Code.toStdString();
}

} // namespace
