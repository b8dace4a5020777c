/*
 * Computes each of the fifteen measures afresh from a new vector of the group's points.
 * GroupValues walks the record's processed shots, keeps those the group rule admits and maps each
 * through ShotValue into the chosen output space. The helpers in the anonymous namespace then
 * reduce one coordinate to a mean, deviation or spread. MGR and MSD measure distance from the
 * origin in CentreDistanceType's space, and CCA turns a target-face diameter into minutes through
 * the range. GetStat works out one measure, while GetAllStats works out each once and builds SUM
 * and PROD from those values.
 */
#include "statistics/uStatCalc.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "statistics/uCoveringCircle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Distance from the origin, which is the aiming point for MGR and MSD.
double Norm(const TRealPoint &p) { return std::sqrt(p.X * p.X + p.Y * p.Y); }

template <typename Coordinate> double Mean(const std::vector<TRealPoint> &values, Coordinate coordinate) {
  if (values.empty())
    return 0.0;
  double sum = 0.0;
  for (const TRealPoint &p : values)
    sum += coordinate(p);
  return sum / double(values.size());
}

// Divides by n − 1: x values 1, 2 and 3 have mean 2 and squares 1 + 0 + 1 = 2, so the result is
// sqrt(2 / 2) = 1. Below two points it returns 0 instead of dividing by zero.
template <typename Coordinate> double SampleDeviation(const std::vector<TRealPoint> &values, Coordinate coordinate) {
  if (values.size() < 2)
    return 0.0;
  const double mean = Mean(values, coordinate);
  double squares = 0.0;
  for (const TRealPoint &p : values)
    squares += (coordinate(p) - mean) * (coordinate(p) - mean);
  return std::sqrt(squares / double(values.size() - 1));
}

// Divides by n, not n − 1: x values 1, 2 and 6 have mean 3 and absolute deviations 2, 1 and 3, so
// the result is 6 / 3 = 2.
template <typename Coordinate> double MeanDeviation(const std::vector<TRealPoint> &values, Coordinate coordinate) {
  if (values.empty())
    return 0.0;
  const double mean = Mean(values, coordinate);
  double sum = 0.0;
  for (const TRealPoint &p : values)
    sum += std::abs(coordinate(p) - mean);
  return sum / double(values.size());
}

// Only the one coordinate is compared, so x values 4, −1 and 7 give 7 − (−1) = 8 whatever the y
// values are.
template <typename Coordinate> double Spread(const std::vector<TRealPoint> &values, Coordinate coordinate) {
  if (values.empty())
    return 0.0;
  const auto [least, greatest] =
      std::minmax_element(values.begin(), values.end(),
                          [&](const TRealPoint &a, const TRealPoint &b) { return coordinate(a) < coordinate(b); });
  return coordinate(*greatest) - coordinate(*least);
}

const auto XOf = [](const TRealPoint &p) { return p.X; };
const auto YOf = [](const TRealPoint &p) { return p.Y; };

} // namespace

// at() throws std::out_of_range for a value outside the fifteen enumerators rather than reading
// past the table.
QString StatCode(TStat stat) { return QString::fromLatin1(StatDescriptions.at(std::size_t(stat)).Code); }

QString StatLongName(TStat stat) { return QString::fromLatin1(StatDescriptions.at(std::size_t(stat)).LongName); }

TRifleStatistics::TRifleStatistics(const TShootRecord &record) : FRecord(record) {}

TRealPoint TRifleStatistics::ShotValue(const TProcessedShot &shot) const { return ShotValue(shot, FOutputType); }

TRealPoint TRifleStatistics::ShotValue(const TProcessedShot &shot, TStatOutput type) const {
  // Millimetres break out to the plain target-face point below, and so does any value outside the
  // four cases.
  switch (type) {
  case soMinutes:
    return shot.Angle().InCartesianForm();
  case soAdjustedMinutes:
    return shot.AdjustedAngle().InCartesianFormFromMean();
  // The point comes in millimetres and each coordinate is divided by 25.4, so (12.7, −25.4)
  // becomes (0.5, −1).
  case soInches: {
    const TRealPoint point = shot.ToRealPoint();
    return TRealPoint{TargetLengthIn(point.X, type), TargetLengthIn(point.Y, type)};
  }
  case soMillimetres:
    break;
  }
  return shot.ToRealPoint();
}

