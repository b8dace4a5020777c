#include "persistence/uSqlCondition.h"

#include "persistence/uSqlTables.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

[[noreturn]] void Refuse(const QString &condition, const QString &reason) {
  throw EVantoroError(QStringLiteral("The condition \"%1\" cannot be used: %2").arg(condition, reason));
}

// Whether SQL text holds a statement: an empty rest, blanks or comments hold none.
bool HoldsStatement(sqlite3 *db, const char *text) {
  sqlite3_stmt *statement = nullptr;
  const int rc = sqlite3_prepare_v2(db, text, -1, &statement, nullptr);
  const bool holds = rc != SQLITE_OK || statement != nullptr;
  sqlite3_finalize(statement);
  return holds;
}

} // namespace

QStringList ProgramReadableTables() {
  return {SqlTables::Settings,       SqlTables::Forms,
          SqlTables::Ranges,         SqlTables::RangesRings,
          SqlTables::Records,        SqlTables::RecordsShots,
          SqlTables::RecordsTags,    SqlTables::Shooters,
          SqlTables::Tags,           SqlTables::RecordTagValuesView,
          SqlTables::RangeGroupsView};
}

TRecordConditionScope::TRecordConditionScope(TSqliteConnection &connection, const QString &condition)
    : FScope(connection, ProgramReadableTables(), QStringLiteral("The condition \"%1\"").arg(condition)) {
  if (condition.trimmed().isEmpty())
    return;
  if (condition.contains(QChar(0)))
    Refuse(condition, QStringLiteral("it holds a NUL character"));
  // The condition stands in parentheses here and on a line of its own, so that a comment in it
  // ends with its line: whatever follows the closing parenthesis is a second statement, which the
  // engine would otherwise ignore without a word.
  const QByteArray sql = (QStringLiteral("SELECT count(*) FROM ") + SqlTables::Records + QStringLiteral(" WHERE (\n") +
                          condition + QStringLiteral("\n)"))
                             .toUtf8();
  sqlite3 *db = connection.Handle();
  sqlite3_stmt *statement = nullptr;
  const char *tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, &tail);
  sqlite3_finalize(statement);
  if (rc != SQLITE_OK) {
    if (!FScope.Refusal().isEmpty())
      throw EDatabaseError(FScope.RefusalMessage(), SQLITE_AUTH);
    Refuse(condition, QString::fromUtf8(sqlite3_errmsg(db)));
  }
  if (tail && *tail && HoldsStatement(db, tail))
    Refuse(condition, QStringLiteral("it is more than one condition"));
}
