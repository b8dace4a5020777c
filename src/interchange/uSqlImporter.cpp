// The import engine's shared half: the decision tables, the analysis, applying the decisions, the
// records step and the all-or-nothing frame of an import.

#include "interchange/uSqlImporter.h"

#include "foundation/uGlobal.h"
#include "interchange/uImportFiles.h"
#include "interchange/uImportShared.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqliteBackup.h"
#include "persistence/uTags.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

QString ConflictResultCaption(TImportItemConflictResult result) {
  switch (result) {
  case iicrNotApplicable:
    return QStringLiteral("[Not Applicable]");
  case iicrReplaceWithImport:
    return QStringLiteral("Use Imported Version");
  case iicrKeepOriginal:
    return QStringLiteral("Use Existing Version");
  case iicrAddImportAsDuplicate:
    return QStringLiteral("Keep Both Separate");
  case iicrMakeSame:
    return QStringLiteral("Combine Imported (Merge)");
  }
  return QString();
}

TImportItemConflictResults GetAvailableConflictResults(TImportItemStatus status) {
  switch (status) {
  case iisNoConflict:
    return {};
  case iisGuidAndNameSameContentsDifferent:
    return {iicrReplaceWithImport, iicrKeepOriginal};
  case iisNameSameGuidAndContentsDifferent:
    return {iicrKeepOriginal, iicrAddImportAsDuplicate};
  case iisNameAndContentsSameGuidDifferent:
    return {iicrAddImportAsDuplicate, iicrMakeSame};
  }
  return {};
}

QString ImportKindName(TImportKind kind) {
  switch (kind) {
  case ikShooter:
    return QStringLiteral("Shooter");
  case ikRange:
    return QStringLiteral("Range");
  case ikForm:
    return QStringLiteral("Form");
  }
  return QString();
}

QString RecordKeyColumn(TImportKind kind) {
  switch (kind) {
  case ikShooter:
    return QStringLiteral("shooterGuid");
  case ikForm:
    return QStringLiteral("formGuid");
  case ikRange:
    return QStringLiteral("rangeGuid");
  }
  return QString();
}

namespace {

// Said after every failed import: nothing of it stayed.
const QString NothingImported = QStringLiteral("Nothing was imported: the database is as it was.");

QString StepName(TImportKind kind) { return ImportKindName(kind) + QLatin1Char('s'); }

// The collection has items to write.
bool HasChanges(const TProviderBase &provider) {
  for (int i = 0; i < provider.Count(); ++i)
    if (provider.ItemAt(i)->GetStatus() != isNormal)
      return true;
  return false;
}

// The pairings of status and result the engine acts on.
enum TImportAction { iaInvalid, iaAdd, iaUpdate, iaNothing, iaRepoint };

TImportAction ActionFor(const TImportItemState &state) {
  switch (state.Status) {
  case iisNoConflict:
    if (state.ConflictResult == iicrReplaceWithImport)
      return iaAdd;
    if (state.ConflictResult == iicrKeepOriginal)
      return iaNothing;
    break;
  case iisGuidAndNameSameContentsDifferent:
    if (state.ConflictResult == iicrReplaceWithImport)
      return iaUpdate;
    if (state.ConflictResult == iicrKeepOriginal)
      return iaNothing;
    break;
  case iisNameSameGuidAndContentsDifferent:
    if (state.ConflictResult == iicrKeepOriginal)
      return iaRepoint;
    if (state.ConflictResult == iicrAddImportAsDuplicate)
      return iaAdd;
    break;
  case iisNameAndContentsSameGuidDifferent:
    if (state.ConflictResult == iicrAddImportAsDuplicate)
      return iaAdd;
    if (state.ConflictResult == iicrMakeSame)
      return iaRepoint;
    break;
  }
  return iaInvalid;
}

// The update stamp of every record of the database by GUID text.
QHash<QString, std::int64_t> RecordStamps(TShootSqlDatabase &database) {
  QHash<QString, std::int64_t> stamps;
  TSqliteStatement query(database.Connection(),
                         QStringLiteral("SELECT guid, updateStamp FROM ") + database.GetTableName(SqlTables::Records));
  while (query.Step())
    stamps.insert(query.ColumnText(0), query.ColumnInt64(1));
  return stamps;
}

} // namespace

