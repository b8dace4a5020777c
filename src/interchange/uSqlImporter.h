#pragma once

// The import engine: brings the shooters, ranges, forms and records of another installation (a
// database file of this program or an XML interchange document) into the open database.
//
// First the analysis compares every imported shooter, range and form with the database and
// proposes what to do about a clash (TImportItemState per item); the caller may change the
// proposals; then ExecuteThreaded imports shooters, ranges, forms and records by those decisions.
//
// An import is all or nothing. It runs inside one transaction on the database's connection, and an
// automatic backup of the database (the backups folder beside it) is made just before the import's
// first change (an import that finds nothing to change needs no copy). Whatever stops the import (a decision that does
// not fit, a database or disk error, a cancelled run), the transaction is rolled back; should the rollback itself fail,
// the copy is restored into the database. Either way the loaded shooters, forms and ranges are read again, and the
// error is raised to the caller with the database as it was. A copy that cannot be made stops the import before
// anything changes. A commit that fails (another program holding the database, a full disk) is such an error too: the
// import is rolled back and the failure raised.
//
// A record is only stored when its shooter, form and range are there after the import: in the
// source or in the database (a merged item counts, its records being re-pointed). The analysis
// lists the records that are not (FindUnresolvedRecords); the import refuses to run while there are
// any, unless the caller chose to leave them out (SetLeaveOutUnresolved).
//
// Working files (the copy of a source database) live beside the database under
// hidden names that carry the process id; an importer removes those that a process no longer
// running left behind.

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "foundation/uTaskRunner.h"
#include "interchange/uXMLImport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TShootSqlDatabase;
class TSqliteTransaction;
class TProviderBase;
class TProviderDetails;
class TRifleRecordBase;

// What the analysis found for an imported item.
enum TImportItemStatus : std::uint8_t {
  iisNoConflict,                       // nothing clashes, or the same item is there already
  iisGuidAndNameSameContentsDifferent, // same GUID, other contents
  iisNameSameGuidAndContentsDifferent, // other GUID, same name, other contents
  iisNameAndContentsSameGuidDifferent  // other GUID, same name and contents
};

// What to do about it.
enum TImportItemConflictResult : std::uint8_t {
  iicrNotApplicable,
  iicrReplaceWithImport,
  iicrKeepOriginal,
  iicrAddImportAsDuplicate,
  iicrMakeSame
};

// A set of results, in result order.
using TImportItemConflictResults = std::vector<TImportItemConflictResult>;

struct TImportItemState {
  TImportItemStatus Status = iisNoConflict;
  TImportItemConflictResult ConflictResult = iicrNotApplicable;
  // The database item it clashes with; null when there is none.
  QUuid ConflictingGuid;
};

// One element per imported item, in the order of the importer's provider.
using TImportItemStates = std::vector<TImportItemState>;

// The decisions for one import, handed from the dialog to the task.
struct TImportItemStatesSet {
  TImportItemStates Forms;
  TImportItemStates Ranges;
  TImportItemStates Shooters;
};

enum TImportKind : int { ikShooter, ikRange, ikForm };

// The caption of a result as the import dialog shows it ("Use Imported Version"...).
QString ConflictResultCaption(TImportItemConflictResult result);
// The results a user may choose for a status (none for iisNoConflict).
TImportItemConflictResults GetAvailableConflictResults(TImportItemStatus status);
// "Form", "Range" or "Shooter" (the capitalised kind) and its lower-case form.
QString ImportKindName(TImportKind kind);

// What an import did, per kind.
struct TImportCounts {
  int Added = 0;
  int Updated = 0;
  int Repointed = 0;
  int Skipped = 0;
  // Records left out because their shooter, form or range is nowhere to be found.
  int LeftOut = 0;
};

struct TImportSummary {
  TImportCounts Shooters;
  TImportCounts Ranges;
  TImportCounts Forms;
  TImportCounts Records;
};

// An imported record that would be stored but whose shooter, form or range is in neither the
// source nor the database.
struct TUnresolvedRecord {
  QString Guid;
  TDateTime Date = 0.0;
  // "shooter Ann, form Prone, range unknown ("{...}")": the names that resolve, and what does not.
  QString Description;
};
using TUnresolvedRecords = std::vector<TUnresolvedRecord>;

// The column of tblRecords that refers to an item of the kind: "shooterGuid", "formGuid" or
// "rangeGuid".
QString RecordKeyColumn(TImportKind kind);

// The import was stopped by its caller.
class EImportCancelled : public EVantoroError {
public:
  EImportCancelled() : EVantoroError(QStringLiteral("The import was cancelled")) {}
};

class TShootSqlImporterBase {
public:
  // Message numbers of the task.
  enum TMessageType : int { imtTotal = 0, imtTick = 1, imtStatus = 2, imtFinished = 3 };

  // Where the engine calls in at every step of the import, before the step's work: the kind's step
  // name ("Shooters", "Ranges", "Forms", "Records") and the item's index. Tests raise an error here
  // to prove that a failure half way leaves the database as it was.
  using TStepHook = std::function<void(const QString &step, int index)>;

