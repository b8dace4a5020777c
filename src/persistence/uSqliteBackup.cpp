#include "persistence/uSqliteBackup.h"

#include "persistence/uSqlite.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

// How long a copy waits for another program that holds a database locked before it gives up.
constexpr int BusyWaitMilliseconds = 10000;
constexpr int BusyPauseMilliseconds = 20;

// Copies the main database of `source` into the main database of `target`, all pages in one step.
// Returns the engine's result code (SQLITE_OK when the copy is complete; SQLITE_BUSY when another
// program kept a database locked for longer than the wait).
int CopyDatabase(sqlite3 *target, sqlite3 *source) {
  sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
  if (!backup)
    return sqlite3_extended_errcode(target);
  int rc = SQLITE_OK;
  int waited = 0;
  do {
    rc = sqlite3_backup_step(backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (waited >= BusyWaitMilliseconds)
        break;
      sqlite3_sleep(BusyPauseMilliseconds);
      waited += BusyPauseMilliseconds;
    }
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  const int finish = sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE ? finish : rc;
}

// A plain connection to the backup file, closed on every way out.
class TBackupFile {
public:
  TBackupFile(const QString &fileName, int flags) {
    const QByteArray name = fileName.toUtf8();
    FResult = sqlite3_open_v2(name.constData(), &FDb, flags, nullptr);
  }
  ~TBackupFile() { sqlite3_close_v2(FDb); }
  TBackupFile(const TBackupFile &) = delete;
  TBackupFile &operator=(const TBackupFile &) = delete;
  sqlite3 *Handle() const { return FDb; }
  int Result() const { return FResult; }
  QString Message() const {
    return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString::fromUtf8(sqlite3_errstr(FResult));
  }

private:
  sqlite3 *FDb = nullptr;
  int FResult = SQLITE_OK;
};

} // namespace

namespace SqliteBackup {

void SaveTo(TSqliteConnection &connection, const QString &fileName) {
  connection.CheckThread();
  if (!connection.Handle())
    throw EDatabaseError(QStringLiteral("Cannot make the backup \"%1\": the database is closed").arg(fileName),
                         SQLITE_MISUSE);
  TBackupFile file(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = file.Result();
  if (rc == SQLITE_OK)
    rc = CopyDatabase(file.Handle(), connection.Handle());
  if (rc != SQLITE_OK)
    throw EDatabaseError(QStringLiteral("Cannot make the backup \"%1\": %2")
                             .arg(fileName, file.Handle() ? QString::fromUtf8(sqlite3_errstr(rc)) : file.Message()),
                         rc);
}

void RestoreFrom(TSqliteConnection &connection, const QString &fileName) {
  connection.CheckThread();
  if (!connection.Handle())
    connection.Open();
  // A copy cannot be written over a connection in a transaction. One its guard abandoned (the
  // import's rollback failed) ends here; a guard's open transaction is refused.
  TSqliteTransaction::RollbackAbandoned(connection);
  TBackupFile file(fileName, SQLITE_OPEN_READONLY);
  int rc = file.Result();
  if (rc == SQLITE_OK)
    rc = CopyDatabase(connection.Handle(), file.Handle());
  if (rc != SQLITE_OK)
    throw EDatabaseError(QStringLiteral("Cannot restore the database \"%1\" from the backup \"%2\": %3")
                             .arg(connection.FileName(), fileName, QString::fromUtf8(sqlite3_errstr(rc))),
                         rc);
}

} // namespace SqliteBackup
