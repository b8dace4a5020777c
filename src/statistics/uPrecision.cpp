#include "statistics/uPrecision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double Pi = std::numbers::pi;

// Extreme spread per sigma of circular normal groups, n = 2..20: the mean of a large seeded
// simulation (n = 2 exact, sqrt(pi)).
constexpr std::array<double, 19> SpreadMeans{1.7725, 2.4089, 2.7932, 3.0657, 3.2750, 3.4445, 3.5854,
                                             3.7064, 3.8113, 3.9051, 3.9886, 4.0640, 4.1329, 4.1961,
                                             4.2546, 4.3087, 4.3594, 4.4069, 4.4514};

// A covariance below this fraction of its trace squared counts as a line: whole-millimetre
// positions make exactly collinear groups real, and rounding leaves dust.
constexpr double LineTolerance = 1e-10;

TEstimate Invalid(TPrecisionState state) {
  TEstimate result;
  result.State = state;
  return result;
}

TEstimate Plain(double value) {
  TEstimate result;
  result.State = psValid;
  result.Value = result.Low = result.High = value;
  return result;
}

TEstimate WithInterval(double value, double low, double high) {
  TEstimate result = Plain(value);
  result.Low = low;
  result.High = high;
  result.HasInterval = true;
  return result;
}

// Eigenvalues of the 2x2 covariance, largest first, never negative.
void Eigen(double sxx, double syy, double sxy, double &l1, double &l2) {
  const double half = (sxx + syy) / 2.0;
  const double root = std::hypot((sxx - syy) / 2.0, sxy);
  l1 = std::max(0.0, half + root);
  l2 = std::max(0.0, half - root);
}

// The midpoint-rule nodes of Hoover's integral: 64 hold 1e-14 up to an aspect ratio of 10, longer
// ellipses need more.
int HoytNodes(double ratio) {
  if (ratio <= 10.0)
    return 64;
  if (ratio <= 30.0)
    return 128;
  if (ratio <= 100.0)
    return 512;
  return 2048;
}

// The nodes of the offset-circle integral: a long ellipse, or a group seen from far off,
// concentrates the integrand in a narrow band of directions.
int OffsetNodes(double ratio, double offset) {
  const double wanted = 64.0 * std::max({1.0, ratio / 3.0, offset / 2.0});
  return int(std::min(8192.0, std::ceil(wanted / 16.0) * 16.0));
}

// Solves f(x) = 0 on [a, b] with f(a) <= 0 <= f(b) (f increasing): regula falsi, Illinois variant,
// falling back to bisection steps when it stalls.
template <typename F> double SolveIncreasing(F f, double a, double b) {
  double fa = f(a);
  double fb = f(b);
  if (fa >= 0.0)
    return a;
  if (fb <= 0.0)
    return b;
  int side = 0;
  double previous = a;
  for (int i = 0; i < 200; ++i) {
    double x = (a * fb - b * fa) / (fb - fa);
    if (!(x > a && x < b) || i % 8 == 7)
      x = 0.5 * (a + b);
    if (std::abs(x - previous) <= 1e-13 * std::abs(x))
      return x;
    previous = x;
    const double fx = f(x);
    if (std::abs(fx) <= 1e-15)
      return x;
    if (fx < 0.0) {
      a = x;
      fa = fx;
      if (side == -1)
        fb /= 2.0;
      side = -1;
    } else {
      b = x;
      fb = fx;
      if (side == 1)
        fa /= 2.0;
      side = 1;
    }
    if (b - a <= 1e-15 * std::max(1.0, std::abs(a) + std::abs(b)))
      break;
  }
  return 0.5 * (a + b);
}

// Phi(a) - Phi(b) for a >= b, without cancellation in either tail.
double NormalBetween(double a, double b) {
  if (b >= 0.0)
    return 0.5 * (std::erfc(b / std::numbers::sqrt2) - std::erfc(a / std::numbers::sqrt2));
  if (a <= 0.0)
    return 0.5 * (std::erfc(-a / std::numbers::sqrt2) - std::erfc(-b / std::numbers::sqrt2));
  return 1.0 - 0.5 * std::erfc(a / std::numbers::sqrt2) - 0.5 * std::erfc(-b / std::numbers::sqrt2);
}

} // namespace

