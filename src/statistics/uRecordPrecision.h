#pragma once

// The precision of one record's group, in the same three spaces as the fifteen measures: the
// group is the record's scored shots (no sighters, no misses, nothing scoring 0). In sight-corrected
// minutes each shot is taken where it would have fallen with the sights at zero, so the centre
// offset there is the sight correction that centres the group. The ring forecast is always made
// on the target face in millimetres, where the rings are.
//
// Also the texts the record statistics dialog, the command-line tool and the help share: each value
// with its interval and a plain-language line.

#include "foundation/uGlobal.h"
#include "statistics/uPrecision.h"
#include "statistics/uStatCalc.h"

#include <QString>

#include <vector>

class TShootRecord;

class TRecordPrecision {
public:
  explicit TRecordPrecision(const TShootRecord &record);

  TStatOutput OutputType() const { return FOutputType; }
  void SetOutputType(TStatOutput value) { FOutputType = value; }
  double Level() const { return FLevel; }
  void SetLevel(double value) { FLevel = value; }

  const TShootRecord &Record() const { return FRecord; }

  // The group's points in the output space, and the index in the record's shots of each.
  std::vector<TRealPoint> GroupPoints() const { return GroupPoints(FOutputType); }
  std::vector<TRealPoint> GroupPoints(TStatOutput type) const;
  std::vector<int> GroupShotIndices() const;
  // The label of the group's shot at `groupIndex` ("3", "B" for a converted sighter).
  QString GroupShotLabel(int groupIndex) const;

  TGroupPrecision Group() const;
  // Ring probabilities for the next shot, on the target face.
  TRingForecast Rings() const;
  // Shots the form asks for (0 without a form).
  int FormShots() const;

private:
  const TShootRecord &FRecord;
  TStatOutput FOutputType = soMillimetres;
  double FLevel = 0.95;
};

// One line of the precision report: a name, the value with its interval (when it has one) and the
// plain-language reading. The command-line tool prints the numbers, the dialog the texts.
struct TPrecisionLine {
  QString Code;    // "SIGMA", "CEP", ... for the command line
  QString Caption; // "Rayleigh \u03C3:" for the dialog
  TEstimate Estimate;
  QString ValueText; // "0.478' (0.313'\u20130.888')" or "not enough shots"
  QString Reading;   // "95% sure the rifle's \u03C3 is between 0.31' and 0.89'"
  // Unitless values (probabilities, expected scores) are not converted.
  bool HasUnit = true;
};

// The lines of the record's precision report in its output space.
std::vector<TPrecisionLine> RecordPrecisionLines(const TRecordPrecision &precision);

// A length in the output space: "12.30 mm", "0.484 in" or "0.478'".
QString PrecisionLengthText(double value, TStatOutput output);
// A value with its 95% interval: "11.30 mm (7.40–20.99 mm)".
QString PrecisionIntervalText(const TEstimate &estimate, TStatOutput output);
