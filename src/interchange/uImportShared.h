#pragma once

// What the import dialog and the command-line import share beside the engine: recognising the kind
// of a file, making the importer for it, and the words that explain a clash.

#include "interchange/uSqlImporter.h"

#include <QString>

#include <memory>

class TShootSqlDatabase;

enum TImportFileType : int { iftUnknown, iftDatabase, iftXML };

// Looks at the first 15 bytes: a byte-order mark (UTF-8, UTF-16 little or big endian) is honoured,
// other bytes are read as Latin-1; "SQLite forma" makes a database file, "<vantoro" or "<?xml versio"
// an XML file (the shorter of text and signature being a prefix of the longer). An empty or
// unreadable file is of no known type, and so is anything but a regular file (a folder, a named
// pipe, a device, also behind a link), which is not opened at all.
TImportFileType GetImportFileType(const QString &fileName);

// A database importer for a database file, an XML importer for an XML file, null otherwise. The
// importer is given the file name. A file that cannot be imported by its kind (missing, a folder, a
// pipe, a device, empty: ImportFileProblem) raises EVantoroError saying so.
std::unique_ptr<TShootSqlImporterBase> CreateImporter(TShootSqlDatabase &database, const QString &fileName);

// The explanation of a clash: `kind` is "form", "range" or "shooter"; the name shown is the
// imported name, or "imported/existing" when the existing name differs (trimmed, any letter case).
QString GetConflictStatusString(TImportItemStatus status, const QString &kind, const QString &existingName,
                                const QString &importedName);
