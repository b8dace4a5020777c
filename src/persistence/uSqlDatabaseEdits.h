#pragma once

// The edits the database window makes on the catalogue (forms, ranges, shooters) and on records
// beyond what the editors do: cloning an item with or without its records, merging one shooter into
// another, deleting or hiding an item, deleting records and moving records to another item. Each
// runs in one transaction: it happens whole or not at all, and a failure raises EVantoroError.
//
// After a failure the loaded collections are brought back in line with the database, so the caller
// rebuilds whatever it shows of them.

#include <QString>
#include <QStringList>
#include <QUuid>

class TProviderBase;
class TShootDetails;
class TShootSqlDatabase;

// The three kinds of catalogue item a record refers to.
enum TCatalogueKind : int { ckForm, ckRange, ckShooter };

// The records table's column that refers to an item of the kind: "formGuid", "rangeGuid" or
// "shooterGuid".
QString CatalogueKeyColumn(TCatalogueKind kind);
// The database's loaded collection of the kind.
TProviderBase &CatalogueCollection(TShootSqlDatabase &database, TCatalogueKind kind);
// Points the record's key of the kind at the item.
void SetRecordKey(TShootDetails &details, TCatalogueKind kind, const QString &guidText);

// Adds `quantity` copies of the item (new GUIDs), named after it with " (Copy)" for a single copy
// or " (Copy 1)", " (Copy 2)"... for several; with `includeRecords`, each copy gets a copy of every
// record of the item (new GUIDs, without attributes). Commits the collections. Returns the GUID of
// the last copy. Raises EVantoroError for an unknown item or a quantity below 1.
QUuid CloneItem(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &source, int quantity,
                bool includeRecords);

// Moves every record of shooter `from` to shooter `into` and deletes `from`.
void MergeShooters(TShootSqlDatabase &database, const QUuid &from, const QUuid &into);

// Deletes the item and all of its records and commits the collections.
void DeleteCatalogueItem(TShootSqlDatabase &database, TCatalogueKind kind, const QUuid &guid);
// Hides the range (a built-in range is never deleted, so it can be shown again) and commits; its
// records stay.
void HideRange(TShootSqlDatabase &database, const QUuid &guid);

// Deletes the records with their shots and attributes. GUID texts of records that do not exist are
// passed over.
void DeleteRecords(TShootSqlDatabase &database, const QStringList &recordGuids);

// Points the records at the item of the kind; returns how many records exist and were moved.
int MoveRecords(TShootSqlDatabase &database, const QStringList &recordGuids, TCatalogueKind kind, const QUuid &target);
// Whether a record with this GUID text is stored.
bool RecordExists(TShootSqlDatabase &database, const QString &recordGuid);
