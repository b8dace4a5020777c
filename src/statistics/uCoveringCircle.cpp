#include "statistics/uCoveringCircle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>

namespace {

constexpr TCircle NoCircle{{0.0, 0.0}, -1.0};

double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

TCircle DiameterCircle(const TRealPoint &a, const TRealPoint &b) {
  return {{(a.X + b.X) / 2.0, (a.Y + b.Y) / 2.0}, TCoveringCircle::Distance(a, b) / 2.0};
}

// Circumcircle computed relative to A, which keeps it accurate for small groups far from the origin.
// Nearly collinear points have no usable circumcircle; the circle on their farthest pair, which
// contains the third, is taken instead. The radius is the largest of the three distances so that all
// three points are certainly inside.
TCircle RobustCircumcircle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c) {
  const double bx = b.X - a.X, by = b.Y - a.Y;
  const double cx = c.X - a.X, cy = c.Y - a.Y;
  const double lb = bx * bx + by * by, lc = cx * cx + cy * cy;
  const double d = 2.0 * Cross(bx, by, cx, cy);
  if (std::abs(d) <= 1e-12 * std::sqrt(lb * lc)) {
    const double ab = lb, ac = lc, bc = (c.X - b.X) * (c.X - b.X) + (c.Y - b.Y) * (c.Y - b.Y);
    if (ab >= ac && ab >= bc)
      return DiameterCircle(a, b);
    return ac >= bc ? DiameterCircle(a, c) : DiameterCircle(b, c);
  }
  const TRealPoint center{a.X + (cy * lb - by * lc) / d, a.Y + (bx * lc - cx * lb) / d};
  const double r = std::max({TCoveringCircle::Distance(center, a), TCoveringCircle::Distance(center, b),
                             TCoveringCircle::Distance(center, c)});
  return {center, r};
}

} // namespace

double TCoveringCircle::Distance(const TRealPoint &a, const TRealPoint &b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double TCoveringCircle::FarthestPairDistance(const TRealPoints &points) {
  const std::size_t n = points.size();
  double greatest = 0.0;
  if (n <= static_cast<std::size_t>(IterationLimit)) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        greatest = std::max(greatest, Distance(points[i], points[j]));
    return greatest;
  }

  // The convex hull, counter-clockwise without collinear points (Andrew's monotone chain).
  TRealPoints sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [](const TRealPoint &a, const TRealPoint &b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  const auto turn = [](const TRealPoint &o, const TRealPoint &a, const TRealPoint &b) {
    return Cross(a.X - o.X, a.Y - o.Y, b.X - o.X, b.Y - o.Y);
  };
  TRealPoints hull(2 * n);
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0)
      --k;
    hull[k++] = sorted[i];
  }
  for (std::size_t i = n - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0)
      --k;
    hull[k++] = sorted[i - 1];
  }
  const std::size_t m = k - 1; // the last point repeats the first
  if (m < 2)
    return Distance(sorted.front(), sorted.back());

  // Rotating calipers: for every hull edge the vertex farthest from its line, which advances
  // monotonically round the hull.
  std::size_t j = 1;
  for (std::size_t i = 0; i < m; ++i) {
    const TRealPoint &a = hull[i], &b = hull[(i + 1) % m];
    while (turn(a, b, hull[(j + 1) % m]) > turn(a, b, hull[j]))
      j = (j + 1) % m;
    greatest = std::max({greatest, Distance(a, hull[j]), Distance(b, hull[j])});
  }
  return greatest;
}

int TCoveringCircle::ContainsAll(const TRealPoints &points, int count, const TCircle &circle) {
  const int n = std::min<int>(count, static_cast<int>(points.size()));
  for (int i = 0; i < n; ++i)
    if (Distance(points[i], circle.Center) - circle.Radius > Tolerance)
      return i;
  return -1;
}

double TCoveringCircle::GetAngle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c) {
  const double ux = a.X - b.X, uy = a.Y - b.Y;
  const double vx = c.X - b.X, vy = c.Y - b.Y;
  // atan2 of |cross| and dot stays accurate near 0 and pi, where acos of the cosine does not, and
  // gives exactly pi/2 for perpendicular arms.
  return std::atan2(std::abs(Cross(ux, uy, vx, vy)), ux * vx + uy * vy);
}

bool TCoveringCircle::IsAcute(const TRealPoints &points, int a, int b, int c, int &keep1, int &keep2) {
  constexpr double RightAngle = std::numbers::pi / 2.0;
  const TRealPoint &pa = points[a], &pb = points[b], &pc = points[c];
  if (GetAngle(pb, pa, pc) >= RightAngle) {
    keep1 = b;
    keep2 = c;
    return false;
  }
  if (GetAngle(pa, pb, pc) >= RightAngle) {
    keep1 = a;
    keep2 = c;
    return false;
  }
  if (GetAngle(pa, pc, pb) >= RightAngle) {
    keep1 = a;
    keep2 = b;
    return false;
  }
  return true;
}