// ---- The numbers --------------------------------------------------------------------------------

namespace Precision {

double C4(double m) {
  if (m < 2.0)
    return 1.0;
  return std::sqrt(2.0 / (m - 1.0)) * std::exp(std::lgamma(m / 2.0) - std::lgamma((m - 1.0) / 2.0));
}

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

double NormalQuantile(double p) {
  if (p <= 0.0)
    return -std::numeric_limits<double>::infinity();
  if (p >= 1.0)
    return std::numeric_limits<double>::infinity();
  // Acklam's rational approximation, then one Halley step on the exact cdf.
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01, -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2.0 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else if (p > 1.0 - 0.02425) {
    const double q = std::sqrt(-2.0 * std::log(1.0 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else {
    const double q = p - 0.5;
    const double r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  }
  const double e = NormalCdf(x) - p;
  const double u = e * std::sqrt(2.0 * Pi) * std::exp(x * x / 2.0);
  return x - u / (1.0 + x * u / 2.0);
}

double GammaP(double a, double x) {
  if (x <= 0.0)
    return 0.0;
  if (std::isinf(x))
    return 1.0;
  const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
  if (x < a + 1.0) {
    // The series converges fast below the mean.
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 100000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::abs(term) < std::abs(sum) * 1e-16)
        break;
    }
    return std::min(1.0, sum * front);
  }
  // The continued fraction for Q(a, x) (modified Lentz).
  constexpr double tiny = 1e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / tiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < 100000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::abs(d) < tiny)
      d = tiny;
    c = b + an / c;
    if (std::abs(c) < tiny)
      c = tiny;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1.0) < 1e-16)
      break;
  }
  return std::max(0.0, 1.0 - front * h);
}

double ChiSquareCdf(double x, double k) { return GammaP(k / 2.0, x / 2.0); }

double ChiSquareQuantile(double p, double k) {
  if (p <= 0.0)
    return 0.0;
  if (p >= 1.0)
    return std::numeric_limits<double>::infinity();
  // Wilson-Hilferty for a start, then a bracketed solve on the exact cdf.
  const double z = NormalQuantile(p);
  const double h = 2.0 / (9.0 * k);
  const double guess = k * std::pow(std::max(1e-3, 1.0 - h + z * std::sqrt(h)), 3.0);
  double low = guess;
  double high = guess;
  while (low > 1e-300 && ChiSquareCdf(low, k) > p)
    low /= 2.0;
  while (ChiSquareCdf(high, k) < p)
    high *= 2.0;
  return SolveIncreasing([&](double x) { return ChiSquareCdf(x, k) - p; }, low, high);
}

double BetaI(double a, double b, double x) {
  if (x <= 0.0)
    return 0.0;
  if (x >= 1.0)
    return 1.0;
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
  // The continued fraction converges for x below (a + 1)/(a + b + 2); use the symmetry above it.
  const bool swap = x > (a + 1.0) / (a + b + 2.0);
  const double aa = swap ? b : a;
  const double bb = swap ? a : b;
  const double xx = swap ? 1.0 - x : x;
  constexpr double tiny = 1e-300;
  double c = 1.0;
  double d = 1.0 - (aa + bb) * xx / (aa + 1.0);
  if (std::abs(d) < tiny)
    d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m < 10000; ++m) {
    const double m2 = 2.0 * m;
    double an = m * (bb - m) * xx / ((aa + m2 - 1.0) * (aa + m2));
    d = 1.0 + an * d;
    d = std::abs(d) < tiny ? tiny : d;
    c = 1.0 + an / c;
    c = std::abs(c) < tiny ? tiny : c;
    d = 1.0 / d;
    h *= d * c;
    an = -(aa + m) * (aa + bb + m) * xx / ((aa + m2) * (aa + m2 + 1.0));
    d = 1.0 + an * d;
    d = std::abs(d) < tiny ? tiny : d;
    c = 1.0 + an / c;
    c = std::abs(c) < tiny ? tiny : c;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1.0) < 1e-16)
      break;
  }
  const double value = front * h / aa;
  return swap ? 1.0 - value : value;
}

