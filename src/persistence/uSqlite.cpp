#include "persistence/uSqlite.h"

#include <QByteArray>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

QString SqlLikeEscape(const QString &text) {
  QString result;
  result.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      result += QLatin1Char('\\');
    result += c;
  }
  return result;
}

namespace {

// Why the database file cannot be opened or written as far as its folder and the file itself tell;
// empty when nothing there explains the failure. The engine only says "unable to open database
// file" or "attempt to write a readonly database".
QString DatabaseAccessProblem(const QString &fileName) {
  const QFileInfo file(fileName);
  const QFileInfo folder(file.absolutePath());
  if (!folder.exists())
    return QStringLiteral("The folder of the database \"%1\" does not exist").arg(fileName);
  if (!folder.isDir())
    return QStringLiteral("The folder of the database \"%1\" is not a folder: \"%2\" is a file")
        .arg(fileName, folder.filePath());
  // Writing needs the folder too: the engine keeps its journal beside the file.
  if (!folder.isWritable())
    return QStringLiteral("The database \"%1\" cannot be written: the folder \"%2\" is read-only")
        .arg(fileName, folder.filePath());
  if (file.exists() && !file.isWritable())
    return QStringLiteral("The database \"%1\" cannot be written: the file is read-only").arg(fileName);
  return {};
}

// The folder's or the file's story where the engine's message would be vague; the engine's text
// stays in parentheses for whoever looks closer.
QString AccessMessage(const QString &fileName, int resultCode, const QString &engine) {
  const int primary = resultCode & 0xFF;
  if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY)
    return {};
  const QString problem = DatabaseAccessProblem(fileName);
  return problem.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(problem, engine);
}

} // namespace

// ---- TSqliteConnection --------------------------------------------------------------------------

TSqliteConnection::TSqliteConnection(const QString &fileName, TSqliteOpenMode mode) : FFileName(fileName), FMode(mode) {
  Open();
}

TSqliteConnection::~TSqliteConnection() { Close(); }

void TSqliteConnection::Open() {
  if (FDb)
    return;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (FMode == somReadWrite)
    flags = SQLITE_OPEN_READWRITE;
  else if (FMode == somReadOnly)
    flags = SQLITE_OPEN_READONLY;
  // A database is a file: a device, a pipe or a folder given in its place (also behind a link) would
  // be read or written as one.
  if (const QFileInfo info(FFileName); info.exists() && !info.isFile())
    throw EDatabaseError(
        QStringLiteral("Cannot open the database \"%1\": it is %2, not a file")
            .arg(FFileName, info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a device or a pipe")),
        SQLITE_CANTOPEN);
  sqlite3 *db = nullptr;
  const QByteArray name = FFileName.toUtf8();
  const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    const QString access = AccessMessage(FFileName, rc, engine);
    throw EDatabaseError(
        access.isEmpty() ? QStringLiteral("Cannot open the database \"%1\": %2").arg(FFileName, engine) : access, rc);
  }
  sqlite3_extended_result_codes(db, 1);
  // A double-quoted text is an identifier and never a string literal: otherwise a literal such as
  // "name" silently turns into the column of that name.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(db, 2000);
  // A page cache of up to 64 MB instead of the engine's 2 MB: a large import or edit written in one
  // transaction otherwise spills its pages to the file (and the journal) long before the commit, and
  // walks over tens of thousands of records read the same pages again. Pages are only taken as they
  // are used.
  sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
  FDb = db;

  // The engine opens lazily: read the schema now, so that a file that is not a database is named at
  // once instead of failing on the first statement somewhere else.
  const int check = sqlite3_exec(FDb, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (check != SQLITE_OK) {
    const QString engine = QString::fromUtf8(sqlite3_errmsg(FDb));
    sqlite3_close(FDb);
    FDb = nullptr;
    const QString access = AccessMessage(FFileName, check, engine);
    throw EDatabaseError(access.isEmpty() ? QStringLiteral("Cannot open the database \"%1\": %2").arg(FFileName, engine)
                                          : access,
                         check);
  }
  // The engine falls back to reading only when the file cannot be written; the program would then
  // fail on its first change, far from the cause.
  if (FMode != somReadOnly && sqlite3_db_readonly(FDb, "main") == 1) {
    sqlite3_close(FDb);
    FDb = nullptr;
    throw EDatabaseError(QStringLiteral("Cannot open the database \"%1\": the file is read-only").arg(FFileName),
                         SQLITE_READONLY);
  }
  if (FOnTrace)
    sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, &TSqliteConnection::TraceCallback, this);
  if (FReadOnlyScope)
    FReadOnlyScope->Install();
}

