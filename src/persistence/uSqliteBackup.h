#pragma once

// Copies of a live database made with the engine's online backup: the engine copies page by page
// under its own locks, so the copy is consistent even while the connection is open (a file copy of
// an open database may catch it half written). Used to keep a restorable copy around a long change
// such as an import.

#include <QString>

class TSqliteConnection;

namespace SqliteBackup {

// Writes the connection's main database into `fileName` (replaced when it exists). Raises
// EDatabaseError naming the file when the copy cannot be made.
void SaveTo(TSqliteConnection &connection, const QString &fileName);

// Replaces the connection's main database by the contents of `fileName`. An open transaction on
// the connection is rolled back first. Raises EDatabaseError when the copy cannot be read back.
void RestoreFrom(TSqliteConnection &connection, const QString &fileName);

} // namespace SqliteBackup