double StudentTCdf(double t, double nu) {
  const double tail = 0.5 * BetaI(nu / 2.0, 0.5, nu / (nu + t * t));
  return t >= 0.0 ? 1.0 - tail : tail;
}

double StudentTQuantile(double p, double nu) {
  if (p == 0.5)
    return 0.0;
  if (p < 0.5)
    return -StudentTQuantile(1.0 - p, nu);
  double high = 1.0;
  while (StudentTCdf(high, nu) < p && high < 1e300)
    high *= 2.0;
  return SolveIncreasing([&](double t) { return StudentTCdf(t, nu) - p; }, 0.0, high);
}

double F2Quantile(double p, double m) { return m / 2.0 * (std::pow(1.0 - p, -2.0 / m) - 1.0); }

} // namespace Precision

namespace {

// Hoover's single integral for the radius of a centred elliptical normal, with the nodes' weights
// kept, so that a quantile search pays only for the exponentials.
class THoyt {
public:
  THoyt(double l1, double l2) : FSigmaL(std::sqrt(l1)), FC(std::sqrt(l2 / l1)) {
    const int m = HoytNodes(1.0 / FC);
    FW.resize(std::size_t(m));
    for (int j = 0; j < m; ++j)
      FW[std::size_t(j)] = (FC * FC - 1.0) * std::cos(Pi * (j + 0.5) / m) - (FC * FC + 1.0);
  }

  // P(R <= r), and its derivative in r when asked.
  double Cdf(double r, double *slope = nullptr) const {
    if (r <= 0.0) {
      if (slope)
        *slope = 0.0;
      return 0.0;
    }
    const double k = r / FSigmaL;
    const double gamma = (k / (2.0 * FC)) * (k / (2.0 * FC));
    double sum = 0.0;
    double exps = 0.0;
    for (const double w : FW) {
      const double e = std::expm1(gamma * w);
      sum += e / w;
      exps += e + 1.0;
    }
    const double scale = 2.0 * FC / double(FW.size());
    if (slope)
      *slope = scale * exps * 2.0 * gamma / r;
    return std::clamp(scale * sum, 0.0, 1.0);
  }

private:
  double FSigmaL;
  double FC;
  std::vector<double> FW;
};

} // namespace

namespace Precision {

double HoytCdf(double r, double l1, double l2) {
  if (r <= 0.0)
    return 0.0;
  if (l1 <= 0.0)
    return 1.0;
  if (l2 <= l1 * 1e-14)
    // A line: the radius is |N(0, l1)|.
    return std::erf(r / (std::sqrt(l1) * std::numbers::sqrt2));
  return THoyt(l1, l2).Cdf(r);
}

double HoytQuantile(double p, double l1, double l2) {
  if (l1 <= 0.0 || p <= 0.0)
    return 0.0;
  if (l2 <= l1 * 1e-14)
    return std::sqrt(l1) * NormalQuantile((1.0 + p) / 2.0);
  // sigma_S |Z| <= |X| <= sigma_L |Z| brackets the root; Newton inside the bracket, from the round
  // group of the same mean variance.
  const double unit = std::sqrt(-2.0 * std::log1p(-p));
  double low = std::sqrt(l2) * unit;
  double high = std::sqrt(l1) * unit;
  const THoyt hoyt(l1, l2);
  double r = std::clamp(std::sqrt((l1 + l2) / 2.0) * unit, low, high);
  for (int i = 0; i < 100; ++i) {
    double slope = 0.0;
    const double f = hoyt.Cdf(r, &slope) - p;
    if (f < 0.0)
      low = r;
    else
      high = r;
    double next = slope > 0.0 ? r - f / slope : 0.5 * (low + high);
    if (!(next > low && next < high))
      next = 0.5 * (low + high);
    if (std::abs(next - r) <= 1e-13 * r || high - low <= 1e-13 * high)
      return next;
    r = next;
  }
  return r;
}

double OffsetCircleProbability(double r, double mux, double muy, double sxx, double syy, double sxy) {
  if (r <= 0.0)
    return 0.0;
  const double det = sxx * syy - sxy * sxy;
  if (!(det > 0.0))
    return 0.0;
  // The inverse covariance.
  const double ixx = syy / det;
  const double iyy = sxx / det;
  const double ixy = -sxy / det;
  const double d2 = mux * (ixx * mux + ixy * muy) + muy * (ixy * mux + iyy * muy);
  double l1;
  double l2;
  Eigen(sxx, syy, sxy, l1, l2);
  const double offset = std::hypot(mux, muy) / std::sqrt(l2);
  const int m = OffsetNodes(std::sqrt(l1 / l2), offset);
  const double root2pi = std::sqrt(2.0 * Pi);
  double sum = 0.0;
  // In polar coordinates about the aiming mark the radial integral has a closed form; the angle is
  // integrated numerically.
  for (int j = 0; j < m; ++j) {
    const double theta = 2.0 * Pi * (j + 0.5) / m;
    const double ux = std::cos(theta);
    const double uy = std::sin(theta);
    const double a = ux * (ixx * ux + ixy * uy) + uy * (ixy * ux + iyy * uy);
    const double b = ux * (ixx * mux + ixy * muy) + uy * (ixy * mux + iyy * muy);
    const double centre = b / a;
    const double rest = d2 - b * b / a; // >= 0 up to rounding
    const double sa = std::sqrt(a);
    const double first = (std::exp(-d2 / 2.0) - std::exp(-(rest + a * (r - centre) * (r - centre)) / 2.0)) / a;
    const double second =
        std::exp(-rest / 2.0) * centre * root2pi / sa * NormalBetween(sa * (r - centre), -sa * centre);
    sum += first + second;
  }
  return std::clamp(sum * (2.0 * Pi / m) / (2.0 * Pi * std::sqrt(det)), 0.0, 1.0);
}

double SpreadMean(int n) {
  if (n < 2)
    return 0.0;
  if (n <= 20)
    return SpreadMeans[std::size_t(n - 2)];
  return SpreadMeans.back();
}

} // namespace Precision

