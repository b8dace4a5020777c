#pragma once

// Records on the clipboard: the interchange document of a set of records, and pasting such a
// document into the database. A copy carries no GUIDs, so pasting it creates new records every
// time; a cut keeps them, so pasting it moves the records to the item pasted on. A paste happens
// in one transaction: all of it, or nothing.

#include "persistence/uSqlDatabaseEdits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class TProviderDetailsSql;
class TShootSqlDatabase;

// The program's own clipboard format.
inline const QString RecordClipboardFormat = QStringLiteral("Vantoro Cylindra Data");

// The interchange document (UTF-8) of the records, without record statistics; `asCopy` writes every
// GUID empty.
QByteArray RecordClipboardDocument(TShootSqlDatabase &database, TProviderDetailsSql &records, bool asCopy);

// The item pasted on: its records' key of that kind is pointed at it.
struct TPasteTarget {
  TCatalogueKind Kind = ckShooter;
  QUuid Guid;
};

struct TPasteResult {
  // GUID texts of the records pasted or moved, in document order.
  QStringList Records;
  // How many of them were cut records (the clipboard is emptied after pasting a cut).
  int CutRecords = 0;
};

// Pastes the document. Copies become new records (with their attributes) under the target; cut
// records already stored are moved to the target (or left where they are without one); cut records
// that this database does not hold (cut in another copy of the program) are added with their own
// GUIDs. Shooters, forms and ranges the records use that this database lacks are added from the
// document. Raises EVantoroError when the document cannot be read, a record names a shooter, form or
// range found in neither, or the database fails; nothing is then changed.
TPasteResult PasteRecords(TShootSqlDatabase &database, const QByteArray &document,
                          const std::optional<TPasteTarget> &target);
