#pragma once

// A small RAII layer over the SQLite C API: one connection, prepared statements with typed binds and
// reads by column name, and a transaction guard that rolls back unless committed. Every failure is
// raised as EDatabaseError, which names the database file and keeps the engine's result code.

#include "foundation/uErrors.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

class QThread;
struct sqlite3;
struct sqlite3_stmt;

// A database error: the engine's message with the file name, and the engine's result code so that
// callers can tell a constraint violation (SQLITE_CONSTRAINT, 19) from other failures.
class EDatabaseError : public EVantoroError {
public:
  EDatabaseError(const QString &message, int resultCode) : EVantoroError(message), FResultCode(resultCode) {}
  // The extended result code as the engine reported it.
  int ExtendedResultCode() const noexcept { return FResultCode; }
  // The primary result code (the low byte of the extended code).
  int ResultCode() const noexcept { return FResultCode & 0xFF; }
  bool IsConstraint() const noexcept { return ResultCode() == SqliteConstraint; }

  static constexpr int SqliteConstraint = 19;

private:
  int FResultCode;
};

// Escapes the LIKE wildcards % and _ and the escape character itself with a backslash, for a LIKE
// pattern used with ESCAPE '\'.
QString SqlLikeEscape(const QString &text);

// An engine's result code in a shooter's words ("the disk is full", "another program is using it"),
// with the engine's own short text in parentheses.
QString DatabaseProblemInWords(int resultCode);

class TSqliteStatement;
class TSqliteReadOnlyScope;
class TSqliteTransaction;

class TSqliteConnection {
public:
  enum TSqliteOpenMode : int { somReadWriteCreate, somReadWrite, somReadOnly };

  // Opens the file; raises EDatabaseError naming the file when it cannot be opened.
  explicit TSqliteConnection(const QString &fileName, TSqliteOpenMode mode = somReadWriteCreate);
  ~TSqliteConnection();
  TSqliteConnection(const TSqliteConnection &) = delete;
  TSqliteConnection &operator=(const TSqliteConnection &) = delete;

  const QString &FileName() const { return FFileName; }
  bool IsOpen() const { return FDb != nullptr; }
  void Open();
  void Close();
  sqlite3 *Handle() const { return FDb; }

  // Runs one or more statements without results.
  void Exec(const QString &sql);
  TSqliteStatement Prepare(const QString &sql);

  std::int64_t LastInsertRowId() const;
  int Changes() const;
  // True while a transaction is open on the connection.
  bool InTransaction() const;
  // True when the main database of the connection can only be read.
  bool IsReadOnly() const;

  // Told with the text of every statement the engine starts (bound values expanded). For tests and
  // diagnostics; empty by default.
  void SetOnTrace(std::function<void(const QString &sql)> handler);

  // Raises EDatabaseError for the result code with the engine's current message.
  [[noreturn]] void RaiseError(int resultCode, const QString &context = QString()) const;

  // While a background task owns the connection (TDatabaseHandOver), the thread it runs on; null
  // while the connection is nobody's in particular.
  QThread *OwnerThread() const { return FOwnerThread.load(); }
  // Raises EDatabaseError when the connection has been handed to a task and the calling thread is
  // not the task's: the windows promise to leave the database alone while a task runs, and this
  // makes a broken promise fail loudly instead of corrupting a transaction.
  void CheckThread() const;

private:
  friend class TDatabaseHandOver;
  friend class TSqliteTransaction;
  friend class TSqliteReadOnlyScope;
  std::atomic<QThread *> FOwnerThread{nullptr};
  TSqliteReadOnlyScope *FReadOnlyScope = nullptr; // the innermost one in force
  int FSavepointCount = 0;                        // for unique names of nested guards
  TSqliteTransaction *FOpenTransaction = nullptr; // the outermost guard while its transaction is open
  QString FFileName;
  TSqliteOpenMode FMode;
  sqlite3 *FDb = nullptr;
  std::function<void(const QString &)> FOnTrace;

  static int TraceCallback(unsigned type, void *context, void *p, void *x);
};

class TSqliteStatement {
public:
  TSqliteStatement(TSqliteConnection &connection, const QString &sql);
  ~TSqliteStatement();
  TSqliteStatement(TSqliteStatement &&other) noexcept;
  TSqliteStatement &operator=(TSqliteStatement &&other) noexcept;
  TSqliteStatement(const TSqliteStatement &) = delete;
  TSqliteStatement &operator=(const TSqliteStatement &) = delete;

  // Parameters are numbered from 1, as the engine counts them.
  void BindInt(int index, int value);
  void BindInt64(int index, std::int64_t value);
  void BindDouble(int index, double value);
  void BindBool(int index, bool value) { BindInt(index, value ? 1 : 0); }
  void BindText(int index, const QString &value);
  void BindNull(int index);

  // Advances to the next row: true while a row is available, false when the statement is done.
  bool Step();
  // Runs the statement to its end (for statements without results).
  void Execute();
  // Makes the statement ready to run again with new binds.
  void Reset();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  // The index of a result column by name without regard to letter case; -1 when absent.
  int ColumnIndex(const QString &name) const;
  // As ColumnIndex, but a missing column raises EDatabaseError.
  int FieldIndex(const QString &name) const;