// ---- TShootSqlImporterBase ------------------------------------------------------------------------

TShootSqlImporterBase::TShootSqlImporterBase(TShootSqlDatabase &database) : FDatabase(database) {
  // What killed imports left beside the database goes before this one makes files of its own.
  ImportWorkFiles::RemoveLeftovers(database.FileName());
}

TShootSqlImporterBase::~TShootSqlImporterBase() {
  if (!FBackupKept)
    ImportWorkFiles::Remove(FBackupInUse);
}

void TShootSqlImporterBase::AnalyseItemDuplicate(TProviderBase &databaseProvider, const TRifleRecordBase *sameGuid,
                                                 TImportItemState &state, const TRifleRecordBase &imported) const {
  if (sameGuid) {
    state.ConflictingGuid = sameGuid->Guid();
    if (imported.ContentsEqual(*sameGuid, reoIgnoreId)) {
      state.Status = iisNoConflict;
      state.ConflictResult = iicrKeepOriginal;
    } else {
      state.Status = iisGuidAndNameSameContentsDifferent;
      state.ConflictResult = iicrReplaceWithImport;
    }
    return;
  }
  state.Status = iisNoConflict;
  state.ConflictResult = iicrReplaceWithImport;
  state.ConflictingGuid = QUuid();
  // Every item of that name is looked at: with several, the last one decides.
  for (int i = 0; i < databaseProvider.Count(); ++i) {
    const TProviderItem *item = databaseProvider.ItemAt(i);
    if (item->Deleted() || !item->Data()->ContentsEqual(imported, reoNameOnly))
      continue;
    state.ConflictingGuid = item->Data()->Guid();
    if (item->Data()->ContentsEqual(imported, TRecordEqualityOptions{reoIgnoreGuid, reoIgnoreId})) {
      state.Status = iisNameAndContentsSameGuidDifferent;
      state.ConflictResult = iicrMakeSame;
    } else {
      state.Status = iisNameSameGuidAndContentsDifferent;
      state.ConflictResult = iicrAddImportAsDuplicate;
    }
  }
}

void TShootSqlImporterBase::AnalyseImportRecordset(TProviderBase &databaseProvider, TProviderBase &importProvider,
                                                   TImportItemStates &states) const {
  states.assign(static_cast<std::size_t>(importProvider.Count()), TImportItemState());
  for (int i = 0; i < importProvider.Count(); ++i) {
    const TRifleRecordBase &imported = *importProvider.ItemAt(i)->Data();
    const TProviderItem *same = imported.Guid().isNull() ? nullptr : databaseProvider.ByGuid(imported.Guid());
    AnalyseItemDuplicate(databaseProvider, same ? same->Data() : nullptr, states[std::size_t(i)], imported);
  }
}

void TShootSqlImporterBase::AnalyseImportRanges(TImportItemStates &states) {
  FDatabase.Initialise();
  AnalyseImportRecordset(*FDatabase.Ranges(), *GetRanges(), states);
}

void TShootSqlImporterBase::AnalyseImportForms(TImportItemStates &states) {
  FDatabase.Initialise();
  AnalyseImportRecordset(*FDatabase.Forms(), *GetForms(), states);
}

void TShootSqlImporterBase::AnalyseImportShooters(TImportItemStates &states) {
  FDatabase.Initialise();
  AnalyseImportRecordset(*FDatabase.Shooters(), *GetShooters(), states);
}

bool TShootSqlImporterBase::ImportRanges(const TImportItemStates &states) {
  return ImportRecordset(ikRange, states, *FDatabase.Ranges(), *GetRanges(), FSummary.Ranges);
}

