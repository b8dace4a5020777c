#pragma once

// Record conditions typed by a user (the command line's --where): SQL text that becomes part of
// the program's own statements. Such a condition may read the program's tables and nothing else:
// it is checked to be one condition over the records table, and the connection stays read-only
// (TSqliteReadOnlyScope) while it is used, so that a condition can never change the database,
// whatever functions, pragmas or subqueries it holds.

#include "persistence/uSqlite.h"

#include <QString>
#include <QStringList>

// The program's tables and views: what a user's condition may read.
QStringList ProgramReadableTables();

class TRecordConditionScope {
public:
  // Checks `condition` (an empty or blank one is no condition) and makes the connection read-only
  // for as long as the scope lives. Raises EVantoroError naming the condition when it is not one
  // condition over the records table or tries more than reading.
  TRecordConditionScope(TSqliteConnection &connection, const QString &condition);
  TRecordConditionScope(const TRecordConditionScope &) = delete;
  TRecordConditionScope &operator=(const TRecordConditionScope &) = delete;

private:
  TSqliteReadOnlyScope FScope;
};