void TSqliteConnection::Close() {
  if (!FDb)
    return;
  // Statements still prepared keep the handle alive until they are finalised (close_v2).
  sqlite3_close_v2(FDb);
  FDb = nullptr;
}

void TSqliteConnection::RaiseError(int resultCode, const QString &context) const {
  // A statement refused by the read-only scope fails with SQLITE_AUTH, or, when the refusal stopped
  // the setting up of a table-valued function, with a plain error: the scope knows what was tried.
  if (FReadOnlyScope && !FReadOnlyScope->Refusal().isEmpty()) {
    const QString message = FReadOnlyScope->RefusalMessage();
    FReadOnlyScope->FRefusal.clear(); // the next statement's failure is its own
    throw EDatabaseError(message, SQLITE_AUTH);
  }
  QString engine = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString::fromUtf8(sqlite3_errstr(resultCode));
  if (engine.isEmpty() || engine == QLatin1String("not an error"))
    engine = QString::fromUtf8(sqlite3_errstr(resultCode));
  const QString access = AccessMessage(FFileName, resultCode, engine);
  QString message = access.isEmpty() ? QStringLiteral("Database error in \"%1\": %2").arg(FFileName, engine) : access;
  if (!context.isEmpty())
    message += QStringLiteral(" (%1)").arg(context);
  throw EDatabaseError(message, resultCode);
}

void TSqliteConnection::CheckThread() const {
  QThread *const owner = FOwnerThread.load();
  if (owner && owner != QThread::currentThread())
    throw EDatabaseError(
        QStringLiteral("Database error in \"%1\": the database is in use by a background task").arg(FFileName),
        SQLITE_MISUSE);
}

TDatabaseHandOver::TDatabaseHandOver(TSqliteConnection &connection)
    : FConnection(connection), FPrevious(connection.FOwnerThread.load()) {
  connection.CheckThread();
  connection.FOwnerThread.store(QThread::currentThread());
}

TDatabaseHandOver::~TDatabaseHandOver() { FConnection.FOwnerThread.store(FPrevious); }

void TSqliteConnection::Exec(const QString &sql) {
  CheckThread();
  if (!FDb)
    throw EDatabaseError(QStringLiteral("Database error in \"%1\": the database is closed").arg(FFileName),
                         SQLITE_MISUSE);
  const QByteArray text = sql.toUtf8();
  const int rc = sqlite3_exec(FDb, text.constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK)
    RaiseError(sqlite3_extended_errcode(FDb), sql);
}

TSqliteStatement TSqliteConnection::Prepare(const QString &sql) { return TSqliteStatement(*this, sql); }

std::int64_t TSqliteConnection::LastInsertRowId() const { return FDb ? sqlite3_last_insert_rowid(FDb) : 0; }

int TSqliteConnection::Changes() const { return FDb ? sqlite3_changes(FDb) : 0; }

bool TSqliteConnection::InTransaction() const { return FDb && sqlite3_get_autocommit(FDb) == 0; }

bool TSqliteConnection::IsReadOnly() const { return FDb && sqlite3_db_readonly(FDb, "main") == 1; }

void TSqliteConnection::SetOnTrace(std::function<void(const QString &)> handler) {
  FOnTrace = std::move(handler);
  if (FDb) {
    if (FOnTrace)
      sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, &TSqliteConnection::TraceCallback, this);
    else
      sqlite3_trace_v2(FDb, 0, nullptr, nullptr);
  }
}

int TSqliteConnection::TraceCallback(unsigned type, void *context, void *p, void *) {
  auto *self = static_cast<TSqliteConnection *>(context);
  if (type != SQLITE_TRACE_STMT || !self->FOnTrace)
    return 0;
  auto *stmt = static_cast<sqlite3_stmt *>(p);
  char *expanded = sqlite3_expanded_sql(stmt);
  const QString text = expanded ? QString::fromUtf8(expanded) : QString::fromUtf8(sqlite3_sql(stmt));
  sqlite3_free(expanded);
  self->FOnTrace(text);
  return 0;
}

// ---- TSqliteStatement ---------------------------------------------------------------------------

TSqliteStatement::TSqliteStatement(TSqliteConnection &connection, const QString &sql) : FConnection(&connection) {
  connection.CheckThread();
  if (!connection.Handle())
    throw EDatabaseError(QStringLiteral("Database error in \"%1\": the database is closed").arg(connection.FileName()),
                         SQLITE_MISUSE);
  const QByteArray text = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(connection.Handle(), text.constData(), int(text.size()), &FStmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    connection.RaiseError(sqlite3_extended_errcode(connection.Handle()), sql);
  }
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(FStmt); }