  // Reads of the current row by column index (from 0). NULL reads as 0 or as empty text.
  bool IsNull(int column) const;
  int ColumnInt(int column) const;
  // As ColumnInt, but a value beyond the 32-bit range (a large integer or REAL) reads as the
  // nearest end of the range instead of its low 32 bits.
  std::int32_t ColumnInt32Clamped(int column) const;
  std::int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  QString ColumnText(int column) const;
  // The column's UTF-8 bytes, valid until the next step or read of the same column.
  std::string_view ColumnBytes(int column) const;

  // The same reads by column name (without regard to case).
  bool IsNull(const QString &name) const { return IsNull(FieldIndex(name)); }
  int ColumnInt(const QString &name) const { return ColumnInt(FieldIndex(name)); }
  std::int64_t ColumnInt64(const QString &name) const { return ColumnInt64(FieldIndex(name)); }
  double ColumnDouble(const QString &name) const { return ColumnDouble(FieldIndex(name)); }
  QString ColumnText(const QString &name) const { return ColumnText(FieldIndex(name)); }

private:
  TSqliteConnection *FConnection = nullptr;
  sqlite3_stmt *FStmt = nullptr;
  mutable QHash<QString, int> FColumnIndex;
  mutable bool FColumnIndexBuilt = false;

  void Check(int resultCode) const;
};

// The one transaction guard for every write. Outside a transaction it begins one; inside one (a
// caller's guard is open) it sets a savepoint instead, so that guards nest: a record and its
// attributes, each written under its own guard, can be written under one more around both and then
// stand or fall together. Destruction without Commit rolls back what was done under this guard
// (only since the savepoint, for a nested guard).
class TSqliteTransaction {
public:
  // A deferred transaction takes the write lock at its first write; an immediate one at once
  // (waiting for another program's write to end), so that what it reads before its first write is
  // not changed by anyone else before its commit. A nested guard is a savepoint either way.
  enum TKind : int { tkDeferred, tkImmediate };
  explicit TSqliteTransaction(TSqliteConnection &connection, TKind kind = tkDeferred);
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction &) = delete;
  TSqliteTransaction &operator=(const TSqliteTransaction &) = delete;

  void Commit();
  void Rollback();
  bool Active() const { return FActive; }

  // Ends a transaction that no guard holds any more: one left open when a guard's rollback failed
  // (the disk went away, say), which would keep the connection from being rolled back or copied
  // into. Does nothing outside a transaction; raises EDatabaseError while a guard's transaction is
  // open, since that one is for its guard to end.
  static void RollbackAbandoned(TSqliteConnection &connection);
  // True when the guard is a savepoint inside an outer transaction.
  bool IsNested() const { return !FSavepoint.isEmpty(); }

private:
  // Lets the connection know that this guard no longer holds its transaction.
  void Release();

  TSqliteConnection &FConnection;
  QString FSavepoint; // empty for the outermost guard
  bool FActive = false;
};

// Hands the connection to the calling thread for as long as it lives: a background task takes the
// database with it at its start, and gives it back when it returns. Meanwhile every use from another
// thread raises EDatabaseError.
class TDatabaseHandOver {
public:
  explicit TDatabaseHandOver(TSqliteConnection &connection);
  ~TDatabaseHandOver();
  TDatabaseHandOver(const TDatabaseHandOver &) = delete;
  TDatabaseHandOver &operator=(const TDatabaseHandOver &) = delete;

private:
  TSqliteConnection &FConnection;
  QThread *FPrevious;
};

// While it lives, the connection can only read: SELECT statements over the given tables (in any
// attached database) and the schema table, with the engine's ordinary functions. Anything else is
// refused by the engine when it is prepared or run: writes, changes of the structure, pragmas (also
// as table-valued functions such as pragma_optimize), ATTACH and DETACH, transactions, other
// tables (the engine's statistics, virtual tables) and functions with side effects such as
// load_extension. For running
// SQL text that came from a user, such as a record condition typed on the command line; such
// text must never be able to change the database.
//
// The error of a refused statement says what was tried, with `purpose` ("The condition") as the
// subject. Scopes nest; the innermost is in force.
class TSqliteReadOnlyScope {
public:
  TSqliteReadOnlyScope(TSqliteConnection &connection, const QStringList &readableTables, QString purpose);
  ~TSqliteReadOnlyScope();
  TSqliteReadOnlyScope(const TSqliteReadOnlyScope &) = delete;
  TSqliteReadOnlyScope &operator=(const TSqliteReadOnlyScope &) = delete;

  // What the first refused action tried, in words ("to run the pragma optimize"); empty while
  // nothing was refused.
  const QString &Refusal() const { return FRefusal; }
  // The message for a refused statement.
  QString RefusalMessage() const;

private:
  friend class TSqliteConnection;
  TSqliteConnection &FConnection;
  TSqliteReadOnlyScope *FOuter;
  QSet<QString> FTables;  // case-folded names
  QSet<QString> FModules; // the virtual table modules of the engine, case-folded
  QString FPurpose;
  QString FRefusal;

  static int Authorize(void *scope, int action, const char *first, const char *second, const char *database,
                       const char *trigger);
  void Install();
};
