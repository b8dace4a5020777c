#pragma once

// The smallest circle that contains every point of a group. The group statistics derive the covering
// circle angle from it and the target painter draws it around the shots. Points may be in any unit
// (millimetres or minutes); the circle comes back in the same unit.

#include "foundation/uGlobal.h"

struct TCircle {
  TRealPoint Center;
  // -1 with centre (0, 0) means that no circle was found.
  double Radius = 0.0;
};

struct TLine {
  TRealPoint P1;
  TRealPoint P2;
};

class TCoveringCircle {
public:
  // A point counts as inside a circle when it lies no more than this beyond the radius.
  static constexpr double Tolerance = 1e-6;
  // Triangle steps after which the Elzinga and Hearn iteration gives up.
  static constexpr int MaxSteps = 10000;
  // Groups up to this size use the Elzinga and Hearn iteration; larger sets Welzl's algorithm.
  static constexpr int IterationLimit = 128;

  // The smallest circle containing all points. An empty array gives radius -1 (no circle).
  static TCircle CalculateCoveringCircle(const TRealPoints &points);

  // The iteration of Elzinga and Hearn from the farthest pair. Gives centre (0, 0) and radius -1 when
  // it gives up: after MaxSteps triangle steps, or when a degenerate triangle (duplicate or collinear
  // points, a circumcentre that cannot be computed reliably) leaves it without a sound next step.
  static TCircle ElzingaHearn(const TRealPoints &points);
  // Welzl's algorithm, iterative, on a copy shuffled with a fixed seed: expected linear time and the
  // same result on every run.
  static TCircle Welzl(const TRealPoints &points);

  static double Distance(const TRealPoint &a, const TRealPoint &b);
  // The greatest distance between two of the points (0 for fewer than two). Up to IterationLimit
  // points every pair is measured; larger sets only the antipodal pairs of their convex hull, so a
  // card of any size costs n log n.
  static double FarthestPairDistance(const TRealPoints &points);
  // Index of the first of the first `count` points lying outside the circle, or -1.
  static int ContainsAll(const TRealPoints &points, int count, const TCircle &circle);
  // The angle at B between BA and BC, from 0 to pi; 0 when either arm has no length.
  static double GetAngle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c);
  // True when all angles of the triangle points[a], points[b], points[c] are below pi/2. Otherwise
  // `keep1` and `keep2` receive the indices of the two points opposite the first angle found of pi/2
  // or more (tested at a, then b, then c).
  static bool IsAcute(const TRealPoints &points, int a, int b, int c, int &keep1, int &keep2);
  // The circumcentre of three points by the slopes of two chords; false when the slopes do not
  // allow it (collinear points, a vertical chord left after reordering).
  static bool GetCenter(TRealPoint p1, TRealPoint p2, TRealPoint p3, TRealPoint &center);
  // The circumcircle of three points; radius 0 when GetCenter fails.
  static TCircle GetCircle(const TRealPoint &a, const TRealPoint &b, const TRealPoint &c);
  // >= 0 when X and Y lie on the same side of the line or on it, < 0 when on opposite sides.
  static double SameSide(const TLine &line, const TRealPoint &x, const TRealPoint &y);
  static void Swap(TRealPoint &a, TRealPoint &b);
};