// ---- Estimates ----------------------------------------------------------------------------------

QString PrecisionStateText(TPrecisionState state) {
  switch (state) {
  case psValid:
    return QString();
  case psOneHole:
    return QStringLiteral("not enough shots (all in one hole)");
  case psInLine:
    return QStringLiteral("not enough shots (all in a line)");
  case psTooFewShots:
    break;
  }
  return QStringLiteral("not enough shots");
}

TEstimate TEstimate::Scaled(double factor) const {
  TEstimate result = *this;
  result.Value *= factor;
  result.Low *= factor;
  result.High *= factor;
  if (result.Low > result.High)
    std::swap(result.Low, result.High);
  return result;
}

namespace {

// Sigma from a sum of squared radii with k degrees of freedom: unbiased, with the exact
// chi-square interval (not scaled by the bias factor, which would shift it up and let it
// undercover).
TEstimate SigmaFromSquares(double ssr, double k, double level) {
  if (k < 1.0)
    return Invalid(psTooFewShots);
  if (ssr <= 0.0)
    return WithInterval(0.0, 0.0, 0.0);
  const double alpha = 1.0 - level;
  const double value = std::sqrt(ssr / k) / Precision::C4(k + 1.0);
  const double low = std::sqrt(ssr / Precision::ChiSquareQuantile(1.0 - alpha / 2.0, k));
  const double high = std::sqrt(ssr / Precision::ChiSquareQuantile(alpha / 2.0, k));
  return WithInterval(value, low, high);
}

} // namespace

namespace {
// The mean point of a group that has at least one point.
std::pair<double, double> GroupCentre(const std::vector<TRealPoint> &points) {
  double mx = 0.0;
  double my = 0.0;
  for (const TRealPoint &p : points) {
    mx += p.X;
    my += p.Y;
  }
  const double n = double(points.size());
  return {mx / n, my / n};
}
} // namespace

