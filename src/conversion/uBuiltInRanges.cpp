/*
 * Turns the ranges table, one pipe-separated row per ring, into faces and writes them out as an
 * interchange document. ParseBuiltInRangeTable reads rows in order, starting a face at each new
 * name and adding a ring for each row, and checks names, GUIDs, sizes and ring order as it goes.
 * ReadBuiltInRangeTable feeds it a file. BuiltInFaceToRange copies a face into a range, and
 * WriteBuiltInRangesDocument does this for every face in a scratch database before the XML
 * exporter writes them under the C locale.
 */
#include "conversion/uBuiltInRanges.h"

#include "foundation/uErrors.h"
#include "interchange/uXMLExport.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The enumerators follow the cell order of a row. colCount is the number of cells every row must
// have (13), and colRadius marks where the per-face cells end and the per-ring cells begin.
enum TColumn : int {
  colName,
  colGuid,
  colGroup,
  colDistance,
  colWidth,
  colHeight,
  colRest,
  colRadius,
  colDisplay,
  colMajor,
  colMinor,
  colRing,
  colBorder,
  colCount
};

// Every parse error goes through here, so each message carries the file name and the one-based
// line number of the offending row.
[[noreturn]] void Fail(const QString &fileName, int line, const QString &what) {
  throw EVantoroError(QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(what));
}

// The table is written with full stops whatever the user's locale.
double Number(const QString &text, const QString &fileName, int line, const QString &column) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  // A text that parses to infinity or NaN is rejected like one that does not parse at all.
  if (!ok || !std::isfinite(value))
    Fail(fileName, line, QStringLiteral("%1 \"%2\" is not a number").arg(column, text));
  return value;
}

TColor Colour(const QString &text, const QString &fileName, int line) {
  // Colour names are matched ignoring case; any other text must be "#" followed by exactly six hex
  // digits.
  const QString name = text.toLower();
  if (name == QStringLiteral("black"))
    return RGBToColor(0, 0, 0);
  if (name == QStringLiteral("white"))
    return RGBToColor(255, 255, 255);
  if (name.size() == 7 && name.startsWith(u'#')) {
    bool ok = false;
    const uint rgb = name.mid(1).toUInt(&ok, 16);
    if (ok)
      return RGBToColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
  }
  // Fail never returns, so the function needs no return after it.
  Fail(fileName, line, QStringLiteral("colour \"%1\" is neither black, white nor #RRGGBB").arg(text));
}

// "300 m", "1000 yd", "50 ft" to millimetres and the measurement the range shows.
void Distance(const QString &text, TBuiltInFace &face, const QString &fileName, int line) {
  // Empty parts are skipped, so "300   m" is accepted, while "300m" is a single part and fails.
  const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
  if (parts.size() != 2)
    Fail(fileName, line, QStringLiteral("distance \"%1\" is not a number and a unit").arg(text));
  const double value = Number(parts[0], fileName, line, QStringLiteral("distance"));
  const QString unit = parts[1].toLower();
  if (unit == QStringLiteral("m")) {
    face.Measurement = QStringLiteral("Metres");
    // For example, "300 m" becomes 300000 mm.
    face.DistanceMm = value * 1000.0;
  } else if (unit == QStringLiteral("yd")) {
    face.Measurement = QStringLiteral("Yards");
    face.DistanceMm = DistanceToFloat(parts[0], face.Measurement);
  } else if (unit == QStringLiteral("ft")) {
    face.Measurement = QStringLiteral("Yards");
    // Feet are shown as yards but converted by the foot: "50 ft" becomes 50 × 304.8 = 15240 mm.
    face.DistanceMm = value * 304.8;
  } else {
    Fail(fileName, line, QStringLiteral("unit \"%1\" is not m, yd or ft").arg(parts[1]));
  }
}

} // namespace

