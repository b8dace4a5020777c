/*
 * Runs the database window's catalogue and record edits against a TShootSqlDatabase. Most edits
 * first make sure the loaded collections exist through CatalogueCollection, then work inside one
 * TSqliteTransaction. Changes go into the forms, shooters and ranges collections in memory, or
 * straight into the records table with SQL, and are then written with TShootSqlDatabase::Commit or
 * CommitRecordset before the transaction commits. When such an edit fails, it either removes its
 * own new items (CloneItem) or reloads the collections from the database (ResyncCollections) and
 * then rethrows.
 */
#include "persistence/uSqlDatabaseEdits.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <algorithm>
#include <vector>

namespace {

// Looks the GUID up in the loaded collection of the kind. An item that is missing, or is only
// marked deleted and not yet committed, counts as absent and raises an error with the GUID text.
// Callers use it to check input before any transaction opens.
TProviderItem &ExistingItem(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &guid) {
  TProviderItem *item = CatalogueCollection(database, kind).ByGuid(guid);
  if (!item || item->Deleted())
    throw EVantoroError(QStringLiteral("The item %1 does not exist.").arg(GuidToText(guid)));
  return *item;
}

// The records of an item.
std::unique_ptr<TProviderDetailsSql> RecordsOf(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &guid) {
  // Loads every stored record whose key column for the kind equals the item's GUID text, for
  // example formGuid for ckForm, as a fresh recordset.
  return database.DetailsInterface().GetRecordset(TSqlWhere::Equals(CatalogueKeyColumn(kind), GuidToText(guid)));
}

// Brings the loaded collections back in line with the database after a rolled-back edit that may
// have changed them in memory.
void ResyncCollections(TShootSqlDatabase &database) noexcept {
  // Reinitialise drops and reloads all three collections, so any items the failed edit added,
  // deleted or changed in memory are replaced by what the database holds.
  try {
    database.Reinitialise();
  } catch (...) {
    // The edit's own error is the one to report.
  }
}

// Casts the shared record base to the concrete type the kind names. The caller must pass an item
// that really belongs to that kind. ckShooter leaves the switch and is handled after it.
QString ItemName(const TRifleRecordBase &item, TCatalogueKind kind) {
  switch (kind) {
  case ckForm:
    return static_cast<const TShootForm &>(item).Name();
  case ckRange:
    return static_cast<const TRange &>(item).Name();
  case ckShooter:
    break;
  }
  return static_cast<const TShooter &>(item).Name();
}

// The same kind-to-type rule as ItemName, for writing the name.
void SetItemName(TRifleRecordBase &item, TCatalogueKind kind, const QString &name) {
  switch (kind) {
  case ckForm:
    static_cast<TShootForm &>(item).SetName(name);
    return;
  case ckRange:
    static_cast<TRange &>(item).SetName(name);
    return;
  case ckShooter:
    static_cast<TShooter &>(item).SetName(name);
    return;
  }
}

} // namespace

// ckShooter breaks out of the switch so that every path returns a value; the three results are the
// records table's key columns.
QString CatalogueKeyColumn(TCatalogueKind kind) {
  switch (kind) {
  case ckForm:
    return QStringLiteral("formGuid");
  case ckRange:
    return QStringLiteral("rangeGuid");
  case ckShooter:
    break;
  }
  return QStringLiteral("shooterGuid");
}

// Initialise runs first and returns at once when the collections are already loaded. That is why
// the dereferenced pointers are never the empty ones the facade holds before loading.
TProviderBase &CatalogueCollection(TShootSqlDatabase &database, TCatalogueKind kind) {
  database.Initialise();
  switch (kind) {
  case ckForm:
    return *database.Forms();
  case ckRange:
    return *database.Ranges();
  case ckShooter:
    break;
  }
  return *database.Shooters();
}

// The keys' name setters hold GUID texts in this layer, the same texts the records table stores in
// shooterGuid, rangeGuid and formGuid.
void SetRecordKey(TShootDetails &details, TCatalogueKind kind, const QString &guidText) {
  switch (kind) {
  case ckForm:
    details.Keys().SetFormName(guidText);
    break;
  case ckRange:
    details.Keys().SetRangeName(guidText);
    break;
  case ckShooter:
    details.Keys().SetShooterName(guidText);
    break;
  }
}