std::vector<TRealPoint> TRifleStatistics::GroupValues(TStatOutput type) const {
  const TShotProcessor &shots = FRecord.Shots();
  std::vector<TRealPoint> values;
  // Only an upper bound, because sighters, misses and zeros are skipped.
  values.reserve(std::size_t(shots.Count()));
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    // A shot joins only when its number is not a sighter's and its major score is not 0.
    if (!shot.ShotNumber().IsSighter() && shot.Score().MajorVal() != 0.0)
      values.push_back(ShotValue(shot, type));
  }
  return values;
}

TStatOutput TRifleStatistics::CentreDistanceType() const {
  // Adjusted minutes are measured from the group's own corrected mean, so their distance from the
  // aiming point says nothing; the raw fall in minutes does.
  return FOutputType == soAdjustedMinutes ? soMinutes : FOutputType;
}

// A record without a form has no sighter places, so MSD is 0 for it.
bool TRifleStatistics::FormAllowsSighters() const {
  const TShootForm *form = FRecord.Form();
  return form && form->Sighters() > 0;
}

bool TRifleStatistics::HasScoredShots() const { return FRecord.Shots().ScoredShotCount() > 0; }

double TRifleStatistics::RecordXMean() const { return Mean(GroupValues(), XOf); }

double TRifleStatistics::RecordYMean() const { return Mean(GroupValues(), YOf); }

double TRifleStatistics::GetSDR() const { return std::hypot(GetSDH(), GetSDV()); }

double TRifleStatistics::GetSDH() const { return SampleDeviation(GroupValues(), XOf); }

double TRifleStatistics::GetSDV() const { return SampleDeviation(GroupValues(), YOf); }

double TRifleStatistics::GetMHD() const { return MeanDeviation(GroupValues(), XOf); }

double TRifleStatistics::GetMVD() const { return MeanDeviation(GroupValues(), YOf); }

double TRifleStatistics::GetEXS() const { return TCoveringCircle::FarthestPairDistance(GroupValues()); }

double TRifleStatistics::GetEHD() const { return Spread(GroupValues(), XOf); }

double TRifleStatistics::GetEVD() const { return Spread(GroupValues(), YOf); }

double TRifleStatistics::GetDIA() const { return std::hypot(GetEHD(), GetEVD()); }

double TRifleStatistics::GetMGR() const {
  const std::vector<TRealPoint> values = GroupValues(CentreDistanceType());
  if (values.empty())
    return 0.0;
  double sum = 0.0;
  for (const TRealPoint &p : values)
    sum += Norm(p);
  return sum / double(values.size());
}

double TRifleStatistics::GetMSD() const {
  if (!FormAllowsSighters())
    return 0.0;
  const std::size_t wanted = std::size_t(FRecord.Form()->Sighters());
  const TStatOutput type = CentreDistanceType();
  const TShotProcessor &shots = FRecord.Shots();

  std::vector<double> values;
  // Takes the first sighters in collection order, at most as many as the form allows.
  for (int i = 0; i < shots.Count() && values.size() < wanted; ++i)
    if (shots.Items(i)->ShotNumber().IsSighter())
      values.push_back(Norm(ShotValue(*shots.Items(i), type)));

  // Sighter places left empty are filled from the first scored shots, as the card filled them.
  if (values.size() < wanted) {
    const std::size_t missing = wanted - values.size();
    // When there are too few scored shots to fill the gap, every non-sighter shot is appended
    // regardless of its score, and the mean is taken over however many that makes.
    if (std::size_t(shots.ScoredShotCount()) < missing) {
      for (int i = 0; i < shots.Count(); ++i)
        if (!shots.Items(i)->ShotNumber().IsSighter())
          values.push_back(Norm(ShotValue(*shots.Items(i), type)));
    } else {
      // Otherwise shot numbers 1, 2, … are looked up in turn. A form with 3 sighter places and 1
      // sighter fired takes shots 1 and 2. A number with no shot ends the filling early.
      for (int number = 1; values.size() < wanted; ++number) {
        const TProcessedShot *found = nullptr;
        for (int i = 0; i < shots.Count() && !found; ++i) {
          const TProcessedShot *shot = shots.Items(i);
          if (!shot->ShotNumber().IsSighter() && shot->ShotNumber().Number() == number)
            found = shot;
        }
        if (!found)
          break;
        values.push_back(Norm(ShotValue(*found, type)));
      }
    }
  }

  // Reached when the form allows sighters but the record holds no shots at all.
  if (values.empty())
    return 0.0;
  double sum = 0.0;
  for (double v : values)
    sum += v;
  return sum / double(values.size());
}