TSqliteStatement::TSqliteStatement(TSqliteStatement &&other) noexcept
    : FConnection(other.FConnection), FStmt(std::exchange(other.FStmt, nullptr)),
      FColumnIndex(std::move(other.FColumnIndex)), FColumnIndexBuilt(std::exchange(other.FColumnIndexBuilt, false)) {}

TSqliteStatement &TSqliteStatement::operator=(TSqliteStatement &&other) noexcept {
  if (this != &other) {
    sqlite3_finalize(FStmt);
    FConnection = other.FConnection;
    FStmt = std::exchange(other.FStmt, nullptr);
    FColumnIndex = std::move(other.FColumnIndex);
    FColumnIndexBuilt = std::exchange(other.FColumnIndexBuilt, false);
  }
  return *this;
}

void TSqliteStatement::Check(int resultCode) const {
  if (resultCode != SQLITE_OK)
    FConnection->RaiseError(resultCode, QString::fromUtf8(sqlite3_sql(FStmt)));
}

void TSqliteStatement::BindInt(int index, int value) { Check(sqlite3_bind_int(FStmt, index, value)); }

void TSqliteStatement::BindInt64(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(FStmt, index, sqlite3_int64(value)));
}

void TSqliteStatement::BindDouble(int index, double value) { Check(sqlite3_bind_double(FStmt, index, value)); }

void TSqliteStatement::BindText(int index, const QString &value) {
  const QByteArray text = value.toUtf8();
  Check(sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT));
}

void TSqliteStatement::BindNull(int index) { Check(sqlite3_bind_null(FStmt, index)); }

bool TSqliteStatement::Step() {
  FConnection->CheckThread();
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  FConnection->RaiseError(sqlite3_extended_errcode(FConnection->Handle()), QString::fromUtf8(sqlite3_sql(FStmt)));
}

void TSqliteStatement::Execute() {
  while (Step()) {
  }
}

void TSqliteStatement::Reset() {
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }

QString TSqliteStatement::ColumnName(int column) const { return QString::fromUtf8(sqlite3_column_name(FStmt, column)); }

int TSqliteStatement::ColumnIndex(const QString &name) const {
  if (!FColumnIndexBuilt) {
    const int count = ColumnCount();
    FColumnIndex.reserve(count);
    for (int i = 0; i < count; ++i) {
      const QString key = ColumnName(i).toLower();
      if (!FColumnIndex.contains(key))
        FColumnIndex.insert(key, i);
    }
    FColumnIndexBuilt = true;
  }
  return FColumnIndex.value(name.toLower(), -1);
}

int TSqliteStatement::FieldIndex(const QString &name) const {
  const int index = ColumnIndex(name);
  if (index < 0)
    throw EDatabaseError(QStringLiteral("Database error in \"%1\": no column \"%2\" in the result of %3")
                             .arg(FConnection->FileName(), name, QString::fromUtf8(sqlite3_sql(FStmt))),
                         SQLITE_ERROR);
  return index;
}

bool TSqliteStatement::IsNull(int column) const { return sqlite3_column_type(FStmt, column) == SQLITE_NULL; }

int TSqliteStatement::ColumnInt(int column) const { return sqlite3_column_int(FStmt, column); }

std::int32_t TSqliteStatement::ColumnInt32Clamped(int column) const {
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t greatest = std::numeric_limits<std::int32_t>::max();
  if (sqlite3_column_type(FStmt, column) == SQLITE_FLOAT) {
    const double value = sqlite3_column_double(FStmt, column);
    if (value <= double(least))
      return least;
    if (value >= double(greatest))
      return greatest;
    return static_cast<std::int32_t>(value);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sqlite3_column_int64(FStmt, column), least, greatest));
}

std::int64_t TSqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(FStmt, column); }

double TSqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(FStmt, column); }

QString TSqliteStatement::ColumnText(int column) const {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, column));
  if (!text)
    return QString();
  return QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column));
}

std::string_view TSqliteStatement::ColumnBytes(int column) const {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, column));
  if (!text)
    return std::string_view();
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column)));
}

// ---- TSqliteTransaction -------------------------------------------------------------------------

TSqliteTransaction::TSqliteTransaction(TSqliteConnection &connection, TKind kind) : FConnection(connection) {
  if (FConnection.InTransaction()) {
    FSavepoint = QStringLiteral("vantoro_nested_%1").arg(++FConnection.FSavepointCount);
    FConnection.Exec(QStringLiteral("SAVEPOINT ") + FSavepoint);
  } else {
    FConnection.Exec(kind == tkImmediate ? QStringLiteral("BEGIN IMMEDIATE TRANSACTION")
                                         : QStringLiteral("BEGIN TRANSACTION"));
    FConnection.FOpenTransaction = this;
  }
  FActive = true;
}