std::vector<TBuiltInFace> ParseBuiltInRangeTable(const QByteArray &text, const QString &fileName) {
  std::vector<TBuiltInFace> faces;
  QStringList faceColumns; // the face's own columns of its first row, to compare the others with
  QSet<QString> names;
  QSet<QUuid> guids;
  int lineNumber = 0;
  // Every physical line is counted, blank and comment lines included, so reported numbers match
  // the file; trimming also drops a trailing carriage return.
  for (const QString &rawLine : QString::fromUtf8(text).split(u'\n')) {
    ++lineNumber;
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    // The row is split before its cells are trimmed, so a "|" inside any cell shifts the columns
    // and fails the count check.
    QStringList cells = line.split(u'|');
    if (cells.size() != colCount)
      Fail(fileName, lineNumber, QStringLiteral("%1 columns instead of %2").arg(cells.size()).arg(int(colCount)));
    for (QString &cell : cells)
      cell = cell.trimmed();
    // These are the first seven cells (name through rest). Every later row of the same face must
    // repeat them exactly.
    const QStringList ownColumns = cells.mid(0, colRadius);
    // A face's rows must be contiguous. If the same name reappears after another face, it starts a
    // new face, which then fails the duplicate-name check.
    if (faces.empty() || cells[colName] != faces.back().Name) {
      TBuiltInFace face;
      face.Name = cells[colName];
      if (face.Name.isEmpty())
        Fail(fileName, lineNumber, QStringLiteral("a face without a name"));
      face.Guid = TextToGuid(cells[colGuid]);
      if (face.Guid.isNull())
        Fail(fileName, lineNumber, QStringLiteral("GUID \"%1\" is malformed").arg(cells[colGuid]));
      // Names are compared in lower case, so "Smallbore" and "smallbore" count as the same name.
      if (names.contains(face.Name.toLower()))
        Fail(fileName, lineNumber, QStringLiteral("the name \"%1\" is used twice").arg(face.Name));
      if (guids.contains(face.Guid))
        Fail(fileName, lineNumber, QStringLiteral("the GUID %1 is used twice").arg(cells[colGuid]));
      names.insert(face.Name.toLower());
      guids.insert(face.Guid);
      face.Group = cells[colGroup];
      Distance(cells[colDistance], face, fileName, lineNumber);
      // Sizes are truncated to whole millimetres; "12.7" becomes 12.
      face.Width = int(Number(cells[colWidth], fileName, lineNumber, QStringLiteral("width")));
      face.Height = int(Number(cells[colHeight], fileName, lineNumber, QStringLiteral("height")));
      if (face.Width <= 0 || face.Height <= 0)
        Fail(fileName, lineNumber, QStringLiteral("the card has no size"));
      face.Rest = Number(cells[colRest], fileName, lineNumber, QStringLiteral("rest"));
      faces.push_back(face);
      faceColumns = ownColumns;
    } else if (ownColumns != faceColumns) {
      Fail(fileName, lineNumber, QStringLiteral("the face columns differ from the face's first row"));
    }
    // This is either the face just pushed or the continuing face, so every ring row lands on the
    // face its name cell names.
    TBuiltInFace &face = faces.back();
    TBuiltInRing ring;
    ring.Radius = Number(cells[colRadius], fileName, lineNumber, QStringLiteral("radius"));
    ring.Display = cells[colDisplay];
    ring.Major = Number(cells[colMajor], fileName, lineNumber, QStringLiteral("major"));
    ring.Minor = Number(cells[colMinor], fileName, lineNumber, QStringLiteral("minor"));
    ring.RingColour = Colour(cells[colRing], fileName, lineNumber);
    ring.BorderColour = Colour(cells[colBorder], fileName, lineNumber);
    // Scoring takes the first ring that holds a shot: a ring no larger than the one before would
    // never be reached.
    if (ring.Radius <= 0.0 || (!face.Rings.empty() && ring.Radius <= face.Rings.back().Radius))
      Fail(fileName, lineNumber, QStringLiteral("the rings of \"%1\" do not grow outwards").arg(face.Name));
    // Each ring must fit within half of both sides of the card: on a 100 × 80 card, a radius of 45
    // fails because it is larger than 40.
    if (ring.Radius > face.Width / 2.0 || ring.Radius > face.Height / 2.0)
      Fail(fileName, lineNumber, QStringLiteral("a ring of \"%1\" is larger than its card").arg(face.Name));
    face.Rings.push_back(ring);
  }
  return faces;
}

std::vector<TBuiltInFace> ReadBuiltInRangeTable(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVantoroError(QStringLiteral("Cannot read the ranges table %1: %2").arg(fileName, file.errorString()));
  // The whole file is read at once, and the file name is passed on only for error messages.
  return ParseBuiltInRangeTable(file.readAll(), fileName);
}

void BuiltInFaceToRange(const TBuiltInFace &face, TRange &range) {
  range.SetGuid(face.Guid);
  range.SetName(face.Name);
  range.SetMeasurement(face.Measurement);
  range.SetDistance(face.DistanceMm);
  range.SetWidth(face.Width);
  range.SetHeight(face.Height);
  range.SetGroup(face.Group);
  range.SetIsHidden(false);
  // The rest score's display is its value as C-locale text, so 2.5 shows as "2.5" in any locale.
  range.DefaultScore().SetDisplay(QLocale::c().toString(face.Rest));
  range.DefaultScore().SetMajorVal(face.Rest);
  range.DefaultScore().SetMinorVal(0.0);
  // The rings are cleared first, so filling a range that already has rings replaces them instead
  // of adding to them.
  range.Rings().Clear();
  for (const TBuiltInRing &source : face.Rings) {
    TRangeRing &ring = *range.Rings().Add();
    ring.SetRadius(source.Radius);
    ring.Score().SetDisplay(source.Display);
    ring.Score().SetMajorVal(source.Major);
    ring.Score().SetMinorVal(source.Minor);
    ring.SetRingColour(source.RingColour);
    ring.SetBorderColour(source.BorderColour);
  }
}

void WriteBuiltInRangesDocument(const std::vector<TBuiltInFace> &faces, const QString &fileName) {
  // The writer takes its ranges from a database's collection: a scratch database that is never
  // committed holds them for the length of the run.
  QTemporaryDir folder;
  if (!folder.isValid())
    throw EVantoroError(QStringLiteral("Cannot create a temporary folder for %1").arg(fileName));
  // The database file lives in the temporary folder, which QTemporaryDir removes by default when
  // folder goes out of scope.
  TShootSqlDatabase database(folder.filePath(QStringLiteral("ranges.db")));
  database.Initialise();
  // The export is limited to these GUIDs, so only the ranges added here are written.
  TShootSqlExportList guids;
  for (const TBuiltInFace &face : faces) {
    TProviderRangeItem *item = database.Ranges()->Add();
    BuiltInFaceToRange(face, *item->Data());
    guids.push_back(face.Guid);
  }
  // A default-constructed QLocale is the current default, kept so it can be restored after the
  // export has run under the C locale.
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  try {
    TXMLExport exporter(database);
    exporter.SetRangesList(guids);
    exporter.SetExportOptions(soNoRecords | soRanges | soFormatOutput);
    exporter.Execute(saFile, QStringConverter::Utf8, nullptr, fileName);
  } catch (...) {
    // The default locale is restored before the error travels on, so a failed write does not leave
    // the process in the C locale.
    QLocale::setDefault(previous);
    throw;
  }
  QLocale::setDefault(previous);
}
