#pragma once

// Automatic backups of the database: copies made with the engine's online backup into the folder
// "backups" beside the database file, before a command that changes many records at once and once a
// day at start-up, and the restore of such a copy into the open database.
//
// A copy is named after the database, the local time it was made and why, for example
// "Vantoro-2026-12-13-031500-before-import.db" or "Vantoro-2026-12-14-080000-daily.db"; a second
// copy within the same second gets ".2", ".3"... before ".db". Copies are never overwritten. After
// each copy the folder is pruned: the last 10 copies are kept, and the newest of each of the last
// 12 calendar months.
//
// Core code calls these before it changes anything, for example
//   TDatabaseBackups::Make(database, BackupReasons::Import);
// and lets an EVantoroError end the command: a backup that cannot be made means no change.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class TShootSqlDatabase;

// Why a backup was made; the word is part of the file's name.
namespace BackupReasons {
inline const QString Daily = QStringLiteral("daily");
inline const QString Manual = QStringLiteral("manual");
inline const QString Import = QStringLiteral("import");
inline const QString Conversion = QStringLiteral("conversion");
inline const QString Merge = QStringLiteral("merge");
inline const QString Delete = QStringLiteral("delete");
inline const QString Paste = QStringLiteral("paste");
inline const QString Clone = QStringLiteral("clone");
inline const QString Restore = QStringLiteral("restore");
} // namespace BackupReasons

// One backup file as the folder lists it.
struct TDatabaseBackup {
  QString FileName; // the full path
  QDateTime When;   // local time, from the name
  QString Reason;   // a word of BackupReasons, or what a user gave
  // The records in the copy, read from the copy itself; -1 when it cannot be read (damaged).
  int Records = -1;
};

class TDatabaseBackups {
public:
  // The folder "backups" beside the database file.
  static QString FolderOf(const QString &databaseFile);

  // Copies the open database into a new file of its backups folder and prunes the folder. The
  // reason is reduced to lower-case letters, digits and hyphens (empty gives "manual"). Call it
  // before the command changes anything: a transaction that has written already is refused, since
  // the copy would hold half of its change. Returns the file made. Raises EVantoroError naming the
  // database, the folder and the system's reason when the copy cannot be made; nothing is left
  // behind then.
  static QString Make(TShootSqlDatabase &database, const QString &reason);

  // The start-up backup: made (reason "daily") when no daily backup of the database is dated
  // today. Returns the file made, or an empty text when today's exists already.
  static QString MakeDailyIfDue(TShootSqlDatabase &database);

  // The backups of the database, newest first, with the record count of each copy.
  static std::vector<TDatabaseBackup> List(const QString &databaseFile);

  // Replaces the contents of the open database by the backup: the file is checked first (a regular
  // file holding the program's tables, undamaged), the database as it is is backed up (reason
  // "restore"), the copy is brought in with the engine's backup, the structure is brought up to date
  // and the loaded forms, shooters and ranges are read again, in place. Returns the backup of the
  // state before. Raises EVantoroError, naming the file, when the file cannot be restored or the
  // backup before cannot be made; the database is then as it was.
  static QString Restore(TShootSqlDatabase &database, const QString &backupFile);

  // Removes the backups of the database that the retention rule lets go (never one named in
  // `keep`), and working files of a backup that was cut short an hour ago or more. Returns the
  // files removed. A file that cannot be removed stays; pruning never fails a command.
  static QStringList Prune(const QString &databaseFile, const QStringList &keep = {});

  // The retention rule: which of the backups made at these times (newest first, ties in that
  // order) are kept at `now`: the first 10, and the newest of each calendar month from the one of
  // `now` back to the one 11 months before.
  static std::vector<bool> Retained(const std::vector<QDateTime> &newestFirst, const QDateTime &now);

  // The file name a backup of the database made at `when` for `reason` gets (without a folder), and
  // the reduction of a reason to its file-name form.
  static QString FileNameFor(const QString &databaseFile, const QDateTime &when, const QString &reason);
  static QString SafeReason(const QString &reason);

  // How many backups the rule keeps at least, and over how many months it keeps one a month.
  static constexpr int KeepLast = 10;
  static constexpr int KeepMonths = 12;
};