bool TShootSqlImporterBase::ImportForms(const TImportItemStates &states) {
  return ImportRecordset(ikForm, states, *FDatabase.Forms(), *GetForms(), FSummary.Forms);
}

bool TShootSqlImporterBase::ImportShooters(const TImportItemStates &states) {
  return ImportRecordset(ikShooter, states, *FDatabase.Shooters(), *GetShooters(), FSummary.Shooters);
}

bool TShootSqlImporterBase::ImportRecordset(TImportKind kind, const TImportItemStates &states,
                                            TProviderBase &databaseProvider, TProviderBase &importProvider,
                                            TImportCounts &counts) {
  SetErrorStr(QString());
  if (states.size() != static_cast<std::size_t>(importProvider.Count())) {
    // The wording names ranges for every kind, as the users of the program know it.
    SetErrorStr(QStringLiteral("Conflict Resolutions not provided for all Ranges being imported"));
    return false;
  }
  const QString step = StepName(kind);
  QString errors;
  const auto invalid = [&](int index) {
    errors += QStringLiteral("\r\nInvalid conflict resolution for \"%1\": the resolution chosen for the %2 \"%3\" of "
                             "\"%4\" does not fit it")
                  .arg(index)
                  .arg(ImportKindName(kind).toLower(), EntityName(importProvider.ItemAt(index)->Data()), Filename());
  };
  for (int i = 0; i < importProvider.Count(); ++i) {
    Tick(step, i);
    const TImportItemState &state = states[std::size_t(i)];
    const TRifleRecordBase &imported = *importProvider.ItemAt(i)->Data();
    switch (ActionFor(state)) {
    case iaAdd: {
      // An item whose GUID the database holds already cannot be added a second time.
      if (!imported.Guid().isNull() && databaseProvider.ByGuid(imported.Guid())) {
        invalid(i);
        break;
      }
      TProviderItem *item = databaseProvider.Add();
      item->Data()->Assign(imported);
      item->Data()->SetId(0);
      if (item->Data()->Guid().isNull())
        item->Data()->SetGuid(NewGuid());
      item->SetStatus(isNew);
      ++counts.Added;
      break;
    }
    case iaUpdate: {
      TProviderItem *item = databaseProvider.ByGuid(imported.Guid());
      if (!item) {
        invalid(i);
        break;
      }
      // The contents only: the database's own identity number stays, which its rows refer to.
      item->Data()->AssignContents(imported);
      item->Edit();
      ++counts.Updated;
      break;
    }
    case iaNothing:
      ++counts.Skipped;
      break;
    case iaRepoint:
      if (state.ConflictingGuid.isNull() || !databaseProvider.ByGuid(state.ConflictingGuid)) {
        invalid(i);
        break;
      }
      if (!Repoint(kind, imported.PrimaryKey(), GuidToText(state.ConflictingGuid))) {
        errors += QStringLiteral("\r\n") + ErrorStr();
        break;
      }
      RepointExistingRecords(kind, imported.PrimaryKey(), GuidToText(state.ConflictingGuid));
      ++counts.Repointed;
      break;
    case iaInvalid:
      invalid(i);
      break;
    }
  }
  SetErrorStr(errors);
  return errors.isEmpty();
}

