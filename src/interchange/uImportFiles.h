#pragma once

// The files around an import: the user's file looked at before a byte of it is read, the copy of a
// source database made through the engine, and the working files an import keeps beside the
// database (the source's working copy, the restore copy) under names that the next import
// recognises and removes once the process that made them has gone.

#include <QString>

// Why the file cannot be imported, judged by its kind alone: missing, a folder, a named pipe, a
// device, a socket (also behind a link) or empty; empty text when it is a regular file. Nothing is
// opened, so a pipe nobody writes to or an endless device never holds the caller up.
QString ImportFileProblem(const QString &fileName);

// Copies the database file `source` into `target` (replaced) with the engine's online backup, so
// that committed changes still held in the source's write-ahead log come along; the source is only
// read. The source is checked first: a damaged file, or one that is no database, raises
// EVantoroError naming the source and what is wrong with it.
void CopySourceDatabase(const QString &source, const QString &target);

namespace ImportWorkFiles {

// A new name beside the database for a working file of this process: hidden, made of the
// database's name, the process id, `purpose` and a random part. The file is not created.
QString NewName(const QString &databaseFile, const QString &purpose);

// Removes the working files beside the database (and the engine's journals of them) that processes
// no longer running left behind, such as an import that was killed. Files of running processes,
// this one included, are left alone. Returns how many files were removed.
int RemoveLeftovers(const QString &databaseFile);

// Removes a working file with the journal the engine may have left beside it.
void Remove(const QString &fileName);

} // namespace ImportWorkFiles