// The quantity is checked first, so an invalid count raises before anything is loaded or added.
QUuid CloneItem(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &source, int quantity,
                bool includeRecords) {
  if (quantity < 1)
    throw EVantoroError(QStringLiteral("At least one copy must be made."));
  TProviderBase &collection = CatalogueCollection(database, kind);
  // A reference into the collection. Adding the clones to the same collection could move items in
  // memory, and the code relies on ByGuid items staying in place.
  const TProviderItem &original = ExistingItem(database, kind, source);

  std::vector<TProviderItem *> clones;
  QUuid last;
  try {
    TSqliteTransaction transaction(database.Connection());
    std::unique_ptr<TProviderDetailsSql> records;
    int recordCount = 0;
    if (includeRecords) {
      records = RecordsOf(database, kind, source);
      // The record count is taken once, before any copies are added. The inner loop then copies
      // only the original records and never the copies it appends to the same recordset.
      recordCount = records->Count();
    }
    for (int i = 1; i <= quantity; ++i) {
      TProviderItem *clone = collection.AddNew();
      clones.push_back(clone);
      clone->Data()->AssignContents(*original.Data());
      // Single copy: " (Copy)". With quantity 3: " (Copy 1)", " (Copy 2)", " (Copy 3)".
      const QString suffix = quantity == 1 ? QStringLiteral(" (Copy)") : QStringLiteral(" (Copy %1)").arg(i);
      SetItemName(*clone->Data(), kind, ItemName(*original.Data(), kind) + suffix);
      // Each AddNew item already has its own GUID here, and AssignContents evidently does not
      // replace it, because the new GUID is what the copied records are pointed at.
      last = clone->Data()->Guid();
      const QString cloneKey = GuidToText(last);
      for (int r = 0; r < recordCount; ++r) {
        TShootDetails *copy = records->AddNew()->Data();
        copy->AssignContents(*records->Data(r));
        SetRecordKey(*copy, kind, cloneKey);
      }
    }
    // The catalogue items are written before the records that refer to them. Both writes happen
    // inside the outer transaction, so a later failure undoes both.
    database.Commit();
    if (records)
      database.DetailsInterface().CommitRecordset(*records);
    transaction.Commit();
  } catch (...) {
    // The copies were never stored: take them out of the collection again (record windows may hold
    // the collection's other items, so it is not reloaded).
    std::sort(clones.begin(), clones.end(),
              [](const TProviderItem *a, const TProviderItem *b) { return a->Index() > b->Index(); });
    // The clones are visited from the highest index down, so removing one does not shift any clone
    // still to be removed. A clone is removed only if it is still the item at its recorded index.
    for (TProviderItem *clone : clones)
      if (clone->Index() >= 0 && clone->Index() < collection.Count() && collection.ItemAt(clone->Index()) == clone)
        collection.Remove(clone->Index());
    throw;
  }
  return last;
}

// Merging a shooter into itself does nothing, which keeps it from deleting the only shooter
// involved.
void MergeShooters(TShootSqlDatabase &database, const QUuid &from, const QUuid &into) {
  if (from == into)
    return;
  TProviderBase &shooters = CatalogueCollection(database, ckShooter);
  // Only checks that the target exists; the result is not needed.
  ExistingItem(database, ckShooter, into);
  // The index is read before the transaction starts; the only later change to the collection is
  // the deletion at that index.
  const int index = ExistingItem(database, ckShooter, from).Index();
  try {
    TSqliteTransaction transaction(database.Connection());
    TSqliteStatement update(database.Connection(), QStringLiteral("UPDATE ") +
                                                       database.GetTableName(SqlTables::Records) +
                                                       QStringLiteral(" SET shooterGuid = ? WHERE shooterGuid = ?"));
    update.BindText(1, GuidToText(into));
    update.BindText(2, GuidToText(from));
    // All of the source shooter's records now point at the target, in the same transaction as the
    // deletion below.
    update.Execute();
    // The shooter has no records left, so the cascade of the deletion finds none.
    shooters.Delete(index);
    database.Commit();
    transaction.Commit();
  } catch (...) {
    ResyncCollections(database);
    throw;
  }
}

