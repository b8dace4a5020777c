#include "statistics/uCoveringCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double Tol = TCoveringCircle::Tolerance;

struct CircleCase {
  const char *name;
  TRealPoints points;
  TRealPoint center;
  double radius;
  double precision;
};

void PrintTo(const CircleCase &c, std::ostream *os) { *os << c.name; }

class CoveringCircleCases : public testing::TestWithParam<CircleCase> {};

TEST_P(CoveringCircleCases, GivesTheSmallestCircle) {
  const CircleCase &c = GetParam();
  const TCircle circle = TCoveringCircle::CalculateCoveringCircle(c.points);
  EXPECT_NEAR(circle.Center.X, c.center.X, c.precision);
  EXPECT_NEAR(circle.Center.Y, c.center.Y, c.precision);
  EXPECT_NEAR(circle.Radius, c.radius, c.precision);
  // Welzl's algorithm finds the same circle, within the tolerance that the iteration allows itself.
  const TCircle welzl = TCoveringCircle::Welzl(c.points);
  const double precision = std::max(c.precision, Tol);
  EXPECT_NEAR(welzl.Radius, c.radius, precision);
  EXPECT_NEAR(welzl.Center.X, c.center.X, precision);
  EXPECT_NEAR(welzl.Center.Y, c.center.Y, precision);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, CoveringCircleCases,
    testing::Values(
        CircleCase{"OnePoint", {{3, 4}}, {3, 4}, 0, 1e-12},
        CircleCase{"TwoPoints", {{0, 0}, {10, 0}}, {5, 0}, 5, 1e-12},
        CircleCase{"ObtuseTriangle", {{0, 0}, {10, 0}, {5, 1}}, {5, 0}, 5, 1e-12},
        CircleCase{"EquilateralTriangle", {{0, 0}, {10, 0}, {5, 8.66}}, {5, 2.887}, 5.774, 1e-3},
        CircleCase{"SquareCorners", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 7.0710678118654755, 1e-9},
        // (5, -5) lies exactly on the circle of the farthest pair, (8.0000003, 4.0000004) 5e-7 outside it.
        CircleCase{"OnAndJustOutside", {{0, 0}, {10, 0}, {5, -5}, {8.0000003, 4.0000004}}, {5, 0}, 5, 1e-12},
        CircleCase{"AllPointsEqual", {{2, 3}, {2, 3}, {2, 3}, {2, 3}}, {2, 3}, 0, 1e-12},
        CircleCase{"Collinear", {{3, 0}, {0, 0}, {1, 0}, {5, 0}, {3, 0}}, {2.5, 0}, 2.5, 1e-12},
        CircleCase{"CollinearDiagonal", {{1, 1}, {4, 4}, {2, 2}, {-2, -2}}, {1, 1}, 3 * std::numbers::sqrt2, 1e-9},
        // A right angle at (10, 0): the slopes of its chords are infinite after reordering.
        CircleCase{"RightTriangleAxisAligned", {{0, 0}, {10, 0}, {10, 5}}, {5, 2.5}, std::hypot(5, 2.5), 1e-9},
        CircleCase{"NearDuplicates",
                   {{0, 0}, {1e-9, 0}, {10, 0}, {10, 1e-9}, {5, 8.66}, {5, 8.66 + 1e-9}},
                   {5, 2.887},
                   5.774,
                   1e-3},
        CircleCase{
            "AcuteWithInnerPoints", {{0, 0}, {1, 1}, {10, 0}, {5, 2}, {5, 8.66}, {4, 3}}, {5, 2.887}, 5.774, 1e-3}));

TEST(CoveringCircle, EmptyInputGivesNoCircle) {
  const TCircle circle = TCoveringCircle::CalculateCoveringCircle({});
  EXPECT_EQ(circle.Radius, -1.0);
  EXPECT_EQ(circle.Center, (TRealPoint{0, 0}));
}

TEST(CoveringCircle, ContainsAllReportsTheFirstPointBeyondTheTolerance) {
  const TCircle circle{{0, 0}, 5};
  const TRealPoints points{{3, 4}, {0, -5 - 0.9e-6}, {5 + 2e-6, 0}, {10, 0}};
  EXPECT_EQ(TCoveringCircle::ContainsAll(points, 4, circle), 2);
  EXPECT_EQ(TCoveringCircle::ContainsAll(points, 2, circle), -1); // only the first two are looked at
}

