#include "persistence/uDatabaseBackups.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"
#include "persistence/uSqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace {

const QString FolderName = QStringLiteral("backups");
const QString StampFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
const QString Before = QStringLiteral("before-");
const QString Extension = QStringLiteral(".db");
const QString WorkingSuffix = QStringLiteral(".part");
// A working file this old belongs to a backup that was cut short (a killed program): the copy
// itself takes seconds.
constexpr qint64 AbandonedAfterSeconds = 3600;
constexpr int LongestReason = 40;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The name the backups of the database start with.
QString BaseOf(const QString &databaseFile) {
  const QFileInfo info(databaseFile);
  const QString base = info.completeBaseName();
  return base.isEmpty() ? info.fileName() : base;
}

// "name-2026-12-13-031500-before-import.db", "name-2026-12-13-031500-daily.2.db".
QRegularExpression NamePattern(const QString &databaseFile) {
  return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(BaseOf(databaseFile)) +
                            QStringLiteral("-(\\d{4}-\\d{2}-\\d{2}-\\d{6})-([a-z0-9]+(?:-[a-z0-9]+)*?)"
                                           "(?:\\.(\\d+))?\\.db$"));
}

// What the folder holds of the database's backups, without opening them.
struct TScanned {
  TDatabaseBackup Backup;
  int Sequence = 1;
  QDateTime Modified;
};

// Links are passed over: a backup is a plain file the program made.
QFileInfoList FolderFiles(const QString &folder) {
  return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
}

std::vector<TScanned> Scan(const QString &databaseFile) {
  std::vector<TScanned> found;
  const QRegularExpression pattern = NamePattern(databaseFile);
  for (const QFileInfo &file : FolderFiles(TDatabaseBackups::FolderOf(databaseFile))) {
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch())
      continue;
    const QDateTime when = QDateTime::fromString(match.captured(1), StampFormat);
    if (!when.isValid())
      continue;
    TScanned item;
    item.Backup.FileName = file.absoluteFilePath();
    item.Backup.When = when;
    const QString tag = match.captured(2);
    item.Backup.Reason = tag.startsWith(Before) ? tag.mid(Before.size()) : tag;
    item.Sequence = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
    item.Modified = file.lastModified();
    found.push_back(item);
  }
  // Newest first. Of two made in the same second for the same reason the later one has the higher
  // number; for different reasons the file's own time tells.
  std::sort(found.begin(), found.end(), [](const TScanned &a, const TScanned &b) {
    if (a.Backup.When != b.Backup.When)
      return a.Backup.When > b.Backup.When;
    if (a.Sequence != b.Sequence)
      return a.Sequence > b.Sequence;
    if (a.Modified != b.Modified)
      return a.Modified > b.Modified;
    return a.Backup.FileName > b.Backup.FileName;
  });
  return found;
}

// The records in a copy; -1 when the copy cannot be read.
int RecordsIn(const QString &fileName) {
  try {
    TSqliteConnection copy(fileName, TSqliteConnection::somReadOnly);
    TSqliteStatement count(copy, QStringLiteral("SELECT COUNT(*) FROM ") + SqlTables::Records);
    return count.Step() ? count.ColumnInt(0) : -1;
  } catch (const EVantoroError &) {
    return -1;
  }
}

QString CannotBackUp(const QString &databaseFile, const QString &folder, const QString &reason) {
  return QStringLiteral("Cannot back up the database \"%1\" into the folder \"%2\": %3")
      .arg(databaseFile, folder, reason);
}

void EnsureFolder(const QString &databaseFile, const QString &folder) {
  const QFileInfo info(folder);
  if (info.exists()) {
    if (!info.isDir())
      throw EVantoroError(CannotBackUp(databaseFile, folder,
                                       info.isFile() ? QStringLiteral("it is a file, not a folder")
                                                     : QStringLiteral("it is not a folder")));
    return;
  }
  errno = 0;
  if (!QDir().mkdir(folder)) {
    const int error = errno;
    throw EVantoroError(CannotBackUp(databaseFile, folder,
                                     error ? SystemReason(error) : QStringLiteral("the folder cannot be created")));
  }
}

// A new, empty file in the folder for the copy to go into. It is made here rather than by the
// engine so that nothing already there (a file, a link, a device) is ever written over.
QString NewWorkingFile(const QString &databaseFile, const QString &folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = QStringLiteral("%1/.%2-%3%4")
                             .arg(folder, BaseOf(databaseFile))
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                             .arg(WorkingSuffix);
    QFile file(name);
    errno = 0;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      file.close();
      return name;
    }
    const int error = errno;
    if (error != EEXIST)
      throw EVantoroError(CannotBackUp(databaseFile, folder, error ? SystemReason(error) : file.errorString()));
  }
  throw EVantoroError(CannotBackUp(databaseFile, folder, QStringLiteral("no new file name could be found")));
}

