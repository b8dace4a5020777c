/*
 * Checks the user's file by its kind before anything reads it, copies a source database through
 * the engine's backup after a read-only integrity check, and names, finds and removes the hidden
 * working files an import keeps beside the database. NewName writes the process id right after a
 * shared prefix and RemoveLeftovers reads it back from there, so both depend on the layout prefix,
 * pid, '-', purpose, '-', random part. Remove also clears the journals the engine may leave beside
 * a working file.
 */
#include "interchange/uImportFiles.h"

#include "foundation/uErrors.h"
#include "persistence/uSqlite.h"
#include "persistence/uSqliteBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#endif

#include <limits>
#include <memory>

namespace {

// What a file that is not a regular one is, for the message that refuses it.
QString KindOfSpecialFile(const QString &fileName) {
#ifdef Q_OS_UNIX
  // stat follows links, so a link to a pipe is named a pipe; when stat fails or the mode is none
  // of these, the text naming all three kinds is returned.
  struct stat status {};
  if (::stat(QFile::encodeName(fileName).constData(), &status) == 0) {
    if (S_ISFIFO(status.st_mode))
      return QStringLiteral("a named pipe");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
      return QStringLiteral("a device");
    if (S_ISSOCK(status.st_mode))
      return QStringLiteral("a socket");
  }
#else
  Q_UNUSED(fileName)
#endif
  return QStringLiteral("a device, a named pipe or a socket");
}

bool ProcessRunning(qint64 pid) {
#ifdef Q_OS_UNIX
  // A value of zero or below would make kill address a process group or every process rather than
  // one process, and a value beyond pid_t would be cut short by the cast.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
    return false;
  // Signal 0 only asks whether the process is there; EPERM means it is, but not ours.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
  // Without a way to ask, every process counts as running: its files are left alone.
  Q_UNUSED(pid)
  return true;
#endif
}

// The part of a working file's name that comes before the process id.
QString WorkFilePrefix(const QString &databaseFile) {
  // For "/data/shoot.db" the prefix is ".shoot.db.vt-": the leading dot hides the files on Unix.
  return QLatin1Char('.') + QFileInfo(databaseFile).fileName() + QStringLiteral(".vt-");
}

} // namespace

QString ImportFileProblem(const QString &fileName) {
  const QFileInfo info(fileName);
  // exists() follows links, so a link to nothing reports missing while isSymLink() stays true,
  // which is what tells the two messages apart.
  if (!info.exists())
    return info.isSymLink() ? QStringLiteral("The file \"%1\" is a link to a file that does not exist").arg(fileName)
                            : QStringLiteral("The file \"%1\" does not exist").arg(fileName);
  if (info.isDir())
    return QStringLiteral("\"%1\" is a folder, not a file: choose the file to import").arg(fileName);
  // Past the folder test, anything that is not a regular file is a pipe, a device or a socket.
  if (!info.isFile())
    return QStringLiteral("\"%1\" is %2, not a file, and cannot be imported")
        .arg(fileName, KindOfSpecialFile(fileName));
  // The size is looked at only for regular files.
  if (info.size() == 0)
    return QStringLiteral("The file \"%1\" is empty").arg(fileName);
  return QString();
}

void CopySourceDatabase(const QString &source, const QString &target) {
  const auto refuse = [&source](const QString &why) {
    return EVantoroError(QStringLiteral("The file \"%1\" cannot be imported: %2").arg(source, why));
  };
  // Read only: the engine neither changes the file nor checkpoints its log. Errors met here are the
  // source's, whatever the engine's message names.
  std::unique_ptr<TSqliteConnection> connection;
  // Any engine error while opening or checking belongs to the source, so it is worded as the
  // source's problem.
  try {
    connection = std::make_unique<TSqliteConnection>(source, TSqliteConnection::somReadOnly);
    TSqliteStatement check(*connection, QStringLiteral("PRAGMA quick_check(1)"));
    // quick_check(1) gives a single row: "ok", or the first damage found, which goes into the
    // message; a step that yields no row lets the file pass.
    if (check.Step() && check.ColumnText(0) != QLatin1String("ok"))
      throw refuse(QStringLiteral("it is damaged (%1)").arg(check.ColumnText(0)));
  } catch (const EDatabaseError &error) {
    throw refuse(DatabaseProblemInWords(error.ExtendedResultCode()));
  }
  try {
    // The old target is removed first so the backup writes a fresh file; on failure the half-made
    // copy and its journals are cleared.
    QFile::remove(target);
    SqliteBackup::SaveTo(*connection, target);
  } catch (const EDatabaseError &error) {
    ImportWorkFiles::Remove(target);
    throw EVantoroError(
        QStringLiteral("A working copy of \"%1\" cannot be made in the folder \"%2\": %3")
            .arg(source, QFileInfo(target).absolutePath(), DatabaseProblemInWords(error.ExtendedResultCode())));
  }
}

namespace ImportWorkFiles {

QString NewName(const QString &databaseFile, const QString &purpose) {
  const QFileInfo database(databaseFile);
  // Twelve characters of a random UUID keep two working files with the same purpose apart within
  // one process.
  const QString random = QUuid::createUuid().toString(QUuid::Id128).left(12);
  return database.absoluteDir().filePath(WorkFilePrefix(databaseFile) +
                                         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                                         purpose + QLatin1Char('-') + random + QStringLiteral(".tmp"));
}

int RemoveLeftovers(const QString &databaseFile) {
  const QString prefix = WorkFilePrefix(databaseFile);
  const qint64 own = QCoreApplication::applicationPid();
  const QDir folder = QFileInfo(databaseFile).absoluteDir();
  int removed = 0;
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
    if (!name.startsWith(prefix))
      continue;
    // The pid runs up to the first '-' after the prefix, or to the end when there is none:
    // ".shoot.db.vt-4321-restore-ab12.tmp" gives 4321.
    const qsizetype end = name.indexOf(QLatin1Char('-'), prefix.size());
    bool ok = false;
    const qint64 pid = name.mid(prefix.size(), end < 0 ? -1 : end - prefix.size()).toLongLong(&ok);
    // Names whose pid part is no number are skipped, as are those of this process and of processes
    // still running.
    if (!ok || pid == own || ProcessRunning(pid))
      continue;
    // The engine's journals start with the same prefix and carry the same pid, so they are removed
    // here too; only successful removals are counted.
    if (QFile::remove(folder.filePath(name)))
      ++removed;
  }
  return removed;
}

void Remove(const QString &fileName) {
  // An empty name would otherwise turn into the bare names "-journal", "-wal" and "-shm" in the
  // current folder.
  if (fileName.isEmpty())
    return;
  QFile::remove(fileName);
  QFile::remove(fileName + QStringLiteral("-journal"));
  QFile::remove(fileName + QStringLiteral("-wal"));
  QFile::remove(fileName + QStringLiteral("-shm"));
}

} // namespace ImportWorkFiles