void TShootSqlImporterBase::StoreRecords(TProviderDetails &imported,
                                         const std::function<QStringList(int index)> &attributes) {
  TSqlDetailsInterface &details = FDatabase.DetailsInterface();
  TSqlTagsInterface &tags = FDatabase.TagsInterface();

  // The update stamps of every record in the database, in one query: most imported records are
  // either new or already there, and neither needs the database's record loaded.
  QHash<QString, std::int64_t> stamps = RecordStamps(FDatabase);

  // The records to replace: imported ones strictly newer than the database's.
  std::vector<int> newer;
  QStringList newerKeys;
  // Each record's GUID text, made once.
  std::vector<QString> keys(static_cast<std::size_t>(imported.Count()));
  for (int i = 0; i < imported.Count(); ++i) {
    const TShootDetails &record = *imported.Data(i);
    const QString &key = keys[std::size_t(i)] = record.PrimaryKey();
    const auto found = stamps.constFind(key);
    if (found != stamps.constEnd() && record.UpdateStamp() > found.value()) {
      newer.push_back(i);
      newerKeys.append(key);
    }
  }
  std::unique_ptr<TProviderDetailsSql> recordset =
      newerKeys.isEmpty() ? details.NewRecordset()
                          : details.GetRecordset(TSqlWhere::In(QStringLiteral("guid"), newerKeys));

  // Where each imported record goes: its GUID in the database, or empty when it is skipped.
  std::vector<QString> targets(static_cast<std::size_t>(imported.Count()));
  // The recordset is stored from its last item to its first: adding the records last first keeps
  // the database's order of records that of the source.
  for (int i = imported.Count() - 1; i >= 0; --i) {
    Tick(QStringLiteral("Records"), i);
    const TShootDetails &source = *imported.Data(i);
    const QString &key = keys[std::size_t(i)];
    QString &target = targets[std::size_t(i)];
    const bool added = source.Guid().isNull() || !stamps.contains(key);
    if (!added && source.UpdateStamp() <= stamps.value(key)) {
      ++FSummary.Records.Skipped;
      continue;
    }
    // A record is written only when its shooter, form and range are there to show it with (the
    // import's own items have been added, merged ones re-pointed, by now).
    const TRecordKeys &refs = source.Keys();
    if (!ResolvesInDatabase(ikShooter, refs.ShooterName()) || !ResolvesInDatabase(ikForm, refs.FormName()) ||
        !ResolvesInDatabase(ikRange, refs.RangeName())) {
      if (!FLeaveOutUnresolved)
        throw EVantoroError(QStringLiteral("A record of \"%1\" (%2) names a shooter, form or range that is in neither "
                                           "the file nor the database")
                                .arg(Filename(), DateTimeToSqlStr(source.Date())));
      ++FSummary.Records.LeftOut;
      continue;
    }
    if (added) {
      TProviderItem *item = recordset->Add();
      item->Data()->Assign(source);
      item->Data()->SetId(0);
      // Records copied to the clipboard travel without their GUID and come in as new ones.
      if (item->Data()->Guid().isNull())
        item->Data()->SetGuid(NewGuid());
      item->SetStatus(isNew);
      target = item->Data()->PrimaryKey();
      // Noted, so that a second record of the same GUID in one file is not added twice.
      stamps.insert(target, source.UpdateStamp());
      ++FSummary.Records.Added;
    } else if (TProviderDetailsItem *item = recordset->ByGuid(key)) {
      item->Data()->AssignContents(source);
      item->Edit();
      stamps.insert(key, source.UpdateStamp());
      target = key;
      ++FSummary.Records.Updated;
    } else {
      ++FSummary.Records.Skipped;
    }
  }

  // Nothing to add or replace (the records are all there already): nothing is written.
  if (std::all_of(targets.begin(), targets.end(), [](const QString &target) { return target.isEmpty(); })) {
    SendStatus(QStringLiteral("Saving Changes to Records. This may take a minute"));
    return;
  }
  BackupBeforeChanges();

  // Attributes in the source's order, so that new attribute pairs are numbered as they were there.
  tags.BeginUpdate();
  try {
    for (int i = 0; i < imported.Count(); ++i) {
      const QString &target = targets[std::size_t(i)];
      if (target.isEmpty())
        continue;
      if (FStopRequested && FStopRequested())
        throw EImportCancelled();
      if (!recordset->ByGuid(target)->New())
        tags.RecordDeassignAll(target);
      for (const QString &line : attributes(i))
        tags.AddRecordTag(target, TagLineName(line), TagLineValue(line));
    }
    SendStatus(QStringLiteral("Saving Changes to Records. This may take a minute"));
    tags.EndUpdate(true);
  } catch (...) {
    tags.EndUpdate(false);
    throw;
  }
  details.CommitRecordset(*recordset);
}