void RemoveWorkingFile(const QString &name) {
  QFile::remove(name);
  QFile::remove(name + QStringLiteral("-journal"));
}

// Gives the finished copy its name; a name that is taken is never replaced (the rename refuses it),
// the next number is tried instead.
QString PublishCopy(const QString &databaseFile, const QString &folder, const QString &working, const QDateTime &when,
                    const QString &reason) {
  const QString first = TDatabaseBackups::FileNameFor(databaseFile, when, reason);
  for (int sequence = 1; sequence < 1000; ++sequence) {
    QString name = first;
    if (sequence > 1)
      name.insert(name.size() - Extension.size(), QStringLiteral(".%1").arg(sequence));
    const QString target = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
      continue;
    QFile file(working);
    if (file.rename(target))
      return target;
    if (!QFileInfo::exists(target))
      throw EVantoroError(CannotBackUp(databaseFile, folder, file.errorString()));
  }
  throw EVantoroError(CannotBackUp(databaseFile, folder, QStringLiteral("no new file name could be found")));
}

QString MakeCopy(TShootSqlDatabase &database, const QString &reason) {
  TSqliteConnection &connection = database.Connection();
  const QString databaseFile = database.FileName();
  const QString folder = TDatabaseBackups::FolderOf(databaseFile);
  if (!connection.IsOpen())
    throw EVantoroError(CannotBackUp(databaseFile, folder, QStringLiteral("the database is closed")));
  // A copy taken inside a change would hold half of it.
  if (sqlite3_txn_state(connection.Handle(), "main") == SQLITE_TXN_WRITE)
    throw EVantoroError(CannotBackUp(databaseFile, folder, QStringLiteral("a change is being written")));
  EnsureFolder(databaseFile, folder);
  QDateTime when = TClock::NowQt();
  when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
  const QString working = NewWorkingFile(databaseFile, folder);
  try {
    SqliteBackup::SaveTo(connection, working);
    return PublishCopy(databaseFile, folder, working, when, reason);
  } catch (const EDatabaseError &error) {
    RemoveWorkingFile(working);
    throw EVantoroError(CannotBackUp(databaseFile, folder, DatabaseProblemInWords(error.ExtendedResultCode())));
  } catch (...) {
    RemoveWorkingFile(working);
    throw;
  }
}

// The database's requirements on a file that is to become its contents.
void CheckRestorable(const TShootSqlDatabase &database, const QString &backupFile) {
  const QFileInfo info(backupFile);
  const auto refuse = [&backupFile](const QString &why) {
    throw EVantoroError(QStringLiteral("Cannot restore from \"%1\": %2").arg(backupFile, why));
  };
  // The kind of the file is known before a byte of it is read: a pipe or a device would never end.
  if (!info.exists())
    refuse(QStringLiteral("the file does not exist"));
  if (!info.isFile())
    refuse(QStringLiteral("it is not a file"));
  if (info.size() == 0)
    refuse(QStringLiteral("the file is empty"));
  const QFileInfo current(database.FileName());
  if (current.exists() && info.canonicalFilePath() == current.canonicalFilePath())
    refuse(QStringLiteral("it is the database itself"));
  try {
    TSqliteConnection copy(backupFile, TSqliteConnection::somReadOnly);
    for (const QString &table :
         {SqlTables::Forms, SqlTables::Ranges, SqlTables::RangesRings, SqlTables::Records, SqlTables::RecordsShots,
          SqlTables::RecordsTags, SqlTables::Shooters, SqlTables::Tags}) {
      TSqliteStatement exists(copy, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                                   "lower(name) = lower(?)"));
      exists.BindText(1, table);
      if (!exists.Step())
        refuse(QStringLiteral("it is not a database of this program (it has no table %1)").arg(table));
    }
    // The program's databases have none; one would run hidden statements on every later change.
    TSqliteStatement triggers(copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    if (triggers.Step())
      refuse(QStringLiteral("it holds triggers (\"%1\"), which no database of this program has")
                 .arg(triggers.ColumnText(0)));
    bool sound = false;
    try {
      TSqliteStatement check(copy, QStringLiteral("PRAGMA quick_check"));
      sound = check.Step() && check.ColumnText(0) == QStringLiteral("ok");
    } catch (const EDatabaseError &) {
      // The engine gives up on a file cut short or scrambled: damaged, as far as a restore goes.
    }
    if (!sound)
      refuse(QStringLiteral("the file is damaged"));
  } catch (const EDatabaseError &error) {
    if (error.ResultCode() == SQLITE_CORRUPT)
      refuse(QStringLiteral("the file is damaged"));
    refuse(
        QStringLiteral("it cannot be read as a database (%1)").arg(DatabaseProblemInWords(error.ExtendedResultCode())));
  }
}

} // namespace

QString TDatabaseBackups::FolderOf(const QString &databaseFile) {
  return QFileInfo(databaseFile).absolutePath() + QLatin1Char('/') + FolderName;
}

