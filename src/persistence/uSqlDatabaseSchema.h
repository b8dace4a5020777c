#pragma once

// The empty database of structure version 3: the statements of data/Vantoro.sql, built into the
// program so that it can create its database when the template beside the executable is missing.

#include <QString>

class TSqliteConnection;

// The structure version that the schema and the upgrade produce.
constexpr int DatabaseStructureVersion = 3;

// The statements that create the empty database.
QString DatabaseSchemaSql();

// Creates the tables, indexes, views and the version row in the connection's (empty) database.
void CreateDatabaseStructure(TSqliteConnection &connection);