  explicit TShootSqlImporterBase(TShootSqlDatabase &database);
  virtual ~TShootSqlImporterBase();
  TShootSqlImporterBase(const TShootSqlImporterBase &) = delete;
  TShootSqlImporterBase &operator=(const TShootSqlImporterBase &) = delete;

  virtual TImportItemConflictResults GetAvailableConflictResults(TImportItemStatus status) const {
    return ::GetAvailableConflictResults(status);
  }
  const QString &ErrorStr() const { return FErrorStr; }
  virtual void SetErrorStr(const QString &text) { FErrorStr = text; }
  const QString &Filename() const { return FFilename; }
  virtual void SetFilename(const QString &name) { FFilename = name; }
  TShootSqlDatabase &Database() const { return FDatabase; }

  // The importer's own providers of imported items (GetDetails may be null until read).
  virtual TProviderBase *GetRanges() = 0;
  virtual TProviderBase *GetForms() = 0;
  virtual TProviderBase *GetShooters() = 0;
  virtual TProviderDetails *GetDetails() = 0;

  // Each true on success; on false ErrorStr says why.
  virtual bool Attach() = 0;
  virtual bool Detach() = 0;
  virtual bool SanityCheck() = 0;
  virtual bool VersionCheck() = 0;
  virtual bool Initialise() = 0;

  // Fill the states array for the kind (the database's own collections are loaded first).
  void AnalyseImportRanges(TImportItemStates &states);
  void AnalyseImportForms(TImportItemStates &states);
  void AnalyseImportShooters(TImportItemStates &states);

  // The imported records that would be added or replace a database record but whose shooter, form
  // or range is in neither the source nor the database, in order of date. Call after Initialise.
  TUnresolvedRecords FindUnresolvedRecords();
  // What the refusal says: the source file, how many records, the first `shown` of them by date
  // and name, and how to go on. Empty when `records` is empty.
  QString UnresolvedRecordsMessage(const TUnresolvedRecords &records, int shown = 5) const;
  // True leaves those records out of the import (counted in the summary's Records.LeftOut);
  // false (the default) refuses the whole import while there are any.
  void SetLeaveOutUnresolved(bool leaveOut) { FLeaveOutUnresolved = leaveOut; }
  bool LeaveOutUnresolved() const { return FLeaveOutUnresolved; }

  // Fills `state` for the imported item, given the database item with the same GUID (or null).
  void AnalyseItemDuplicate(TProviderBase &databaseProvider, const TRifleRecordBase *sameGuid, TImportItemState &state,
                            const TRifleRecordBase &imported) const;
  void AnalyseImportRecordset(TProviderBase &databaseProvider, TProviderBase &importProvider,
                              TImportItemStates &states) const;

  // The import itself, on the calling thread (a task body). Raises EVantoroError with the reason
  // when the import did not complete; the database is then as it was before. `stopRequested` is
  // asked at every step; a true answer cancels the import.
  TImportSummary ExecuteThreaded(const TImportItemStatesSet &actions, const TTaskMessage &comm,
                                 const std::function<bool()> &stopRequested = {});

  // Runs ExecuteThreaded on the task runner, the database being the task's until it ends; the
  // summary arrives through `onDone` just before the runner's Finished(true). A stop request on
  // the runner cancels the import. False when the runner is busy.
  bool Start(TTaskRunner &runner, TImportItemStatesSet actions, std::function<void(TImportSummary)> onDone = {});

  void SetStepHook(TStepHook hook) { FStepHook = std::move(hook); }

  // Where the copy of the database goes while an import runs, instead of an automatic backup that
  // stays afterwards. Tests point it at a folder that cannot be written.
  void SetBackupFileName(const QString &fileName) { FBackupFileName = fileName; }

protected:
  // What the resolution check needs of one imported record.
  struct TImportedRecordRef {
    QString Guid; // the GUID text; empty for a record that comes in as a new copy
    TDateTime Date = 0.0;
    std::int64_t UpdateStamp = 0;
    QString Shooter, Form, Range;
  };
  // The references of every imported record, in the source's order.
  virtual std::vector<TImportedRecordRef> ImportedRecordRefs() = 0;

  // Steps of ExecuteThreaded. Each Import... returns false with ErrorStr set when a decision does
  // not fit; errors of the database raise.
  virtual void PrepareImport() {}
  virtual bool ImportRanges(const TImportItemStates &states);
  virtual bool ImportForms(const TImportItemStates &states);
  virtual bool ImportShooters(const TImportItemStates &states);
  virtual void ImportRecords() = 0;
  // Imported records that refer to `importedGuid` of the kind refer to `databaseGuid` instead.
  // False (with ErrorStr set) when that cannot be recorded.
  virtual bool Repoint(TImportKind kind, const QString &importedGuid, const QString &databaseGuid) = 0;
  // How many records the import will visit (for the progress total).
  virtual int ImportRecordCount() = 0;
  // Told when the import has ended either way (the database importer detaches here).
  virtual void FinishImport() {}