// CCA, the covering circle angle, is the diameter of the group's covering circle as an angle in
// minutes. With output in minutes (raw or adjusted) the circle is found round the shot values in
// minutes, so its diameter is already the answer. With output on the target face the diameter in
// millimetres (inches taken back to millimetres) (its radius not rounded first) is divided by the whole-millimetre
// minute width GetMinuteGridWidth at the range's distance, in the minute of MoAConvention, as every other
// millimetre-to-minute conversion of the program does. An empty group gives 0, and so does a range
// whose distance gives no whole millimetre per minute (the unset distance among them).
double TRifleStatistics::GetCCA() const {
  const std::vector<TRealPoint> values = GroupValues();
  if (values.empty())
    return 0.0;
  const TCircle circle = TCoveringCircle::CalculateCoveringCircle(values);
  // A negative radius is taken as no circle and gives 0.
  if (circle.Radius < 0.0)
    return 0.0;
  const double diameter = 2.0 * circle.Radius;
  if (!OnTargetFace(FOutputType))
    return diameter;
  const TRange *range = FRecord.Range();
  const int width = range ? GetMinuteGridWidth(*range, FMoAConvention) : 0;
  // Divided in floating point: a 0.5 in diameter is 12.7 mm, and with a width of 29 mm per minute
  // the result is about 0.438'.
  return width > 0 ? TargetLengthToMillimetres(diameter, FOutputType) / width : 0.0;
}

double TRifleStatistics::GetNMS() const { return FRecord.Shots().NormalisedMean(); }

double TRifleStatistics::GetSum() const {
  if (!HasScoredShots())
    return 0.0;
  // MSD is added even when it is 0. A normalised mean of 0 contributes 1 / 0.001 = 1000.
  return 1.0 / CheckZero(GetNMS()) + GetSDH() + GetSDR() + GetSDV() + GetMHD() + GetEXS() + GetEHD() + GetEVD() +
         GetDIA() + GetMGR() + GetMSD() + GetCCA();
}

double TRifleStatistics::GetProd() const {
  if (!HasScoredShots())
    return 0.0;
  // With no sighter places MSD is 0 and would zero the whole product, so 1 stands in and leaves
  // the product unchanged.
  const double sighters = FormAllowsSighters() ? GetMSD() : 1.0;
  return 1.0 / CheckZero(GetNMS()) * GetSDH() * GetSDR() * GetSDV() * GetMHD() * GetEXS() * GetEHD() * GetEVD() *
         GetDIA() * GetMGR() * sighters * GetCCA();
}

std::array<double, StatCount> TRifleStatistics::GetAllStats() const {
  std::array<double, StatCount> v{};
  // SUM and PROD are left out of the loop, so each remaining measure is worked out once. SUM and
  // PROD stay 0 without scored shots, as GetSum and GetProd return.
  for (const TStat stat : {tsSDR, tsSDH, tsSDV, tsMHD, tsMVD, tsEXS, tsEHD, tsEVD, tsDIA, tsMGR, tsMSD, tsCCA, tsNMS})
    v[stat] = GetStat(stat);
  // The same operands in the same order as GetSum and GetProd, so the results are the same to the bit.
  if (HasScoredShots()) {
    v[tsSUM] = 1.0 / CheckZero(v[tsNMS]) + v[tsSDH] + v[tsSDR] + v[tsSDV] + v[tsMHD] + v[tsEXS] + v[tsEHD] + v[tsEVD] +
               v[tsDIA] + v[tsMGR] + v[tsMSD] + v[tsCCA];
    const double sighters = FormAllowsSighters() ? v[tsMSD] : 1.0;
    v[tsPROD] = 1.0 / CheckZero(v[tsNMS]) * v[tsSDH] * v[tsSDR] * v[tsSDV] * v[tsMHD] * v[tsEXS] * v[tsEHD] * v[tsEVD] *
                v[tsDIA] * v[tsMGR] * sighters * v[tsCCA];
  }
  return v;
}

double TRifleStatistics::GetStat(TStat stat) const {
  switch (stat) {
  case tsSDR:
    return GetSDR();
  case tsSDH:
    return GetSDH();
  case tsSDV:
    return GetSDV();
  case tsMHD:
    return GetMHD();
  case tsMVD:
    return GetMVD();
  case tsEXS:
    return GetEXS();
  case tsEHD:
    return GetEHD();
  case tsEVD:
    return GetEVD();
  case tsDIA:
    return GetDIA();
  case tsSUM:
    return GetSum();
  case tsPROD:
    return GetProd();
  case tsMGR:
    return GetMGR();
  case tsMSD:
    return GetMSD();
  case tsCCA:
    return GetCCA();
  case tsNMS:
    return GetNMS();
  }
  // Only a value outside the enumeration gets here.
  return 0.0;
}