TEST(CoveringCircle, GeometryHelpers) {
  EXPECT_DOUBLE_EQ(TCoveringCircle::Distance({0, 0}, {3, 4}), 5);
  EXPECT_DOUBLE_EQ(TCoveringCircle::GetAngle({1, 0}, {0, 0}, {0, 7}), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(TCoveringCircle::GetAngle({1, 0}, {0, 0}, {-2, 0}), std::numbers::pi);
  EXPECT_DOUBLE_EQ(TCoveringCircle::GetAngle({1, 0}, {0, 0}, {5, 0}), 0);
  EXPECT_DOUBLE_EQ(TCoveringCircle::GetAngle({0, 0}, {0, 0}, {5, 0}), 0); // an arm without length

  // Same side: >= 0 on one side or on the line, < 0 across it.
  const TLine line{{0, 0}, {10, 0}};
  EXPECT_GT(TCoveringCircle::SameSide(line, {1, 1}, {5, 3}), 0);
  EXPECT_LT(TCoveringCircle::SameSide(line, {1, 1}, {5, -3}), 0);
  EXPECT_EQ(TCoveringCircle::SameSide(line, {1, 0}, {5, -3}), 0);

  TRealPoint a{1, 2}, b{3, 4};
  TCoveringCircle::Swap(a, b);
  EXPECT_EQ(a, (TRealPoint{3, 4}));
  EXPECT_EQ(b, (TRealPoint{1, 2}));
}

TEST(CoveringCircle, IsAcuteNamesThePairOppositeTheWideAngle) {
  const TRealPoints p{{0, 0}, {10, 0}, {5, 1}, {5, 8.66}, {0, 10}};
  int k1 = -1, k2 = -1;
  EXPECT_TRUE(TCoveringCircle::IsAcute(p, 0, 1, 3, k1, k2));
  EXPECT_FALSE(TCoveringCircle::IsAcute(p, 0, 2, 1, k1, k2)); // obtuse at (5, 1), the second vertex
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 1);
  EXPECT_FALSE(TCoveringCircle::IsAcute(p, 0, 1, 4, k1, k2)); // right angle at (0, 0), the first vertex
  EXPECT_EQ(k1, 1);
  EXPECT_EQ(k2, 4);
}

TEST(CoveringCircle, CircumcentreBySlopes) {
  TRealPoint c;
  ASSERT_TRUE(TCoveringCircle::GetCenter({0, 0}, {10, 0}, {5, 8.66}, c));
  EXPECT_NEAR(c.X, 5, 1e-9);
  EXPECT_NEAR(c.Y, 2.8867, 1e-3);
  ASSERT_TRUE(TCoveringCircle::GetCenter({0, 0}, {0, 10}, {10, 10}, c)); // a vertical and a horizontal chord
  EXPECT_NEAR(c.X, 5, 1e-12);
  EXPECT_NEAR(c.Y, 5, 1e-12);

  EXPECT_FALSE(TCoveringCircle::GetCenter({0, 0}, {1, 1}, {3, 3}, c));   // collinear
  EXPECT_FALSE(TCoveringCircle::GetCenter({0, 0}, {10, 0}, {10, 5}, c)); // a vertical chord remains
  EXPECT_EQ(TCoveringCircle::GetCircle({0, 0}, {1, 1}, {3, 3}).Radius, 0);
  EXPECT_NEAR(TCoveringCircle::GetCircle({0, 0}, {10, 0}, {5, 8.66}).Radius, 5.774, 1e-3);
}

// ---- Property test against an independent brute-force search ---------------------------------------

double Dist(const TRealPoint &a, const TRealPoint &b) {
  return std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y));
}

// Circumcircle by solving the two perpendicular-bisector equations with Cramer's rule.
bool BruteCircumcircle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c, TCircle &out) {
  const double a1 = 2 * (b.X - a.X), b1 = 2 * (b.Y - a.Y);
  const double c1 = b.X * b.X + b.Y * b.Y - a.X * a.X - a.Y * a.Y;
  const double a2 = 2 * (c.X - a.X), b2 = 2 * (c.Y - a.Y);
  const double c2 = c.X * c.X + c.Y * c.Y - a.X * a.X - a.Y * a.Y;
  const double det = a1 * b2 - a2 * b1;
  if (det == 0)
    return false;
  out.Center = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
  out.Radius = std::max({Dist(a, out.Center), Dist(b, out.Center), Dist(c, out.Center)});
  return std::isfinite(out.Radius);
}