bool TCoveringCircle::GetCenter(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint &center) {
  // Reorder so that neither chord P1-P2 nor P2-P3 is vertical where the points allow it.
  if (p1.X == p2.X || p1.Y == p2.Y)
    Swap(p1, p3);
  if (p2.X == p3.X)
    Swap(p1, p2);
  if (p1.X == p2.X || p2.X == p3.X)
    return false;
  const double ma = (p2.Y - p1.Y) / (p2.X - p1.X);
  const double mb = (p3.Y - p2.Y) / (p3.X - p2.X);
  if (ma == mb) // collinear, including both chords horizontal
    return false;
  const double cx = (ma * mb * (p1.Y - p3.Y) + mb * (p1.X + p2.X) - ma * (p2.X + p3.X)) / (2.0 * (mb - ma));
  const double cy = ma != 0.0 ? -(cx - (p1.X + p2.X) / 2.0) / ma + (p1.Y + p2.Y) / 2.0
                              : -(cx - (p2.X + p3.X) / 2.0) / mb + (p2.Y + p3.Y) / 2.0;
  center = {cx, cy};
  return true;
}

TCircle TCoveringCircle::GetCircle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c) {
  TRealPoint center;
  if (!GetCenter(a, b, c, center))
    return {center, 0.0};
  return {center, Distance(a, center)};
}

double TCoveringCircle::SameSide(const TLine &line, const TRealPoint &x, const TRealPoint &y) {
  const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
  return Cross(dx, dy, x.X - line.P1.X, x.Y - line.P1.Y) * Cross(dx, dy, y.X - line.P2.X, y.Y - line.P2.Y);
}

void TCoveringCircle::Swap(TRealPoint &a, TRealPoint &b) { std::swap(a, b); }

TCircle TCoveringCircle::ElzingaHearn(const TRealPoints &points) {
  if (points.empty())
    return NoCircle;
  const int n = static_cast<int>(points.size());

  // The farthest pair; the first of several equally distant pairs wins.
  int ia = 0, ib = 0;
  double best = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double d = Distance(points[i], points[j]);
      if (d > best) {
        best = d;
        ia = i;
        ib = j;
      }
    }

  // In exact arithmetic the circle grows with every step and the search ends; rounding could make it
  // cycle, so restarts are bounded as well as the triangle steps after each restart.
  for (int restarts = 0; restarts <= MaxSteps; ++restarts) {
    TCircle circle = DiameterCircle(points[ia], points[ib]);
    int ic = ContainsAll(points, n, circle);
    if (ic < 0)
      return circle;

    bool restart = false;
    for (int steps = 0; steps < MaxSteps && !restart; ++steps) {
      int keep1 = 0, keep2 = 0;
      if (!IsAcute(points, ia, ib, ic, keep1, keep2)) {
        ia = keep1;
        ib = keep2;
        restart = true;
        continue;
      }
      const TRealPoint &pa = points[ia], &pb = points[ib], &pc = points[ic];
      circle = GetCircle(pa, pb, pc);
      // A degenerate triangle or a circumcentre spoilt by rounding in the slopes: this iteration has
      // no sound next step.
      if (!(circle.Radius > 0.0) || !std::isfinite(circle.Radius) ||
          std::abs(Distance(pb, circle.Center) - circle.Radius) > Tolerance ||
          std::abs(Distance(pc, circle.Center) - circle.Radius) > Tolerance)
        return NoCircle;

      const int id = ContainsAll(points, n, circle);
      if (id < 0)
        return circle;
      const TRealPoint &pd = points[id];

      int iq = ia;
      double dq = Distance(pa, pd);
      if (Distance(pb, pd) > dq) {
        iq = ib;
        dq = Distance(pb, pd);
      }
      if (Distance(pc, pd) > dq)
        iq = ic;
      const TLine line{circle.Center, points[iq]};

      if (ia != iq && SameSide(line, pa, pd) < 0) {
        ib = id;
        ic = iq;
      } else if (ib != iq && SameSide(line, pb, pd) < 0) {
        ia = id;
        ic = iq;
      } else {
        ia = id;
        ib = iq;
      }
    }
    if (!restart)
      return NoCircle;
  }
  return NoCircle;
}

TCircle TCoveringCircle::Welzl(const TRealPoints &points) {
  if (points.empty())
    return NoCircle;
  TRealPoints p = points;
  const std::size_t n = p.size();

  // A fixed seed and a shuffle written out here (std::shuffle differs between libraries) make the
  // result the same on every run and platform.
  std::mt19937 random(20240611u);
  for (std::size_t i = n - 1; i > 0; --i)
    std::swap(p[i], p[random() % (i + 1)]);

  // Rounding slack for the inside test, scaled to the size of the coordinates.
  double extent = 0.0;
  for (const TRealPoint &q : p)
    extent = std::max({extent, std::abs(q.X), std::abs(q.Y)});
  const double slack = 1e-13 * (1.0 + extent);
  const auto inside = [slack](const TCircle &c, const TRealPoint &q) {
    return Distance(c.Center, q) <= c.Radius + slack;
  };

  TCircle c{p[0], 0.0};
  for (std::size_t i = 1; i < n; ++i) {
    if (inside(c, p[i]))
      continue;
    c = {p[i], 0.0};
    for (std::size_t j = 0; j < i; ++j) {
      if (inside(c, p[j]))
        continue;
      c = DiameterCircle(p[i], p[j]);
      for (std::size_t k = 0; k < j; ++k)
        if (!inside(c, p[k]))
          c = RobustCircumcircle(p[i], p[j], p[k]);
    }
  }
  return c;
}

TCircle TCoveringCircle::CalculateCoveringCircle(const TRealPoints &points) {
  if (points.empty())
    return NoCircle;
  if (points.size() <= static_cast<std::size_t>(IterationLimit)) {
    const TCircle circle = ElzingaHearn(points);
    if (circle.Radius >= 0.0)
      return circle;
  }
  return Welzl(points);
}