void DeleteCatalogueItem(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &guid) {
  TProviderBase &collection = CatalogueCollection(database, kind);
  // The collection marks the item deleted. The facade's deletion handler then marks the item's
  // records for deletion and writes them, and the Commit below writes the item's own row.
  const int index = ExistingItem(database, kind, guid).Index();
  try {
    TSqliteTransaction transaction(database.Connection());
    // Deleting the item deletes its records (the facade listens for it).
    collection.Delete(index);
    database.Commit();
    transaction.Commit();
  } catch (...) {
    ResyncCollections(database);
    throw;
  }
}

void HideRange(TShootSqlDatabase &database, const QUuid &guid) {
  TProviderItem &item = ExistingItem(database, ckRange, guid);
  try {
    TSqliteTransaction transaction(database.Connection());
    // The hidden flag is set on the data, and Edit marks the item so that the next Commit writes
    // it as an update.
    static_cast<TRange *>(item.Data())->SetIsHidden(true);
    item.Edit();
    database.Commit();
    transaction.Commit();
  } catch (...) {
    ResyncCollections(database);
    throw;
  }
}

void DeleteRecords(TShootSqlDatabase &database, const QStringList &recordGuids) {
  // An empty list returns before a transaction or tag batch is opened.
  if (recordGuids.isEmpty())
    return;
  TSqliteTransaction transaction(database.Connection());
  TSqlTagsInterface &tags = database.TagsInterface();
  std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().NewRecordset();
  // Records whether EndUpdate(true) was reached. If EndUpdate(true) itself throws,
  // EndUpdate(false) is not called a second time.
  bool committed = false;
  tags.BeginUpdate();
  try {
    for (const QString &guid : recordGuids) {
      std::unique_ptr<TProviderDetailsSql> found =
          database.DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), guid));
      for (int i = 0; i < found->Count(); ++i) {
        // The record's tags go in the same tag batch, which is finished only after every record
        // has been committed.
        tags.DeleteRecordTags(guid);
        found->Delete(i);
      }
      database.DetailsInterface().CommitRecordset(*found);
    }
    committed = true;
    tags.EndUpdate(true);
  } catch (...) {
    if (!committed)
      tags.EndUpdate(false);
    throw;
  }
  // Committed only when the loop and EndUpdate succeed; an exception leaves the function before
  // this line.
  transaction.Commit();
}

int MoveRecords(TShootSqlDatabase &database, const QStringList &recordGuids, TCatalogueKind kind, const QUuid &target) {
  // One prepared UPDATE is reused for every GUID. Reset clears the previous run before new values
  // are bound.
  TSqliteTransaction transaction(database.Connection());
  TSqliteStatement update(database.Connection(), QStringLiteral("UPDATE ") + database.GetTableName(SqlTables::Records) +
                                                     QStringLiteral(" SET ") + CatalogueKeyColumn(kind) +
                                                     QStringLiteral(" = ? WHERE guid = ?"));
  int moved = 0;
  for (const QString &guid : recordGuids) {
    update.Reset();
    update.BindText(1, GuidToText(target));
    update.BindText(2, guid);
    update.Execute();
    // Changes is the number of rows the last UPDATE touched, 0 for an unknown GUID and 1 for a
    // stored one. Example: three GUIDs of which one is not stored gives 2.
    moved += database.Connection().Changes();
  }
  transaction.Commit();
  return moved;
}

bool RecordExists(TShootSqlDatabase &database, const QString &recordGuid) {
  TSqliteStatement query(database.Connection(), QStringLiteral("SELECT COUNT(*) FROM ") +
                                                    database.GetTableName(SqlTables::Records) +
                                                    QStringLiteral(" WHERE guid = ?"));
  query.BindText(1, recordGuid);
  // COUNT(*) always yields one row; the Step check only guards against a statement that yields
  // none.
  return query.Step() && query.ColumnInt(0) > 0;
}
