#pragma once

// What the range editor holds, as the user typed it: texts for every field and ring cell, the score
// objects the score panel edits. The checks run on these texts in the order the editor reports them,
// and the transfer into a range applies the editor's defaults for texts that do not read as numbers.
// Kept apart from the dialog so that both can be tested without a display.

#include "model/uDataTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class TShootSqlDatabase;

// The group entry that stands for ranges without a group.
inline const QString UngroupedText = QStringLiteral("[ungrouped]");
// The two units the editor offers; a range whose measurement is "YARDS" in any letter case is in yards.
inline const QString MetresText = QStringLiteral("Metres");
inline const QString YardsText = QStringLiteral("Yards");
// Colour of a new ring row, ring and border alike.
inline constexpr TColor NewRingColour = 16777215;

struct TRangeInputRing {
  QString Radius;
  // The score cell's text: empty until a score has been set for the ring.
  QString ScoreText;
  TRingScore Score;
  QString RingColour;
  QString BorderColour;
};

struct TRangeInput {
  QString Name;
  QString Distance;
  QString Measurement; // MetresText, YardsText, or empty when no unit is chosen
  QString Width;
  QString Height;
  QString Group;
  TRingScore DefaultScore;
  std::vector<TRangeInputRing> Rings;
};

// A new ring row: white ring and border, no score.
TRangeInputRing NewRangeInputRing();
// The range as the editor shows it.
TRangeInput RangeToInput(const TRange &range);
// Writes the input into the range. Width and height that are not integers become 1000, a distance
// that is not a number 0; the group entry "[ungrouped]" (any letter case) stores no group.
void InputToRange(const TRangeInput &input, TRange &range);

// Which field a failed check points at.
enum TRangeCheckField : int {
  rcfNone,
  rcfName,
  rcfDistance,
  rcfMeasurement,
  rcfWidth,
  rcfHeight,
  rcfRadius,
  rcfScore,
  rcfRingColour,
  rcfBorderColour
};

struct TRangeCheck {
  TRangeCheckField Field = rcfNone;
  int Ring = -1; // the row, from 0, for the ring checks
  QString Message;
  bool Passed() const { return Field == rcfNone; }
};

// The first failing check: name, distance, unit, width, height, then ring by ring its radius, score,
// ring colour and border colour. Texts of blanks alone count as empty.
TRangeCheck RangeSanityCheck(const TRangeInput &input);

// The range groups of the database for the group list: "[ungrouped]" first, then every named group
// in natural order.
QStringList ReadRangeGroups(TShootSqlDatabase &database);
