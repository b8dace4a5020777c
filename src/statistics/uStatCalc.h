#pragma once

// The fifteen measures of one record's group of shots: how tight the group is and how well placed,
// in millimetres or inches on the target face, in minutes of the raw fall of shot, or in minutes of the
// sight-corrected fall. The record statistics dialog, the statistics graph, the wizards and the
// exports all read them here; the codes and long names are the program's vocabulary for them.

#include "foundation/uGlobal.h"
#include "statistics/uStatUnits.h"

#include <QString>

#include <array>
#include <vector>

class TShootRecord;
class TProcessedShot;

enum TStat : int {
  tsSDR,
  tsSDH,
  tsSDV,
  tsMHD,
  tsMVD,
  tsEXS,
  tsEHD,
  tsEVD,
  tsDIA,
  tsSUM,
  tsPROD,
  tsMGR,
  tsMSD,
  tsCCA,
  tsNMS
};

constexpr int StatCount = tsNMS + 1;

struct TStatDescription {
  TStat Stat;
  // Heads the columns and elements of the exports.
  const char *Code;
  // The series title of the statistics graph.
  const char *LongName;
};

// Indexed by TStat.
inline constexpr std::array<TStatDescription, StatCount> StatDescriptions{{
    {tsSDR, "SDR", "Radial Standard Deviation"},
    {tsSDH, "SDH", "Horizontal Standard Deviation"},
    {tsSDV, "SDV", "Vertical Standard Deviation"},
    {tsMHD, "MHD", "Horizontal Mean Deviation"},
    {tsMVD, "MVD", "Vertical Mean Deviation"},
    {tsEXS, "EXS", "Spread Between Pairs"},
    {tsEHD, "EHD", "Horizontal Dispersion"},
    {tsEVD, "EVD", "Vertical Dispersion"},
    {tsDIA, "DIA", "Diagonal"},
    {tsSUM, "SUM", "Sum"},
    {tsPROD, "PROD", "Product"},
    {tsMGR, "MGR", "Mean Group Radius"},
    {tsMSD, "MSD", "Mean Sighter Distance"},
    {tsCCA, "CCA", "Covering Circle Angle"},
    {tsNMS, "NMS", "Normalised Score"},
}};

QString StatCode(TStat stat);
QString StatLongName(TStat stat);

// Computes the measures of one record afresh on every call from the record's current processed
// shots; nothing is cached, so the record may change between calls.
//
// The group is the record's shots that are not sighters and whose score's major value is not 0:
// sighters, misses and shots scoring 0 are left out; converted sighters belong to it.
class TRifleStatistics {
public:
  explicit TRifleStatistics(const TShootRecord &record);

  TStatOutput OutputType() const { return FOutputType; }
  void SetOutputType(TStatOutput value) { FOutputType = value; }
  // The minute in which CCA is given for output in millimetres: the program's MoAConvention setting.
  TMoAMode MoAConvention() const { return FMoAConvention; }
  void SetMoAConvention(TMoAMode value) { FMoAConvention = value; }

  const TShootRecord &Record() const { return FRecord; }

  double SDR() const { return GetSDR(); }
  double SDH() const { return GetSDH(); }
  double SDV() const { return GetSDV(); }
  double MHD() const { return GetMHD(); }
  double MVD() const { return GetMVD(); }
  double EXS() const { return GetEXS(); }
  double EHD() const { return GetEHD(); }
  double EVD() const { return GetEVD(); }
  double DIA() const { return GetDIA(); }
  double Sum() const { return GetSum(); }
  double Prod() const { return GetProd(); }
  double MGR() const { return GetMGR(); }
  double MSD() const { return GetMSD(); }
  double CCA() const { return GetCCA(); }
  double NMS() const { return GetNMS(); }

  // sqrt(SDH^2 + SDV^2).
  double GetSDR() const;
  // Sample standard deviations (divisor n - 1) of x and y; 0 below two shots.
  double GetSDH() const;
  double GetSDV() const;
  // Mean absolute deviations of x and y from the group's mean.
  double GetMHD() const;
  double GetMVD() const;
  // The greatest distance between two shots of the group.
  double GetEXS() const;
  // Greatest minus least x, and y.
  double GetEHD() const;
  double GetEVD() const;
  // sqrt(EHD^2 + EVD^2).
  double GetDIA() const;
  // 1 / CheckZero(NMS) plus SDH, SDR, SDV, MHD, EXS, EHD, EVD, DIA, MGR, MSD and CCA; 0 when the card
  // has no scored shots.
  double GetSum() const;
  // 1 / CheckZero(NMS) times SDH, SDR, SDV, MHD, EXS, EHD, EVD, DIA, MGR, MSD (1 when the form allows
  // no sighters) and CCA; 0 when the card has no scored shots.
  double GetProd() const;
  // Mean distance of the group from the aiming point; raw minutes for output in adjusted minutes.
  double GetMGR() const;
  // Mean distance of the sighters from the aiming point, made up from the first scored shots when
  // fewer sighters than the form allows were fired.
  double GetMSD() const;
  double GetCCA() const;
  // The record's normalised mean score, a fraction of the best ring; the same in every output type.
  double GetNMS() const;

  // The measure numbered `stat`.
  double GetStat(TStat stat) const;
  // All fifteen measures, each worked out once (SUM and PROD from the others rather than afresh):
  // the same values as GetStat at a fraction of the cost when every measure is wanted.
  std::array<double, StatCount> GetAllStats() const;

  // The group's mean coordinates in the current output type; 0 for an empty group.
  double RecordXMean() const;
  double RecordYMean() const;
  // The point that represents one shot in the current output type.
  TRealPoint ShotValue(const TProcessedShot &shot) const;
  // The group's shot values in the current output type, in collection order.
  std::vector<TRealPoint> GroupPoints() const { return GroupValues(); }

  // x when x is not 0, else 0.001: keeps 1 / NMS finite.
  static double CheckZero(double x) { return x != 0.0 ? x : 0.001; }

private:
  TRealPoint ShotValue(const TProcessedShot &shot, TStatOutput type) const;
  // The shot values of the group in collection order.
  std::vector<TRealPoint> GroupValues(TStatOutput type) const;
  std::vector<TRealPoint> GroupValues() const { return GroupValues(FOutputType); }
  // The output type in which distances from the aiming point are measured (MGR, MSD).
  TStatOutput CentreDistanceType() const;
  bool FormAllowsSighters() const;
  bool HasScoredShots() const;

  TStatOutput FOutputType = soMillimetres;
  const TShootRecord &FRecord;
  TMoAMode FMoAConvention = mmTrueMinutes;
};
