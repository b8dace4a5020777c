#pragma once

// TXMLExport writes the XML interchange document, the one file format in which records, forms,
// ranges and shooters leave one installation and enter another: the export dialog's data sets, the
// database window's output of its list and its clipboard copies, and the built-in ranges file.
//
// The document has the root "vantoro" (version 2) and the sections "records", "forms", "ranges" and
// "shooters", each written only when the options ask for it. Records come from a details recordset
// (the caller's, or one fetched for the chosen shooters), with their attributes, processed shots
// and statistics; forms, ranges and shooters by GUID from the database facade's collections.
//
// Whenever records are written, the document also holds every shooter, form and range they refer
// to (in the "shooters", "forms" and "ranges" sections, after the items the caller listed), so that
// it imports completely into any database, an empty one included. Those items keep their GUIDs even
// in a copy: the records name them by it.
//
// The document is serialised while it is built, straight into the file, the stream or a memory
// buffer, so that exporting a large database does not hold the whole document in memory.

#include "foundation/uGlobal.h"
#include "foundation/uTaskRunner.h"
#include "persistence/uSqlWhere.h"

#include <QFlags>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QUuid>

#include <vector>

class TShootSqlDatabase;
class TProviderDetailsSql;
class TShootRecord;
class TShootForm;
class TRange;
class TShooter;
class TXmlWriter;

// What to write and how. The values are bit positions in the stated order (bit 0 first).
enum TSerializeOption : int {
  soNoRecordStats = 0x01, // no "statistics" element in the records
  soNoRecords = 0x02,     // no "records" section
  soForms = 0x04,         // write the "forms" section
  soRanges = 0x08,        // write the "ranges" section
  soShooters = 0x10,      // write the "shooters" section
  soFormatOutput = 0x20,  // line breaks and indentation
  soIsCopy = 0x40         // the empty GUID for every record, form, range and shooter written
};
Q_DECLARE_FLAGS(TSerializeOptions, TSerializeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSerializeOptions)

// Where the document goes.
enum TSerializeAction : int { saFile = 1, saStream = 2 };

// GUIDs of the forms, ranges or shooters to write.
using TShootSqlExportList = std::vector<QUuid>;

class TXMLExport {
public:
  // Messages of a run on the task runner: (number, value).
  static constexpr int MsgStep = 1;    // a running count of items written (the receiver steps by one)
  static constexpr int MsgStatus = 2;  // a status text
  static constexpr int MsgMaximum = 3; // a new maximum for the progress bar

  // Forms, ranges and shooters are looked up in the database's loaded collections; a recordset is
  // fetched through its details interface when none is given.
  explicit TXMLExport(TShootSqlDatabase &database);
  ~TXMLExport();
  TXMLExport(const TXMLExport &) = delete;
  TXMLExport &operator=(const TXMLExport &) = delete;

  const TShootSqlExportList &Forms() const { return FForms; }
  void SetFormsList(TShootSqlExportList list) { FForms = std::move(list); }
  const TShootSqlExportList &Ranges() const { return FRanges; }
  void SetRangesList(TShootSqlExportList list) { FRanges = std::move(list); }
  // Also selects the records when no recordset is given.
  const TShootSqlExportList &Shooters() const { return FShooters; }
  void SetShootersList(TShootSqlExportList list) { FShooters = std::move(list); }

  // The records to write, not owned; null: a run fetches the records of Shooters itself and frees
  // them at its end.
  TProviderDetailsSql *Recordset() const { return FRecordset; }
  void SetRecordset(TProviderDetailsSql *recordset) { FRecordset = recordset; }

  TSerializeOptions ExportOptions() const { return FOptions; }
  void SetExportOptions(TSerializeOptions options) { FOptions = options; }

  // Builds the document and delivers it on the calling thread: saFile into `fileName`, saStream
  // into `stream` (open for writing). Errors of the database, the file or the stream raise
  // EVantoroError; a file is replaced only by a complete document. Progress and status go to
  // `comm` (the numbers above) when one is given.
  void Execute(TSerializeAction action, QStringConverter::Encoding encoding, QIODevice *stream, const QString &fileName,
               const TTaskMessage &comm = {});

  // Runs Execute on the task runner: the database is the task's until it ends; progress and status
  // arrive as the runner's Message signals (the numbers above), the end as its Finished. False when
  // the runner is busy. The exporter, and the stream for saStream, must outlive the task.
  bool Start(TTaskRunner &runner, TSerializeAction action, QStringConverter::Encoding encoding, QIODevice *stream,
             const QString &fileName);

  // The records of the shooters, as a condition on the records table.
  static TSqlWhere ShootersCondition(const TShootSqlExportList &shooters);

  // What the last run wrote: the number of records, and the forms, ranges and shooters in document
  // order (the caller's lists without unknown or repeated items, then the items the records use).
  int RecordsWritten() const { return FRecordsWritten; }
  const TShootSqlExportList &FormsWritten() const { return FFormsWritten; }
  const TShootSqlExportList &RangesWritten() const { return FRangesWritten; }
  const TShootSqlExportList &ShootersWritten() const { return FShootersWritten; }

  // The parts of a record element that the recovery journal writes too: the shooter, form and range
  // references with the details, the attributes (MakeTagLine lines) and the shots. `digits` is how
  // many significant digits the sight settings are written with; the journal keeps all of them.
  static void OutputBase(TXmlWriter &writer, const TShootRecord &record, int digits = 10);
  static void OutputTags(TXmlWriter &writer, const QStringList &attributes);
  static void OutputShots(TXmlWriter &writer, const TShootRecord &record, int digits = 15);

private:
  void Run(TSerializeAction action, QStringConverter::Encoding encoding, QIODevice *stream, const QString &fileName,
           const TTaskMessage &comm);
  void WriteDocument(TXmlWriter &writer, bool utf8, const TTaskMessage &comm);
  // `readShots`: the recordset's cards were read without their shots (GetCards), which are read a
  // batch at a time while the batch before is formatted, and let go of once written.
  void WriteRecords(TXmlWriter &writer, const TTaskMessage &comm, int &count, bool readShots);
  // Fills the written lists: the caller's items that exist (when their section is asked for), then
  // those that the records of the recordset (when records are written) refer to.
  void CollectItems(bool withRecords);

  void OutputStatistics(TXmlWriter &writer, const TShootRecord &record, TMoAMode convention);
  void OutputForm(TXmlWriter &writer, const TShootForm &form, bool isCopy);
  void OutputRange(TXmlWriter &writer, const TRange &range, bool isCopy);
  void OutputShooter(TXmlWriter &writer, const TShooter &shooter, bool isCopy);

  TShootSqlDatabase &FDatabase;
  TShootSqlExportList FForms;
  TShootSqlExportList FRanges;
  TShootSqlExportList FShooters;
  TProviderDetailsSql *FRecordset = nullptr;
  TSerializeOptions FOptions;

  int FRecordsWritten = 0;
  TShootSqlExportList FFormsWritten;
  TShootSqlExportList FRangesWritten;
  TShootSqlExportList FShootersWritten;
  // The forms, ranges and shooters a written record refers to: their GUIDs are kept in a copy.
  QSet<QUuid> FReferenced;
};
