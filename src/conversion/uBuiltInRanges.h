#pragma once

// The built-in ranges: the real target faces of the main rifle disciplines. They are kept as a
// readable table (data/ranges/Vantoro-ranges.txt, one row per ring) from which the build writes the
// ranges data file "Vantoro-ranges.vtdbxml" through the interchange writer, so that the file that
// ships is always a document the program's own reader accepts. The tests read the same table to
// check the shipped file face by face.

#include "foundation/uGlobal.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <vector>

class TRange;

struct TBuiltInRing {
  double Radius = 0.0; // millimetres
  QString Display;
  double Major = 0.0;
  double Minor = 0.0;
  TColor RingColour = 0;
  TColor BorderColour = 0;
};

struct TBuiltInFace {
  QString Name;
  QUuid Guid;
  QString Group;
  QString Measurement; // "Metres" or "Yards" (feet are kept in yards)
  double DistanceMm = 0.0;
  int Width = 0;                   // millimetres
  int Height = 0;                  // millimetres
  double Rest = 0.0;               // a hit on the card outside every ring
  std::vector<TBuiltInRing> Rings; // innermost first
};

// Parses the table. Raises EVantoroError naming the file and line for a row that does not parse,
// a face whose rows disagree on the face's columns, rings that do not grow outwards, a ring outside
// its card, or a name or GUID used by two faces.
std::vector<TBuiltInFace> ParseBuiltInRangeTable(const QByteArray &text, const QString &fileName);
std::vector<TBuiltInFace> ReadBuiltInRangeTable(const QString &fileName);

// Fills a range (name, distance, card, rest-of-card score, group, rings) from a face. The GUID is
// set only when the range has none yet.
void BuiltInFaceToRange(const TBuiltInFace &face, TRange &range);

// Writes the faces as an interchange document holding ranges only, formatted, with a full stop as
// decimal separator whatever the locale. Raises EVantoroError when the file cannot be written.
void WriteBuiltInRangesDocument(const std::vector<TBuiltInFace> &faces, const QString &fileName);
