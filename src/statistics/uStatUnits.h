#pragma once

// The spaces the group measures are given in and the one conversion between lengths on the target:
// millimetres and inches are both measured on the target face (an inch is 25.4 mm exactly), the
// minutes are angles. Every window, file and command that offers a unit takes its names and
// factors from here.

#include <QString>

// The space the measures are computed in. Stored nowhere by number; new spaces go at the end.
enum TStatOutput : int {
  soMillimetres,     // shot positions on the target face
  soMinutes,         // the raw fall of shot in minutes
  soAdjustedMinutes, // the sight-corrected fall in minutes, from the group's corrected mean
  soInches           // shot positions on the target face, in inches
};

inline constexpr double MillimetresPerInch = 25.4;

// True for the spaces measured on the target face (millimetres, inches), false for the minutes.
constexpr bool OnTargetFace(TStatOutput output) { return output == soMillimetres || output == soInches; }

// A length on the target in millimetres given in `output`'s unit: inches divide by 25.4, every
// other space takes it as it is (minutes are not a length on the target and are not converted here).
constexpr double TargetLengthIn(double millimetres, TStatOutput output) {
  return output == soInches ? millimetres / MillimetresPerInch : millimetres;
}
// The inverse: a length in `output`'s unit back in millimetres.
constexpr double TargetLengthToMillimetres(double value, TStatOutput output) {
  return output == soInches ? value * MillimetresPerInch : value;
}

// The unit's short mark as a shooter writes it after a number: "mm", "in" or the minute mark.
QString StatOutputUnit(TStatOutput output);
// The unit named in words for headers: "millimetres", "inches", "minutes".
QString StatOutputUnitName(TStatOutput output);
