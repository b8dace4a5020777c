#pragma once

// Helpers shared by the persistence tests: a fresh database in a temporary folder, statement
// counting through the connection's trace, and small builders of entities.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlite.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace PersistenceTest {

// A new empty database of the current structure in its own temporary folder.
class TFreshDatabase {
public:
  TFreshDatabase() {
    EXPECT_TRUE(FDir.isValid());
    FDatabase = std::make_unique<TShootSqlDatabase>(Path());
  }
  QString Path(const QString &name = QStringLiteral("Vantoro.db")) const { return FDir.filePath(name); }
  TShootSqlDatabase &Db() { return *FDatabase; }
  TSqliteConnection &Connection() { return FDatabase->Connection(); }

private:
  QTemporaryDir FDir;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
};

// Collects the statements the engine runs on a connection while it lives.
class TStatementLog {
public:
  explicit TStatementLog(TSqliteConnection &connection) : FConnection(connection) {
    FConnection.SetOnTrace([this](const QString &sql) { FStatements.append(sql.simplified()); });
  }
  ~TStatementLog() { FConnection.SetOnTrace(nullptr); }
  const QStringList &Statements() const { return FStatements; }
  // Statements that read or change table rows (not transaction control).
  QStringList DataStatements() const {
    QStringList result;
    for (const QString &sql : FStatements) {
      const QString upper = sql.toUpper();
      if (upper.startsWith(QLatin1String("INSERT")) || upper.startsWith(QLatin1String("UPDATE")) ||
          upper.startsWith(QLatin1String("DELETE")))
        result.append(sql);
    }
    return result;
  }
  void Clear() { FStatements.clear(); }

private:
  TSqliteConnection &FConnection;
  QStringList FStatements;
};

// Runs a query and returns the first column of every row as text.
inline QStringList QueryColumn(TSqliteConnection &connection, const QString &sql) {
  TSqliteStatement query(connection, sql);
  QStringList result;
  while (query.Step())
    result.append(query.ColumnText(0));
  return result;
}

inline int QueryInt(TSqliteConnection &connection, const QString &sql) {
  TSqliteStatement query(connection, sql);
  return query.Step() ? query.ColumnInt(0) : -1;
}

// The declared columns of a table as "name TYPE" texts, in order.
inline QStringList TableColumns(TSqliteConnection &connection, const QString &table) {
  TSqliteStatement query(connection, QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"));
  QStringList result;
  while (query.Step())
    result.append(query.ColumnText(QStringLiteral("name")) + QLatin1Char(' ') +
                  query.ColumnText(QStringLiteral("type")));
  return result;
}

} // namespace PersistenceTest