TSqliteTransaction::~TSqliteTransaction() {
  if (FActive) {
    try {
      Rollback();
    } catch (...) {
      // Nothing sensible to do while unwinding; the engine rolls back on close anyway.
    }
  }
}

void TSqliteTransaction::Commit() {
  if (!FActive)
    return;
  FConnection.Exec(IsNested() ? QStringLiteral("RELEASE SAVEPOINT ") + FSavepoint
                              : QStringLiteral("COMMIT TRANSACTION"));
  FActive = false;
  Release();
}

void TSqliteTransaction::Rollback() {
  if (!FActive)
    return;
  FActive = false;
  // Whatever the rollback below does, this guard lets go of the transaction: one still open after
  // a failure is abandoned and may be ended by RollbackAbandoned.
  Release();
  // The engine may have rolled the whole transaction back itself (some errors do): then there is
  // nothing left to undo.
  if (!FConnection.InTransaction())
    return;
  if (IsNested()) {
    FConnection.Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + FSavepoint);
    FConnection.Exec(QStringLiteral("RELEASE SAVEPOINT ") + FSavepoint);
  } else {
    FConnection.Exec(QStringLiteral("ROLLBACK TRANSACTION"));
  }
}

void TSqliteTransaction::Release() {
  if (FConnection.FOpenTransaction == this)
    FConnection.FOpenTransaction = nullptr;
}

void TSqliteTransaction::RollbackAbandoned(TSqliteConnection &connection) {
  if (!connection.InTransaction())
    return;
  if (connection.FOpenTransaction)
    throw EDatabaseError(
        QStringLiteral("The database \"%1\" is in the middle of writing a change").arg(connection.FileName()),
        SQLITE_MISUSE);
  connection.Exec(QStringLiteral("ROLLBACK TRANSACTION"));
}

// ---- TSqliteReadOnlyScope -----------------------------------------------------------------------

namespace {

// Functions that reach outside the database (an extension's code) or hand out the engine's
// internals; every other function of the engine only computes.
bool IsUnsafeFunction(const QString &name) {
  static const QSet<QString> unsafe{QStringLiteral("load_extension"), QStringLiteral("fts3_tokenizer"),
                                    QStringLiteral("fts5")};
  return unsafe.contains(name.toLower());
}

// The table-valued functions of the engine (virtual tables that need no CREATE), known before any
// is asked for: those the engine lists, and those it may have without listing them.
QSet<QString> VirtualTableModules(sqlite3 *db) {
  QSet<QString> modules{
      QStringLiteral("json_each"),     QStringLiteral("json_tree"),       QStringLiteral("dbstat"),
      QStringLiteral("sqlite_dbpage"), QStringLiteral("sqlite_stmt"),     QStringLiteral("sqlite_dbdata"),
      QStringLiteral("sqlite_dbptr"),  QStringLiteral("generate_series"), QStringLiteral("carray")};
  sqlite3_stmt *list = nullptr;
  if (db && sqlite3_prepare_v2(db, "PRAGMA module_list", -1, &list, nullptr) == SQLITE_OK)
    while (sqlite3_step(list) == SQLITE_ROW)
      modules.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 0))).toCaseFolded());
  sqlite3_finalize(list);
  return modules;
}

bool IsSchemaTable(const QString &table) {
  return table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0 ||
         table.compare(QLatin1String("sqlite_temp_master"), Qt::CaseInsensitive) == 0 ||
         table.compare(QLatin1String("sqlite_schema"), Qt::CaseInsensitive) == 0 ||
         table.compare(QLatin1String("sqlite_temp_schema"), Qt::CaseInsensitive) == 0;
}

} // namespace

TSqliteReadOnlyScope::TSqliteReadOnlyScope(TSqliteConnection &connection, const QStringList &readableTables,
                                           QString purpose)
    : FConnection(connection), FOuter(connection.FReadOnlyScope), FPurpose(std::move(purpose)) {
  connection.CheckThread();
  for (const QString &table : readableTables)
    FTables.insert(table.toCaseFolded());
  // Asked without an outer scope's authorizer, which refuses pragmas.
  if (FConnection.Handle())
    sqlite3_set_authorizer(FConnection.Handle(), nullptr, nullptr);
  FModules = VirtualTableModules(FConnection.Handle());
  FConnection.FReadOnlyScope = this;
  Install();
}