bool Encloses(const TCircle &c, const TRealPoints &points, double slack) {
  for (const TRealPoint &p : points)
    if (Dist(p, c.Center) > c.Radius + slack)
      return false;
  return true;
}

// The smallest circle through two points as diameter or through three points that encloses the group
// (with a slack far below the tolerance), considering only circles below `bound`.
double BruteForceRadius(const TRealPoints &p, double bound) {
  double best = bound;
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i; j < n; ++j) {
      const TCircle d{{(p[i].X + p[j].X) / 2, (p[i].Y + p[j].Y) / 2}, Dist(p[i], p[j]) / 2};
      if (d.Radius < best && Encloses(d, p, 1e-9))
        best = d.Radius;
      // A circle through p[i] and p[j] is at least as large as their diameter circle.
      if (d.Radius >= best)
        continue;
      for (std::size_t k = j + 1; k < n; ++k) {
        TCircle c;
        if (BruteCircumcircle(p[i], p[j], p[k], c) && c.Radius < best && Encloses(c, p, 1e-9))
          best = c.Radius;
      }
    }
  return best;
}

TRealPoints RandomGroup(std::mt19937 &rng, int kind, int n) {
  std::uniform_int_distribution<int> wide(-60, 60), narrow(-3, 3);
  std::uniform_real_distribution<double> real(-5, 5), unit(0, 1);
  TRealPoints p;
  switch (kind) {
  case 0: // shots in whole millimetres
    for (int i = 0; i < n; ++i)
      p.push_back({double(wide(rng)), double(wide(rng))});
    break;
  case 1: // a dense grid: many duplicates
    for (int i = 0; i < n; ++i)
      p.push_back({double(narrow(rng)), double(narrow(rng))});
    break;
  case 2: { // collinear, axis-parallel or slanted
    const TRealPoint o{double(wide(rng)), double(wide(rng))};
    const int dir = narrow(rng);
    const TRealPoint d = dir == 0 ? TRealPoint{1, 0} : dir == 1 ? TRealPoint{0, 1} : TRealPoint{1, double(dir)};
    for (int i = 0; i < n; ++i) {
      const double t = double(narrow(rng) * 5 + wide(rng) % 3);
      p.push_back({o.X + t * d.X, o.Y + t * d.Y});
    }
    break;
  }
  case 3: // one point repeated
    p.assign(n, TRealPoint{real(rng), real(rng)});
    break;
  case 4: // near-duplicates around a few points
    for (int i = 0; i < n; ++i) {
      if (i < 3 || unit(rng) < 0.3)
        p.push_back({real(rng), real(rng)});
      else {
        const TRealPoint &b = p[std::uniform_int_distribution<std::size_t>(0, p.size() - 1)(rng)];
        p.push_back({b.X + (unit(rng) - 0.5) * 1e-8, b.Y + (unit(rng) - 0.5) * 1e-8});
      }
    }
    break;
  case 5: // many points on one circle
    for (int i = 0; i < n; ++i) {
      const double theta = unit(rng) * 2 * std::numbers::pi;
      p.push_back({3 + 7 * std::cos(theta), -2 + 7 * std::sin(theta)});
    }
    break;
  case 6: // minutes: real coordinates
    for (int i = 0; i < n; ++i)
      p.push_back({real(rng), real(rng) * 0.3});
    break;
  default: // far from the origin, where the slopes of chords lose precision
    for (int i = 0; i < n; ++i)
      p.push_back({1e5 + real(rng), -1e5 + real(rng)});
    break;
  }
  return p;
}