void TShootSqlImporterBase::Tick(const QString &step, int index) {
  if (FStopRequested && FStopRequested())
    throw EImportCancelled();
  if (FStepHook)
    FStepHook(step, index);
  SendTaskMessage(FComm, imtTick, 1);
}

void TShootSqlImporterBase::SendStatus(const QString &text) { SendTaskMessage(FComm, imtStatus, text); }

void TShootSqlImporterBase::BeginImport() {
  // The copy is made when the first change is about to be written (BackupBeforeChanges): an import
  // that changes nothing, such as one of a file already imported, need not copy a large database.
  FBackupInUse.clear();
  FBackupMade = false;
  PrepareImport();
  FTransaction = std::make_unique<TSqliteTransaction>(FDatabase.Connection());
}

void TShootSqlImporterBase::BackupBeforeChanges() {
  if (FBackupMade)
    return;
  // The copy comes first: without it nothing is changed. Nothing has been written yet, so the
  // copy is of the database as it was.
  try {
    if (FBackupFileName.isEmpty()) {
      // The automatic backup made before every import that changes something is also the copy a
      // failed rollback is restored from; it stays in the backups folder afterwards.
      FBackupInUse = TDatabaseBackups::Make(FDatabase, BackupReasons::Import);
      FBackupKept = true;
    } else {
      FBackupInUse = FBackupFileName;
      FBackupKept = false;
      QFile::remove(FBackupInUse);
      SqliteBackup::SaveTo(FDatabase.Connection(), FBackupInUse);
    }
  } catch (const EVantoroError &error) {
    if (!FBackupKept)
      ImportWorkFiles::Remove(FBackupInUse);
    FBackupInUse.clear();
    FBackupKept = false;
    throw EVantoroError(QStringLiteral("The import was not started: %1").arg(error.Message()));
  }
  FBackupMade = true;
}

void TShootSqlImporterBase::EndImport(bool commit, QString &commitError) {
  bool restore = false;
  if (commit) {
    try {
      FTransaction->Commit();
    } catch (const EDatabaseError &error) {
      // Another program reading the database holds the commit off past the wait, or the disk
      // fills: the changes are still the transaction's and go with the rollback below.
      commitError = QStringLiteral("The import could not be saved in \"%1\": %2")
                        .arg(FDatabase.FileName(), DatabaseProblemInWords(error.ExtendedResultCode()));
      commit = false;
    } catch (const EVantoroError &error) {
      commitError =
          QStringLiteral("The import could not be saved in \"%1\": %2").arg(FDatabase.FileName(), error.Message());
      commit = false;
    }
  }
  if (!commit) {
    try {
      FTransaction->Rollback();
    } catch (...) {
      restore = true;
    }
  }
  FTransaction.reset();
  QString restoreError;
  // Without a copy nothing had been written, and there is nothing to restore.
  if (restore && FBackupMade) {
    try {
      SqliteBackup::RestoreFrom(FDatabase.Connection(), FBackupInUse);
    } catch (const EVantoroError &error) {
      restoreError = error.Message();
    }
  }
  if (FBackupKept) {
    // The backup stays where the backups are kept, for whoever mends the database by hand too.
    if (!restoreError.isEmpty())
      restoreError += QStringLiteral(". The database as it was before the import is kept in \"%1\"").arg(FBackupInUse);
  } else if (restoreError.isEmpty()) {
    ImportWorkFiles::Remove(FBackupInUse);
  }
  FBackupInUse.clear();
  FBackupMade = false;
  FBackupKept = false;
  if (!commit)
    // Items the failed steps added or changed in memory go.
    FDatabase.Reload();
  if (!restoreError.isEmpty())
    throw EVantoroError(restoreError);
}