TSqliteReadOnlyScope::~TSqliteReadOnlyScope() {
  FConnection.FReadOnlyScope = FOuter;
  if (FOuter)
    FOuter->Install();
  else if (FConnection.Handle())
    sqlite3_set_authorizer(FConnection.Handle(), nullptr, nullptr);
}

void TSqliteReadOnlyScope::Install() {
  if (FConnection.Handle())
    sqlite3_set_authorizer(FConnection.Handle(), &TSqliteReadOnlyScope::Authorize, this);
}

QString TSqliteReadOnlyScope::RefusalMessage() const {
  return QStringLiteral("%1 may only read the records of \"%2\", but it tried %3.")
      .arg(FPurpose, FConnection.FileName(), FRefusal.isEmpty() ? QStringLiteral("more than that") : FRefusal);
}

int TSqliteReadOnlyScope::Authorize(void *context, int action, const char *first, const char *second,
                                    const char *database, const char *) {
  auto *scope = static_cast<TSqliteReadOnlyScope *>(context);
  const QString one = first ? QString::fromUtf8(first) : QString();
  const QString two = second ? QString::fromUtf8(second) : QString();
  QString refusal;
  switch (action) {
  case SQLITE_SELECT:
  case SQLITE_RECURSIVE:
    return SQLITE_OK;
  case SQLITE_READ:
    // The schema table is read, too, while a table-valued function is set up; reading it tells
    // no more than the file's own structure.
    if (scope->FTables.contains(one.toCaseFolded()) || IsSchemaTable(one))
      return SQLITE_OK;
    // A read outside any database is of a common table expression or of a table-valued function:
    // the first only reads what the statement reads anyway.
    if (!database && !one.startsWith(QLatin1String("pragma_"), Qt::CaseInsensitive) &&
        !scope->FModules.contains(one.toCaseFolded()))
      return SQLITE_OK;
    // A pragma can be read like a table ("pragma_optimize"), and some pragmas write.
    refusal = one.startsWith(QLatin1String("pragma_"), Qt::CaseInsensitive)
                  ? QStringLiteral("to run the pragma %1").arg(one.mid(7))
                  : QStringLiteral("to read the table %1").arg(one);
    break;
  case SQLITE_FUNCTION:
    if (!IsUnsafeFunction(two))
      return SQLITE_OK;
    refusal = QStringLiteral("to call the function %1").arg(two);
    break;
  case SQLITE_PRAGMA:
    refusal = QStringLiteral("to run the pragma %1").arg(one);
    break;
  case SQLITE_UPDATE:
    // The engine asks this while it sets up a table-valued function such as pragma_optimize: the
    // setting up writes nothing, and refusing it would hide which table was asked for. The engine
    // never lets a statement write its schema table anyway.
    if (IsSchemaTable(one))
      return SQLITE_OK;
    refusal = QStringLiteral("to change the table %1").arg(one);
    break;
  case SQLITE_INSERT:
  case SQLITE_DELETE:
    refusal = IsSchemaTable(one) ? QStringLiteral("to change the structure of the database")
                                 : QStringLiteral("to change the table %1").arg(one);
    break;
  case SQLITE_ATTACH:
  case SQLITE_DETACH:
    refusal = QStringLiteral("to attach or detach a database");
    break;
  case SQLITE_TRANSACTION:
  case SQLITE_SAVEPOINT:
    refusal = QStringLiteral("to begin or end a transaction");
    break;
  default:
    refusal = QStringLiteral("to change the structure of the database");
    break;
  }
  if (scope->FRefusal.isEmpty())
    scope->FRefusal = refusal;
  return SQLITE_DENY;
}

QString DatabaseProblemInWords(int resultCode) {
  QString words;
  switch (resultCode & 0xFF) {
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    words = QStringLiteral("another program is using it");
    break;
  case SQLITE_READONLY:
    words = QStringLiteral("it cannot be written");
    break;
  case SQLITE_IOERR:
    words = QStringLiteral("the disk reported an error");
    break;
  case SQLITE_CORRUPT:
    words = QStringLiteral("it is damaged");
    break;
  case SQLITE_FULL:
    words = QStringLiteral("the disk is full");
    break;
  case SQLITE_PERM:
  case SQLITE_AUTH:
  case SQLITE_CANTOPEN:
    words = QStringLiteral("it cannot be opened");
    break;
  case SQLITE_NOTADB:
    words = QStringLiteral("it is not a database file");
    break;
  default:
    break;
  }
  const QString engine = QString::fromUtf8(sqlite3_errstr(resultCode));
  return words.isEmpty() ? engine : QStringLiteral("%1 (%2)").arg(words, engine);
}