TEST(CoveringCircle, RandomGroupsGiveTheSmallestEnclosingCircle) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> size(1, 100);
  for (int trial = 0; trial < 3000; ++trial) {
    const int kind = trial % 8;
    const TRealPoints p = RandomGroup(rng, kind, size(rng));
    const TCircle c = TCoveringCircle::CalculateCoveringCircle(p);
    ASSERT_TRUE(c.Radius >= 0 && std::isfinite(c.Radius)) << "trial " << trial << " kind " << kind;
    ASSERT_TRUE(Encloses(c, p, Tol)) << "trial " << trial << " kind " << kind;
    const double brute = BruteForceRadius(p, c.Radius - Tol);
    ASSERT_GE(brute, c.Radius - Tol) << "trial " << trial << " kind " << kind << " n " << p.size();
    // The iteration, where it finds a circle, and Welzl's algorithm find the same one.
    const TCircle w = TCoveringCircle::Welzl(p);
    ASSERT_NEAR(w.Radius, c.Radius, Tol) << "trial " << trial << " kind " << kind;
    ASSERT_TRUE(Encloses(w, p, Tol)) << "trial " << trial << " kind " << kind;
  }
}

// Far from the origin the slopes of the chords lose so much precision that the iteration's circumcircle
// misses its own vertices; the iteration gives up and Welzl's algorithm gives the circle.
TEST(CoveringCircle, FallsBackWhereTheIterationGivesUp) {
  const TRealPoints p{{1000000.4886899412, 1000000.0332498749},
                      {1000000.9490104985, 1000000.6673222735},
                      {1000000.2065214023, 1000000.6674433429},
                      {1000000.3133999159, 1000000.5836206406},
                      {1000000.2343749624, 1000000.2719026384}};
  EXPECT_EQ(TCoveringCircle::ElzingaHearn(p).Radius, -1.0);
  const TCircle c = TCoveringCircle::CalculateCoveringCircle(p);
  EXPECT_NEAR(c.Center.X, 1000000.5777309502, 1e-6);
  EXPECT_NEAR(c.Center.Y, 1000000.4527351022, 1e-6);
  EXPECT_NEAR(c.Radius, 0.42883115222696438, 1e-6);
  EXPECT_TRUE(Encloses(c, p, Tol));
  EXPECT_GE(BruteForceRadius(p, c.Radius), c.Radius - Tol);
}

TEST(CoveringCircle, LargeSetsAgreeWithTheIteration) {
  std::mt19937 rng(777);
  for (int n : {129, 1000, 5000}) {
    for (int kind = 0; kind < 8; ++kind) {
      const TRealPoints p = RandomGroup(rng, kind, n);
      const TCircle c = TCoveringCircle::CalculateCoveringCircle(p);
      ASSERT_TRUE(Encloses(c, p, Tol)) << n << " kind " << kind;
      const TCircle eh = TCoveringCircle::ElzingaHearn(p);
      if (eh.Radius >= 0) {
        EXPECT_NEAR(eh.Radius, c.Radius, Tol) << n << " kind " << kind;
      }
      // Deterministic: the same input gives exactly the same circle.
      const TCircle again = TCoveringCircle::CalculateCoveringCircle(p);
      EXPECT_EQ(again.Center, c.Center);
      EXPECT_EQ(again.Radius, c.Radius);
    }
  }
}

TEST(CoveringCircle, FarthestPairDistanceOfLargeSetsIsTheBruteForceOne) {
  // Large sets go by the convex hull; the answer is the one every pair gives.
  std::mt19937 rng(4242);
  for (int n : {129, 2000}) {
    for (int kind = 0; kind < 8; ++kind) {
      const TRealPoints p = RandomGroup(rng, kind, n);
      double brute = 0.0;
      for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j)
          brute = std::max(brute, TCoveringCircle::Distance(p[i], p[j]));
      EXPECT_NEAR(TCoveringCircle::FarthestPairDistance(p), brute, 1e-9 * (1.0 + brute)) << n << " kind " << kind;
    }
  }
  // Degenerate sets: all points equal, all on one line, all on a circle.
  TRealPoints same(500, TRealPoint{3.0, -4.0}), line, circle;
  for (int i = 0; i < 500; ++i) {
    line.push_back(TRealPoint{2.0 * i, -1.0 * i});
    const double angle = 2.0 * std::numbers::pi * i / 500.0;
    circle.push_back(TRealPoint{10.0 * std::cos(angle), 10.0 * std::sin(angle)});
  }
  EXPECT_EQ(TCoveringCircle::FarthestPairDistance(same), 0.0);
  EXPECT_NEAR(TCoveringCircle::FarthestPairDistance(line), std::hypot(998.0, 499.0), 1e-9);
  EXPECT_NEAR(TCoveringCircle::FarthestPairDistance(circle), 20.0, 1e-9);
}

} // namespace
