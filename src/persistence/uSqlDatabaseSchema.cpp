/*
 * Runs the built-in schema statements against a connection inside one transaction.
 */
#include "persistence/uSqlDatabaseSchema.h"

#include "persistence/uSqlite.h"
#include "persistence/uSqlDatabaseSchemaSql.h"

QString DatabaseSchemaSql() { return QString::fromUtf8(VantoroSchema::Sql); }

void CreateDatabaseStructure(TSqliteConnection &connection) {
  TSqliteTransaction transaction(connection);
  connection.Exec(DatabaseSchemaSql());
  // If Exec throws, the guard's destructor rolls everything back.
  transaction.Commit();
}