TGroupPrecision ComputeGroupPrecision(const std::vector<TRealPoint> &points, double level) {
  TGroupPrecision result;
  result.Level = level;
  const int n = int(points.size());
  result.ShotCount = n;
  if (n == 0)
    return result;

  const auto [mx, my] = GroupCentre(points);
  double Sxx = 0.0;
  double Syy = 0.0;
  double Sxy = 0.0;
  for (const TRealPoint &p : points) {
    Sxx += (p.X - mx) * (p.X - mx);
    Syy += (p.Y - my) * (p.Y - my);
    Sxy += (p.X - mx) * (p.Y - my);
  }
  result.SSR = Sxx + Syy;
  const double alpha = 1.0 - level;

  // The centre: always there; its intervals need a second shot.
  result.CentreX = Plain(mx);
  result.CentreY = Plain(my);
  if (n < 2)
    return result;

  result.Sxx = Sxx / (n - 1);
  result.Syy = Syy / (n - 1);
  result.Sxy = Sxy / (n - 1);
  const double t = Precision::StudentTQuantile(1.0 - alpha / 2.0, n - 1);
  const double hx = t * std::sqrt(result.Sxx / n);
  const double hy = t * std::sqrt(result.Syy / n);
  result.CentreX = WithInterval(mx, mx - hx, mx + hx);
  result.CentreY = WithInterval(my, my - hy, my + hy);

  // Sigma and everything proportional to it.
  result.Sigma = SigmaFromSquares(result.SSR, 2.0 * (n - 1), level);
  const double lnTwo = std::numbers::ln2;
  result.MeanRadius = result.Sigma.Scaled(std::sqrt(Pi / 2.0));
  result.CEP = result.Sigma.Scaled(std::sqrt(2.0 * lnTwo));
  result.R90 = result.Sigma.Scaled(std::sqrt(-2.0 * std::log(0.10)));
  result.R95 = result.Sigma.Scaled(std::sqrt(-2.0 * std::log(0.05)));
  result.ExpectedSpread5 = result.Sigma.Scaled(Precision::SpreadMean(5));
  result.ExpectedSpread10 = result.Sigma.Scaled(Precision::SpreadMean(10));

  const bool oneHole = result.SSR <= 0.0;
  double l1;
  double l2;
  Eigen(result.Sxx, result.Syy, result.Sxy, l1, l2);
  const double trace = result.Sxx + result.Syy;
  const bool inLine = !oneHole && l2 <= LineTolerance * trace;
  const TPrecisionState shapeState = oneHole ? psOneHole : (inLine ? psInLine : psValid);

  // The exact elliptical quantiles need a third shot; a line takes the one-dimensional limit.
  if (n >= 3) {
    if (oneHole) {
      result.CEPElliptical = result.R90Elliptical = result.R95Elliptical = Plain(0.0);
    } else {
      const double e2 = inLine ? 0.0 : l2;
      result.CEPElliptical = Plain(Precision::HoytQuantile(0.50, l1, e2));
      result.R90Elliptical = Plain(Precision::HoytQuantile(0.90, l1, e2));
      result.R95Elliptical = Plain(Precision::HoytQuantile(0.95, l1, e2));
    }
  }

  // The confidence ellipse of the true centre, and the test that it is the aiming mark.
  result.CentreEllipse.CentreX = mx;
  result.CentreEllipse.CentreY = my;
  if (n < 3) {
    result.CentreEllipse.State = psTooFewShots;
    result.CentreOffsetPValue = Invalid(psTooFewShots);
  } else if (shapeState != psValid) {
    result.CentreEllipse.State = shapeState;
    result.CentreOffsetPValue = Invalid(shapeState);
  } else {
    const double k2 = 2.0 * (n - 1) / (double(n) * (n - 2)) * Precision::F2Quantile(level, n - 2);
    result.CentreEllipse.State = psValid;
    result.CentreEllipse.SemiMajor = std::sqrt(k2 * l1);
    result.CentreEllipse.SemiMinor = std::sqrt(k2 * l2);
    double angle = 0.5 * std::atan2(2.0 * result.Sxy, result.Sxx - result.Syy) * 180.0 / Pi;
    if (angle < 0.0)
      angle += 180.0;
    result.CentreEllipse.Angle = angle >= 180.0 ? angle - 180.0 : angle;
    const double det = result.Sxx * result.Syy - result.Sxy * result.Sxy;
    const double t2 = n * (mx * (result.Syy * mx - result.Sxy * my) + my * (-result.Sxy * mx + result.Sxx * my)) / det;
    const double f = (n - 2.0) / (2.0 * (n - 1.0)) * t2;
    result.CentreOffsetPValue = Plain(std::pow(1.0 + 2.0 * f / (n - 2.0), -(n - 2.0) / 2.0));
  }

  // The flier test: t_i = n r_i^2 / ((n - 1) SSR) is Beta(1, n - 2) under the circular model.
  if (n < 3) {
    result.Flier.State = psTooFewShots;
  } else if (oneHole) {
    result.Flier.State = psOneHole;
  } else {
    int far = 0;
    double farthest = -1.0;
    for (int i = 0; i < n; ++i) {
      const double r2 = (points[std::size_t(i)].X - mx) * (points[std::size_t(i)].X - mx) +
                        (points[std::size_t(i)].Y - my) * (points[std::size_t(i)].Y - my);
      if (r2 > farthest) {
        farthest = r2;
        far = i;
      }
    }
    const double tmax = n * farthest / ((n - 1.0) * result.SSR);
    const double tcrit = 1.0 - std::pow(alpha / n, 1.0 / (n - 2.0));
    result.Flier.State = psValid;
    result.Flier.Index = far;
    result.Flier.Radius = std::sqrt(farthest);
    result.Flier.PValue = std::min(1.0, n * std::pow(std::max(0.0, 1.0 - tmax), n - 2.0));
    result.Flier.CriticalRadius = std::sqrt(tcrit * (n - 1.0) * result.SSR / n);
    result.Flier.Flagged = result.Flier.PValue < alpha;
  }
  return result;
}

