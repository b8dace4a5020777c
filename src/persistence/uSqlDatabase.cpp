#include "persistence/uSqlDatabase.h"

#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlDatabaseSchema.h"
#include "persistence/uTags.h"

#include <QFileInfo>

#include <climits>

TShootSqlDatabase::TShootSqlDatabase(const QString &fileName) : FFileName(fileName) {
  OpenOwned();
  CreateFacade();
}

TShootSqlDatabase::TShootSqlDatabase(TSqliteConnection &connection)
    : FConnection(&connection), FFileName(connection.FileName()) {
  CreateFacade();
}

void TShootSqlDatabase::OpenOwned() {
  // The template beside the executable is copied in when the file is missing; without it the file
  // is missing or empty here and gets the same structure from the statements built into the program.
  const QFileInfo info(FFileName);
  const bool needsStructure = !info.exists() || info.size() == 0;
  FOwnedConnection = std::make_unique<TSqliteConnection>(FFileName);
  FConnection = FOwnedConnection.get();
  if (needsStructure)
    CreateDatabaseStructure(*FConnection);
}

std::unique_ptr<TShootSqlDatabase> TShootSqlDatabase::CreateShared() const {
  auto shared = std::make_unique<TShootSqlDatabase>(*FConnection);
  shared->SetMoAConvention(FMoAConvention);
  return shared;
}

void TShootSqlDatabase::Close() {
  if (FOwnedConnection)
    FOwnedConnection->Close();
}

void TShootSqlDatabase::Reopen() {
  if (!FOwnedConnection)
    return;
  FOwnedConnection->Close();
  const QFileInfo info(FFileName);
  const bool needsStructure = !info.exists() || info.size() == 0;
  FOwnedConnection->Open();
  if (needsStructure)
    CreateDatabaseStructure(*FConnection);
}

int TShootSqlDatabase::GetVersion() const {
  try {
    TSqliteStatement query(*FConnection, QStringLiteral("SELECT value FROM ") + GetTableName(SqlTables::Settings) +
                                             QStringLiteral(" WHERE setting = 'version'"));
    if (!query.Step())
      return 0;
    return query.ColumnInt(0);
  } catch (const EVantoroError &) {
    // A database that cannot tell its version is taken as current: no upgrade is attempted.
    return INT_MAX;
  }
}

void TShootSqlDatabase::StructureCheck() {
  if (GetVersion() >= DatabaseStructureVersion)
    return;

  // The version row is updated first (only an existing row); its failure is the caller's.
  FConnection->Exec(QStringLiteral("UPDATE ") + GetTableName(SqlTables::Settings) + QStringLiteral(" SET [value] = '") +
                    QString::number(DatabaseStructureVersion) + QStringLiteral("' WHERE [setting] = 'version'"));

  // Index names carry the alias, not the table: the engine accepts an index on an attached
  // database only in that form. The views' own statements name their tables without the alias: a
  // view is resolved in its own database, and an alias stored in it would make that file unreadable
  // once it is opened by itself.
  const QString ranges = GetTableName(SqlTables::Ranges);
  const QString statements[] = {
      QStringLiteral("ALTER TABLE ") + GetTableName(SqlTables::RecordsShots) +
          QStringLiteral(" ADD COLUMN [isMiss] INTEGER"),
      QStringLiteral("ALTER TABLE ") + ranges + QStringLiteral(" ADD COLUMN [defScoreMajorVal] REAL"),
      QStringLiteral("ALTER TABLE ") + ranges + QStringLiteral(" ADD COLUMN [defScoreMinorVal] REAL"),
      QStringLiteral("ALTER TABLE ") + ranges + QStringLiteral(" ADD COLUMN [defScoreDisplay] TEXT"),
      QStringLiteral("ALTER TABLE ") + ranges + QStringLiteral(" ADD COLUMN [rangeGroup] TEXT"),
      QStringLiteral("ALTER TABLE ") + ranges + QStringLiteral(" ADD COLUMN [isHidden] INTEGER"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ") + GetTableName(QStringLiteral("IDX_tblRangesGroup")) +
          QStringLiteral(" ON ") + SqlTables::Ranges + QStringLiteral("([rangeGroup]  ASC)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ") + GetTableName(QStringLiteral("IDX_tblRangesHidden")) +
          QStringLiteral(" ON ") + SqlTables::Ranges + QStringLiteral("([isHidden]  ASC)"),
      QStringLiteral("CREATE VIEW IF NOT EXISTS ") + GetTableName(SqlTables::RecordTagValuesView) +
          QStringLiteral(" AS SELECT r.recordGuid AS guid, t.tag AS tag, t.value AS value FROM ") + SqlTables::Tags +
          QStringLiteral(" t  INNER JOIN ") + SqlTables::RecordsTags +
          QStringLiteral(" r ON t.id = r.tagId WHERE t.value <> ''"),
      QStringLiteral("CREATE VIEW IF NOT EXISTS ") + GetTableName(SqlTables::RangeGroupsView) +
          QStringLiteral(" AS SELECT DISTINCT [rangeGroup] FROM ") + SqlTables::Ranges,
  };
  for (const QString &sql : statements) {
    try {
      FConnection->Exec(sql);
    } catch (const EVantoroError &) {
      // A column that exists already, or a view that exists: the next statement still runs.
    }
  }
}

bool TShootSqlDatabase::TableExists(const QString &table) const {
  TSqliteStatement query(*FConnection, QStringLiteral("select [sql] from ") +
                                           GetTableName(QStringLiteral("sqlite_master")) +
                                           QStringLiteral(" where [type] = 'table' and lower(name) = ? "));
  query.BindText(1, table.toLower());
  return query.Step();
}

QString TShootSqlDatabase::EscapeString(const QString &text, TEscapeOptions options) {
  QString result = text;
  if (options.testFlag(escDoubleQuote))
    result.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  if (options.testFlag(escSingleQuote))
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
  if (options.testFlag(escPercent))
    result.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  return result;
}

void TShootSqlDatabase::AttachDatabase(const QString &fileName, const QString &alias) {
  TSqliteStatement attach(*FConnection, QStringLiteral("ATTACH DATABASE ? AS ") + alias);
  attach.BindText(1, fileName);
  attach.Execute();
}

void TShootSqlDatabase::DetachDatabase(const QString &alias) {
  FConnection->Exec(QStringLiteral("DETACH DATABASE ") + alias);
}
