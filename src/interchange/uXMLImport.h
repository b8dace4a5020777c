#pragma once

// TXMLImport reads an XML interchange document into memory: its ranges, forms and shooters into
// three providers and its records into a details provider with one attribute list per record. It
// does not touch any database: the XML importer, the clipboard paste of records and the built-in
// ranges of the conversion decide what to do with what was read. Only stored data is read; what
// the writer derives (scores, statistics, shot labels and angles, index, complete) is passed over.
//
// A document that is missing, not well-formed or not of a version that can be imported gives a
// failure message and a false result. A required attribute or element that is absent, or a
// malformed uid, raises EVantoroError naming the file, the item's place ("records/record[3]/shots")
// and what is wrong; what was read before stays. Nothing else ends the reading early: a range
// without "rings" has no rings, a record without "shots" or "attributes" has no shots or
// attributes, and a document holding a section (or a record's list of shots or attributes, a
// range's list of rings) twice is read whole, the later ones after the first.
//
// Real numbers are read with the user's decimal separator and also with a full stop or a comma
// whatever the locale: the writer never writes a thousands separator, so a single comma or full
// stop can only be the decimal separator, and documents travel between machines with different
// regional settings without losing their sight settings and radii.

#include "foundation/uTaskRunner.h"
#include "interchange/uXMLExport.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetails.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

class TXMLImport {
public:
  // Messages sent to the channel: (number, value).
  static constexpr int MsgFailure = 1; // the failure text
  static constexpr int MsgStatus = 2;  // a status text
  static constexpr int MsgCount = 3;   // the number of progress steps (GetProcessingCount)
  static constexpr int MsgTick = 4;    // one step: 1

  // The largest file read: the document is held in memory whole, and no export comes near this.
  static constexpr qint64 MaximumDocumentSize = qint64(1) << 30;

  static inline const QString NoInputMessage = QStringLiteral("No input provided");
  static inline const QString NoRootMessage = QStringLiteral("Import failure: the provided input is not valid version");
  static inline const QString BadVersionMessage =
      QStringLiteral("Import failure: the provided input is not a valid version for import");

  TXMLImport();
  ~TXMLImport();
  TXMLImport(const TXMLImport &) = delete;
  TXMLImport &operator=(const TXMLImport &) = delete;

  // Which sections to read: soForms, soRanges, soShooters and soNoRecords matter.
  TSerializeOptions ImportOptions() const { return FOptions; }
  void SetImportOptions(TSerializeOptions options) { FOptions = options; }

  // Reads one document: saFile reads `fileName`, saStream reads `stream`. `comm` may be empty.
  // True when the document was read; false after a failure message. A file that cannot be opened
  // raises EVantoroError naming it.
  bool Execute(TSerializeAction action, const QString &fileName, const TTaskMessage &comm = TTaskMessage(),
               QIODevice *stream = nullptr);
  bool ExecuteInternal(TSerializeAction action, const QString &fileName, const TTaskMessage &comm,
                       TSerializeOptions options, QIODevice *stream);
  // Reads a document held in memory (as saStream does with the stream's bytes).
  bool ExecuteBytes(const QByteArray &bytes, const TTaskMessage &comm = TTaskMessage());

  // 1, plus the number of child nodes of each of "forms", "ranges", "shooters" and "records" present.
  static int GetProcessingCount(const pugi::xml_node &root);

  // What the last run read; free-standing entities in document order.
  TProviderRange &Ranges() const { return *FRanges; }
  TProviderForm &Forms() const { return *FForms; }
  TProviderShooter &Shooters() const { return *FShooters; }
  TProviderDetails &Details() const { return *FDetails; }
  // The attributes of the record at `index` of Details: "name=value" entries in document order.
  const QStringList &AttributesForRecord(int index) const;
  // The same as (name, value) pairs, exact even when a name holds "=".
  const std::vector<std::pair<QString, QString>> &AttributePairsForRecord(int index) const;

  // The "version" of the root of the last document read; 0 when absent, not a number, or when the
  // last run found no document.
  int Version() const { return FVersion; }
  bool VersionOK() const { return FVersion > 1; }

private:
  struct TRecordAttributes {
    std::vector<std::pair<QString, QString>> Pairs;
    // "name=value", made from the pairs when first asked for.
    mutable std::optional<QStringList> Lines;
  };

  void Clear();
  bool ReadDocument(const QByteArray &bytes, const TTaskMessage &comm, TSerializeOptions options);
  void ReadRanges(const pugi::xml_node &section, const TTaskMessage &comm);
  void ReadForms(const pugi::xml_node &section, const TTaskMessage &comm);
  void ReadShooters(const pugi::xml_node &section, const TTaskMessage &comm);
  void ReadRecords(const pugi::xml_node &section, const TTaskMessage &comm);
  void ReadRange(const pugi::xml_node &node, int position);
  void ReadRecord(const pugi::xml_node &node, int position);

  TSerializeOptions FOptions;
  std::unique_ptr<TProviderRange> FRanges;
  std::unique_ptr<TProviderForm> FForms;
  std::unique_ptr<TProviderShooter> FShooters;
  std::unique_ptr<TProviderDetails> FDetails;
  std::vector<TRecordAttributes> FAttributes;
  int FVersion = 0;
  // How many items of each kind the current run has met: an item's place in its messages.
  struct TPositions {
    int Ranges = 0, Forms = 0, Shooters = 0, Records = 0;
  };
  TPositions FPositions;
  // The file being read, or "the input", for messages.
  QString FSourceName;
};

// The conversions of the reader, shared with its tests. Each returns `def` when the text does not
// convert. The overloads for UTF-8 text (as the parser hands it over) take a fast path for the plain
// ASCII forms the writer produces and give the same results as the text versions for everything.
namespace XMLImportValues {
double ReadReal(const QString &text, double def);
double ReadReal(const char *utf8, double def);
std::int32_t ReadInteger(const QString &text, std::int32_t def);
std::int32_t ReadInteger(const char *utf8, std::int32_t def);
// A whole or real number rounded to the nearest integer, where a value beyond the 32-bit range
// reads as the nearest end of the range rather than as `def`: a shot placed far off the target
// stays far off (a miss) instead of landing in the centre.
std::int32_t ReadClampedInteger(const char *utf8, std::int32_t def);
// "true"/"false" in any letter case, or a number (0 false, anything else true).
bool ReadBoolean(const QString &text, bool def);
bool ReadBoolean(const char *utf8, bool def);
// Hexadecimal digits of a 32-bit colour value ("$" put before the text, as the format says).
TColor ReadColour(const QString &text, TColor def);
TColor ReadColour(const char *utf8, TColor def);
// The 38-character GUID text of the format (either letter case); false when malformed.
bool ReadGuid(const QString &text, QUuid &guid);
bool ReadGuid(const char *utf8, QUuid &guid);
} // namespace XMLImportValues