QString TDatabaseBackups::SafeReason(const QString &reason) {
  QString safe;
  for (const QChar c : reason.trimmed().toLower()) {
    const bool plain =
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    if (plain)
      safe += c;
    else if (!safe.isEmpty() && !safe.endsWith(QLatin1Char('-')))
      safe += QLatin1Char('-');
  }
  safe.truncate(LongestReason);
  while (safe.endsWith(QLatin1Char('-')))
    safe.chop(1);
  return safe.isEmpty() ? BackupReasons::Manual : safe;
}

QString TDatabaseBackups::FileNameFor(const QString &databaseFile, const QDateTime &when, const QString &reason) {
  const QString safe = SafeReason(reason);
  // A copy made for its own sake says so; one made for a command says which command came after it.
  const QString tag = safe == BackupReasons::Daily || safe == BackupReasons::Manual ? safe : Before + safe;
  return BaseOf(databaseFile) + QLatin1Char('-') + when.toString(StampFormat) + QLatin1Char('-') + tag + Extension;
}

QString TDatabaseBackups::Make(TShootSqlDatabase &database, const QString &reason) {
  const QString made = MakeCopy(database, reason);
  Prune(database.FileName(), {made});
  return made;
}

QString TDatabaseBackups::MakeDailyIfDue(TShootSqlDatabase &database) {
  const QDate today = TClock::NowQt().date();
  for (const TScanned &item : Scan(database.FileName()))
    if (item.Backup.Reason == BackupReasons::Daily && item.Backup.When.date() == today)
      return {};
  return Make(database, BackupReasons::Daily);
}

std::vector<TDatabaseBackup> TDatabaseBackups::List(const QString &databaseFile) {
  std::vector<TDatabaseBackup> list;
  for (TScanned &item : Scan(databaseFile)) {
    item.Backup.Records = RecordsIn(item.Backup.FileName);
    list.push_back(item.Backup);
  }
  return list;
}

QString TDatabaseBackups::Restore(TShootSqlDatabase &database, const QString &backupFile) {
  CheckRestorable(database, backupFile);
  TSqliteConnection &connection = database.Connection();
  if (connection.InTransaction())
    throw EVantoroError(
        QStringLiteral("Cannot restore from \"%1\": a change is being written to the database").arg(backupFile));
  const QString before = MakeCopy(database, BackupReasons::Restore);
  try {
    SqliteBackup::RestoreFrom(connection, backupFile);
  } catch (const EVantoroError &error) {
    database.Reload();
    throw EVantoroError(QStringLiteral("The database was not restored from \"%1\": %2\nThe database as it was before "
                                       "is kept in \"%3\".")
                            .arg(backupFile, error.Message(), before));
  }
  // A daily copy is made before the start-up upgrade, so it may be of an older structure.
  try {
    database.StructureCheck();
  } catch (...) {
    database.Reload();
    throw;
  }
  database.Reload();
  Prune(database.FileName(), {before, QFileInfo(backupFile).absoluteFilePath()});
  return before;
}

std::vector<bool> TDatabaseBackups::Retained(const std::vector<QDateTime> &newestFirst, const QDateTime &now) {
  std::vector<bool> kept(newestFirst.size(), false);
  const auto monthOf = [](const QDate &date) { return date.year() * 12 + date.month() - 1; };
  const int thisMonth = monthOf(now.date());
  std::set<int> monthsKept;
  for (std::size_t i = 0; i < newestFirst.size(); ++i) {
    if (i < std::size_t(KeepLast)) {
      kept[i] = true;
    }
    const int month = monthOf(newestFirst[i].date());
    if (month <= thisMonth && month > thisMonth - KeepMonths && monthsKept.insert(month).second)
      kept[i] = true;
  }
  return kept;
}

QStringList TDatabaseBackups::Prune(const QString &databaseFile, const QStringList &keep) {
  QStringList removed;
  const std::vector<TScanned> found = Scan(databaseFile);
  std::vector<QDateTime> times;
  for (const TScanned &item : found)
    times.push_back(item.Backup.When);
  const std::vector<bool> kept = Retained(times, TClock::NowQt());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const QString &file = found[i].Backup.FileName;
    if (kept[i] || keep.contains(file))
      continue;
    if (QFile::remove(file))
      removed.append(file);
  }
  // Working files of copies that never finished.
  const QRegularExpression working(QStringLiteral("^\\.") + QRegularExpression::escape(BaseOf(databaseFile)) +
                                   QStringLiteral("-[0-9a-f]{8}\\.part(-journal)?$"));
  const QDateTime now = QDateTime::currentDateTime();
  for (const QFileInfo &file : FolderFiles(FolderOf(databaseFile)))
    if (working.match(file.fileName()).hasMatch() && file.lastModified().secsTo(now) >= AbandonedAfterSeconds &&
        QFile::remove(file.absoluteFilePath()))
      removed.append(file.absoluteFilePath());
  return removed;
}