// ---- Pooling ------------------------------------------------------------------------------------

void TSigmaPool::Add(const std::vector<TRealPoint> &points) {
  const int n = int(points.size());
  if (n < 2)
    return;
  const auto [mx, my] = GroupCentre(points);
  double ssr = 0.0;
  for (const TRealPoint &p : points)
    ssr += (p.X - mx) * (p.X - mx) + (p.Y - my) * (p.Y - my);
  Add(ssr, n);
}

void TSigmaPool::Add(double ssr, int shots) {
  // A single shot has no spread about its own centre: it adds nothing.
  if (shots < 2)
    return;
  FSSR += std::max(0.0, ssr);
  FDegrees += 2LL * (shots - 1);
  FShots += shots;
  ++FGroups;
}

TEstimate TSigmaPool::Sigma(double level) const { return SigmaFromSquares(FSSR, double(FDegrees), level); }

// ---- Ring forecast ------------------------------------------------------------------------------

TRingForecast ForecastRings(const std::vector<TRealPoint> &points, const std::vector<TForecastRing> &rings,
                            double outsideMajor, double outsideMinor) {
  TRingForecast result;
  const TGroupPrecision group = ComputeGroupPrecision(points);
  if (group.ShotCount < 2) {
    result.State = psTooFewShots;
    return result;
  }
  if (group.SSR <= 0.0) {
    result.State = psOneHole;
    return result;
  }
  const double mx = group.CentreX.Value;
  const double my = group.CentreY.Value;
  // The group's own covariance when it has breadth; otherwise (two shots, a line) the round
  // group of the same sigma.
  double sxx = group.Sxx;
  double syy = group.Syy;
  double sxy = group.Sxy;
  double l1;
  double l2;
  Eigen(sxx, syy, sxy, l1, l2);
  if (group.ShotCount < 3 || l2 <= LineTolerance * (sxx + syy)) {
    sxx = syy = group.Sigma.Value * group.Sigma.Value;
    sxy = 0.0;
  }
  result.State = psValid;
  double inside = 0.0;
  double radius = 0.0;
  for (const TForecastRing &ring : rings) {
    TRingChance chance;
    radius = std::max(radius, ring.Radius);
    chance.Radius = radius;
    chance.Major = ring.Major;
    chance.Minor = ring.Minor;
    chance.Display = ring.Display;
    const double cumulative = std::max(inside, Precision::OffsetCircleProbability(radius, mx, my, sxx, syy, sxy));
    chance.Probability = cumulative - inside;
    inside = cumulative;
    result.ExpectedMajor += chance.Probability * ring.Major;
    result.ExpectedMinor += chance.Probability * ring.Minor;
    result.Rings.push_back(chance);
  }
  result.Outside = std::max(0.0, 1.0 - inside);
  result.ExpectedMajor += result.Outside * outsideMajor;
  result.ExpectedMinor += result.Outside * outsideMinor;
  return result;
}
