/*
 * Joins an alias and a table name with a dot: "a" and "tblForms" give "a.tblForms".
 */
#include "persistence/uSqlTables.h"

#include <QLatin1Char>

QString QualifiedTableName(const QString &alias, const QString &table) {
  if (alias.isEmpty())
    return table;
  return alias + QLatin1Char('.') + table;
}