  // Applies the decisions of one kind; see ImportRanges.
  bool ImportRecordset(TImportKind kind, const TImportItemStates &states, TProviderBase &databaseProvider,
                       TProviderBase &importProvider, TImportCounts &counts);

  // Adds or updates the imported records in the database: a record is added when the database has
  // none with its GUID, and replaces the database's when its update stamp is strictly later.
  // `attributes(i)` gives the attribute lines (MakeTagLine) of imported record i; `keys(i)` may
  // change the record's keys before it is stored.
  void StoreRecords(TProviderDetails &imported, const std::function<QStringList(int index)> &attributes);

  // One step of progress; raises EImportCancelled when the caller asked to stop.
  void Tick(const QString &step, int index);
  // Makes the copy of the database, once per import, before its first change reaches the file.
  void BackupBeforeChanges();
  void SendStatus(const QString &text);

private:
  void BeginImport();
  // Commits (when asked) or rolls back; `commitError` says why a commit failed (the import is then
  // rolled back). Raises EVantoroError when the database could not be restored.
  void EndImport(bool commit, QString &commitError);
  // Records already in the database that name the imported item refer to the database's instead.
  void RepointExistingRecords(TImportKind kind, const QString &importedGuid, const QString &databaseGuid);
  // The stored records' key is one the database's collection of the kind holds.
  bool ResolvesInDatabase(TImportKind kind, const QString &key) const;

  TShootSqlDatabase &FDatabase;
  QString FFilename;
  QString FErrorStr;
  TTaskMessage FComm;
  std::function<bool()> FStopRequested;
  TStepHook FStepHook;
  QString FBackupFileName;
  QString FBackupInUse;
  // The copy in use is an automatic backup, which stays when the import ends.
  bool FBackupKept = false;
  bool FBackupMade = false;
  bool FLeaveOutUnresolved = false;
  std::unique_ptr<TSqliteTransaction> FTransaction;

protected:
  TImportSummary FSummary;
};

// Imports from a database file of this program: a working copy of the file, made with the engine's
// online backup (so that what the source's write-ahead log holds comes along), is attached to the
// open connection. The file itself is only read, once, to make the copy.
class TShootSqlImporter : public TShootSqlImporterBase {
public:
  explicit TShootSqlImporter(TShootSqlDatabase &database);
  ~TShootSqlImporter() override;

  // Also copies the file over the working copy and chooses a new alias.
  void SetFilename(const QString &name) override;

  const QString &Alias() const { return FAlias; }
  TShootSqlDatabase *ImportDatabase() const { return FImportDatabase.get(); }
  bool Attached() const { return FAttached; }

  TProviderBase *GetRanges() override;
  TProviderBase *GetForms() override;
  TProviderBase *GetShooters() override;
  TProviderDetails *GetDetails() override { return nullptr; }

  bool Attach() override;
  bool Detach() override;
  bool SanityCheck() override;
  bool VersionCheck() override;
  bool Initialise() override;

  // "shooterGuid", "formGuid" or "rangeGuid".
  virtual QString RecordForeignKeyName(TImportKind kind) const;

protected:
  std::vector<TImportedRecordRef> ImportedRecordRefs() override;
  void PrepareImport() override;
  void ImportRecords() override;
  bool Repoint(TImportKind kind, const QString &importedGuid, const QString &databaseGuid) override;
  int ImportRecordCount() override;
  void FinishImport() override;

private:
  std::unique_ptr<TShootSqlDatabase> FImportDatabase;
  QString FAlias;
  QString FWorkingCopy;
  bool FCopied = false;
  bool FAttached = false;
};

// Imports from an XML interchange document read with TXMLImport.
class TShootXMLImporter : public TShootSqlImporterBase {
public:
  explicit TShootXMLImporter(TShootSqlDatabase &database);
  ~TShootXMLImporter() override;

  // A new name forgets what was read and the re-point maps.
  void SetFilename(const QString &name) override;

  TProviderBase *GetRanges() override;
  TProviderBase *GetForms() override;
  TProviderBase *GetShooters() override;
  TProviderDetails *GetDetails() override;

  // Reads the document (once per file name); false with ErrorStr when it cannot be read.
  bool Attach() override;
  bool Detach() override { return true; }
  // False (with ErrorStr) when the document lists a shooter, form or range twice.
  bool SanityCheck() override;
  bool VersionCheck() override;
  bool Initialise() override { return true; }

  const TXMLImport &Reader() const { return FReader; }
  // Imported GUID text -> database GUID text, per kind.
  const QHash<QString, QString> &RepointMap(TImportKind kind) const;

protected:
  std::vector<TImportedRecordRef> ImportedRecordRefs() override;
  void PrepareImport() override;
  void ImportRecords() override;
  bool Repoint(TImportKind kind, const QString &importedGuid, const QString &databaseGuid) override;
  int ImportRecordCount() override;

private:
  bool Analyse();

  TXMLImport FReader;
  bool FAnalysed = false;
  bool FReadOK = false;
  bool FKeysMapped = false;
  QHash<QString, QString> FFormsMap;
  QHash<QString, QString> FRangesMap;
  QHash<QString, QString> FShootersMap;
};
