#pragma once

// Precision of a group with honest uncertainty: what the shots say about the rifle's (and the
// shooter's) real spread, not only what this one group measured. Under the circular normal model
// every shot falls about the true centre with the same standard deviation sigma on each axis; the
// sum of squared radii about the group's own centre is then sigma^2 times a chi-square variable
// with 2(n - 1) degrees of freedom, which gives an unbiased sigma and an exact confidence interval
// at every group size. Everything circular follows from sigma by a constant; the elliptical CEP
// uses the group's covariance; the ring probabilities integrate the fitted bivariate normal over
// the scoring rings.
//
// Works on plain points in one unit (millimetres or minutes): scale-equivariant, so a value and
// its interval convert with the same factor. Nothing here touches a record or a window; see
// uRecordPrecision.h for the record's side.

#include "foundation/uGlobal.h"

#include <QString>

#include <vector>

// Why a value could not be had from the group.
enum TPrecisionState : int {
  psValid,       // the value (and its interval, where it has one) holds
  psTooFewShots, // fewer shots than the value needs
  psOneHole,     // every shot in the same place: no spread to measure
  psInLine       // the shots lie on one line: no spread across it
};

// "not enough shots", with the reason where there is more to say.
QString PrecisionStateText(TPrecisionState state);

// A value with its two-sided confidence interval (Low = High = Value when it has none).
struct TEstimate {
  TPrecisionState State = psTooFewShots;
  double Value = 0.0;
  double Low = 0.0;
  double High = 0.0;
  bool HasInterval = false;

  bool Valid() const { return State == psValid; }
  // The same scaled by a positive factor (a unit conversion, or a constant times sigma).
  TEstimate Scaled(double factor) const;
};

// An ellipse about a centre: semi-axes along the major axis (at Angle degrees from +X,
// counter-clockwise, in [0, 180)) and across it.
struct TGroupEllipse {
  TPrecisionState State = psTooFewShots;
  double CentreX = 0.0;
  double CentreY = 0.0;
  double SemiMajor = 0.0;
  double SemiMinor = 0.0;
  double Angle = 0.0;
};

// The largest radius about the centre, tested against the circular model. The shot is named, never
// removed: whether it was a flier is the shooter's call.
struct TFlierTest {
  TPrecisionState State = psTooFewShots;
  // Position of the farthest shot in the points handed in; -1 when not tested.
  int Index = -1;
  double Radius = 0.0;
  // The probability that a group of this size without a flier has a shot this far out.
  double PValue = 1.0;
  // Radii beyond this are flagged at the test's level.
  double CriticalRadius = 0.0;
  bool Flagged = false;
};

// Everything about one group in its own unit, at one confidence level.
struct TGroupPrecision {
  int ShotCount = 0;
  double Level = 0.95;
  // Sum of squared radii about the group centre, and the sample covariance (divisor n - 1).
  double SSR = 0.0;
  double Sxx = 0.0;
  double Syy = 0.0;
  double Sxy = 0.0;

  // Rayleigh sigma (unbiased, centre estimated) and its exact chi-square interval.
  TEstimate Sigma;
  // Circular values: sigma times a constant, the interval likewise.
  TEstimate MeanRadius;
  TEstimate CEP;
  TEstimate R90;
  TEstimate R95;
  // Exact values for an elliptical group (plug-in covariance, no interval).
  TEstimate CEPElliptical;
  TEstimate R90Elliptical;
  TEstimate R95Elliptical;
  // The group centre (mean point of impact) with per-axis t intervals, measured from the origin (the
  // aiming mark), and its confidence ellipse.
  TEstimate CentreX;
  TEstimate CentreY;
  TGroupEllipse CentreEllipse;
  // Hotelling's test that the true centre is the aiming mark: a small value says the offset is real.
  TEstimate CentreOffsetPValue;
  // The extreme spread a 5-shot and a 10-shot group would average at this sigma.
  TEstimate ExpectedSpread5;
  TEstimate ExpectedSpread10;
  TFlierTest Flier;
};

TGroupPrecision ComputeGroupPrecision(const std::vector<TRealPoint> &points, double level = 0.95);

// Several groups of one shooter under one common sigma, each about its own centre (sights may have
// moved between cards).
class TSigmaPool {
public:
  void Add(const std::vector<TRealPoint> &points);
  // A group by its sum of squared radii about its own centre and its size.
  void Add(double ssr, int shots);

  int Groups() const { return FGroups; }
  long long Shots() const { return FShots; }
  long long DegreesOfFreedom() const { return FDegrees; }
  double SumOfSquares() const { return FSSR; }
  TEstimate Sigma(double level = 0.95) const;

private:
  double FSSR = 0.0;
  long long FDegrees = 0;
  long long FShots = 0;
  int FGroups = 0;
};

// Probability of each scoring ring for the next shot, for a fitted bivariate normal about the
// group centre, with the expected score and centre count that follow.
struct TRingChance {
  // The ring's radius (cumulative: a ring hidden inside an earlier one gets nothing).
  double Radius = 0.0;
  double Major = 0.0;
  double Minor = 0.0;
  QString Display;
  double Probability = 0.0;
};

struct TRingForecast {
  TPrecisionState State = psTooFewShots;
  std::vector<TRingChance> Rings;
  // Outside every ring (scored as the range's default score when on the card).
  double Outside = 0.0;
  double ExpectedMajor = 0.0;
  double ExpectedMinor = 0.0;
};

// The ring of a forecast: radius about the aiming mark, in the points' unit, and its score.
struct TForecastRing {
  double Radius = 0.0;
  double Major = 0.0;
  double Minor = 0.0;
  QString Display;
};

// `rings` innermost first, as scoring takes them; `outsideMajor`/`outsideMinor` score a shot beyond
// every ring.
TRingForecast ForecastRings(const std::vector<TRealPoint> &points, const std::vector<TForecastRing> &rings,
                            double outsideMajor, double outsideMinor);

// The numerical pieces, open for the tests.
namespace Precision {
// c4(m) = E[s]/sigma for m normal observations.
double C4(double m);
double NormalCdf(double z);
double NormalQuantile(double p);
// Regularised lower incomplete gamma P(a, x).
double GammaP(double a, double x);
double ChiSquareCdf(double x, double k);
double ChiSquareQuantile(double p, double k);
// Regularised incomplete beta I_x(a, b).
double BetaI(double a, double b, double x);
double StudentTCdf(double t, double nu);
double StudentTQuantile(double p, double nu);
// F(2, m) has a closed form.
double F2Quantile(double p, double m);
// P(R <= r) for a centred bivariate normal with covariance eigenvalues l1 >= l2 >= 0.
double HoytCdf(double r, double l1, double l2);
double HoytQuantile(double p, double l1, double l2);
// P(|X| <= r) for X ~ N(mu, Sigma) with Sigma = [[sxx, sxy], [sxy, syy]] positive definite.
double OffsetCircleProbability(double r, double mux, double muy, double sxx, double syy, double sxy);
// Extreme spread over sigma for n circular-normal shots: mean and the 2.5% and 97.5% points
// (n = 2..20).
double SpreadMean(int n);
} // namespace Precision