bool TShootSqlImporterBase::ResolvesInDatabase(TImportKind kind, const QString &key) const {
  // The all-zero GUID is no reference: an item that comes in with it is given a fresh one.
  if (TextToGuid(key).isNull())
    return false;
  const TProviderBase *provider = nullptr;
  switch (kind) {
  case ikShooter:
    provider = FDatabase.Shooters();
    break;
  case ikForm:
    provider = FDatabase.Forms();
    break;
  case ikRange:
    provider = FDatabase.Ranges();
    break;
  }
  return provider && provider->ByGuid(key);
}

void TShootSqlImporterBase::RepointExistingRecords(TImportKind kind, const QString &importedGuid,
                                                   const QString &databaseGuid) {
  const QString column = RecordKeyColumn(kind);
  const QString table = FDatabase.GetTableName(SqlTables::Records);
  {
    TSqliteStatement any(FDatabase.Connection(), QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") +
                                                     column + QStringLiteral(" = ? LIMIT 1"));
    any.BindText(1, importedGuid);
    if (!any.Step())
      return;
  }
  // Cards already in the database that name the merged item (an earlier import brought them without
  // it) follow it too, in the same transaction; they would show as invalid otherwise.
  BackupBeforeChanges();
  TSqliteStatement update(FDatabase.Connection(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                                      QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"));
  update.BindText(1, databaseGuid);
  update.BindText(2, importedGuid);
  update.Execute();
}

TUnresolvedRecords TShootSqlImporterBase::FindUnresolvedRecords() {
  FDatabase.Initialise();
  TUnresolvedRecords result;
  const std::vector<TImportedRecordRef> refs = ImportedRecordRefs();
  if (refs.empty())
    return result;
  const QHash<QString, std::int64_t> stamps = RecordStamps(FDatabase);
  struct TLookup {
    const char *Word;
    TProviderBase *Imported;
    TProviderBase *Database;
  };
  const TLookup lookups[] = {{"shooter", GetShooters(), FDatabase.Shooters()},
                             {"form", GetForms(), FDatabase.Forms()},
                             {"range", GetRanges(), FDatabase.Ranges()}};
  for (const TImportedRecordRef &ref : refs) {
    // A record that the import leaves alone (the database's is as new or newer) is no concern.
    if (!ref.Guid.isEmpty())
      if (const auto found = stamps.constFind(ref.Guid); found != stamps.constEnd() && ref.UpdateStamp <= *found)
        continue;
    const QString *keys[] = {&ref.Shooter, &ref.Form, &ref.Range};
    QStringList parts;
    bool resolved = true;
    for (int k = 0; k < 3; ++k) {
      const QString &key = *keys[k];
      const QString word = QString::fromLatin1(lookups[k].Word);
      const TProviderItem *item = nullptr;
      if (!TextToGuid(key).isNull()) {
        item = lookups[k].Imported ? lookups[k].Imported->ByGuid(key) : nullptr;
        if (!item && lookups[k].Database)
          item = lookups[k].Database->ByGuid(key);
      }
      if (item) {
        parts.append(word + QLatin1Char(' ') + EntityName(item->Data()));
      } else {
        resolved = false;
        parts.append(key.trimmed().isEmpty() ? word + QStringLiteral(" not given")
                                             : word + QStringLiteral(" unknown (\"%1\")").arg(key));
      }
    }
    if (!resolved)
      result.push_back(TUnresolvedRecord{ref.Guid, ref.Date, parts.join(QStringLiteral(", "))});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const TUnresolvedRecord &a, const TUnresolvedRecord &b) { return a.Date < b.Date; });
  return result;
}

QString TShootSqlImporterBase::UnresolvedRecordsMessage(const TUnresolvedRecords &records, int shown) const {
  if (records.empty())
    return QString();
  const int count = int(records.size());
  QString text = (count == 1 ? QStringLiteral("1 record in \"%1\" names").arg(Filename())
                             : QStringLiteral("%1 records in \"%2\" name").arg(QString::number(count), Filename())) +
                 QStringLiteral(" a shooter, form or range that is in neither the file nor this database:");
  for (int i = 0; i < count && i < shown; ++i)
    text += QStringLiteral("\n  %1  %2")
                .arg(DateTimeToSqlStr(records[std::size_t(i)].Date), records[std::size_t(i)].Description);
  if (count > shown)
    text += QStringLiteral("\n  and %1 more").arg(count - shown);
  return text;
}

TImportSummary TShootSqlImporterBase::ExecuteThreaded(const TImportItemStatesSet &actions, const TTaskMessage &comm,
                                                      const std::function<bool()> &stopRequested) {
  FComm = comm;
  FStopRequested = stopRequested;
  FSummary = TImportSummary();
  SetErrorStr(QString());
  FDatabase.Initialise();

  QString error;
  try {
    // Records that would point nowhere are refused before anything changes, unless left out.
    const TUnresolvedRecords unresolved = FindUnresolvedRecords();
    if (!unresolved.empty() && !FLeaveOutUnresolved)
      error = UnresolvedRecordsMessage(unresolved) +
              QStringLiteral("\nLeave these records out to import the rest, or import a file that holds what they "
                             "refer to.");
    else
      BeginImport();
  } catch (const EVantoroError &e) {
    error = QStringLiteral("The import was not started: %1").arg(e.Message());
  }
  if (!error.isEmpty()) {
    FinishImport();
    FComm = nullptr;
    FStopRequested = nullptr;
    throw EVantoroError(error + QLatin1Char('\n') + NothingImported);
  }
  try {
    const int items = GetRanges()->Count() + GetForms()->Count() + GetShooters()->Count();
    SendTaskMessage(FComm, imtTotal, items + ImportRecordCount());
    bool ok = false;
    SendStatus(QStringLiteral("Importing Shooters"));
    ok = ImportShooters(actions.Shooters);
    if (ok) {
      SendStatus(QStringLiteral("Importing Ranges"));
      ok = ImportRanges(actions.Ranges);
    }
    if (ok) {
      SendStatus(QStringLiteral("Importing Forms"));
      ok = ImportForms(actions.Forms);
    }
    if (ok) {
      SendStatus(QStringLiteral("Importing Records"));
      ImportRecords();
      if (FStopRequested && FStopRequested())
        throw EImportCancelled();
      SendStatus(QStringLiteral("Saving Changes"));
      // The new and changed shooters, forms and ranges, inside the same transaction.
      if (HasChanges(*FDatabase.Shooters()) || HasChanges(*FDatabase.Forms()) || HasChanges(*FDatabase.Ranges()))
        BackupBeforeChanges();
      FDatabase.Commit();
    }
    if (!ok)
      error = ErrorStr().trimmed();
  } catch (const EVantoroError &e) {
    error = e.Message();
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  QString restoreError;
  QString commitError;
  try {
    EndImport(error.isEmpty(), commitError);
  } catch (const EVantoroError &e) {
    restoreError = e.Message();
  }
  if (error.isEmpty())
    error = commitError;
  FinishImport();
  FComm = nullptr;
  FStopRequested = nullptr;
  if (!restoreError.isEmpty())
    throw EVantoroError(QStringLiteral("%1\nThe database could not be restored as it was: %2")
                            .arg(error.isEmpty() ? QStringLiteral("The import failed") : error, restoreError));
  if (!error.isEmpty())
    throw EVantoroError(error + QLatin1Char('\n') + NothingImported);
  SendTaskMessage(comm, imtFinished, 0);
  return FSummary;
}

bool TShootSqlImporterBase::Start(TTaskRunner &runner, TImportItemStatesSet actions,
                                  std::function<void(TImportSummary)> onDone) {
  return runner.StartWithResult<TImportSummary>(
      [this, actions = std::move(actions)](TTaskContext &context) {
        const TDatabaseHandOver handOver(FDatabase.Connection());
        return ExecuteThreaded(actions, context.MessageSender(), [&context] { return context.StopRequested(); });
      },
      std::move(onDone), QStringLiteral("Import"));
}
