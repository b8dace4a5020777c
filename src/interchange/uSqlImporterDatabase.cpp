// The database importer: the source file's working copy is attached to the open connection under a
// fresh alias and read through a second database object on that alias. Re-pointed records are
// changed in the working copy only; the source file is read once, to make the copy.

#include "interchange/uSqlImporter.h"

#include "foundation/uGlobal.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QFile>

TShootSqlImporter::TShootSqlImporter(TShootSqlDatabase &database)
    : TShootSqlImporterBase(database), FImportDatabase(database.CreateShared()), FWorkingCopy(GetTemporaryFilename()) {}

TShootSqlImporter::~TShootSqlImporter() {
  if (FAttached)
    Detach();
  FImportDatabase.reset();
  QFile::remove(FWorkingCopy);
}

void TShootSqlImporter::SetFilename(const QString &name) {
  if (FAttached)
    Detach();
  TShootSqlImporterBase::SetFilename(name);
  FAlias = QStringLiteral("import") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
  QFile::remove(FWorkingCopy);
  if (!name.isEmpty() && !QFile::copy(name, FWorkingCopy))
    SetErrorStr(QStringLiteral("Cannot copy \"%1\" to a working file").arg(name));
}

bool TShootSqlImporter::Attach() {
  if (FAttached)
    return true;
  if (!QFile::exists(FWorkingCopy)) {
    if (ErrorStr().isEmpty())
      SetErrorStr(QStringLiteral("Cannot open \"%1\"").arg(Filename()));
    return false;
  }
  try {
    Database().AttachDatabase(FWorkingCopy, FAlias);
    FAttached = true;
    FImportDatabase = Database().CreateShared();
    FImportDatabase->SetName(FAlias);
    // A source of an older structure is brought up to date (in the working copy).
    FImportDatabase->StructureCheck();
    return true;
  } catch (const EVantoroError &error) {
    SetErrorStr(error.Message());
    return false;
  }
}

bool TShootSqlImporter::Detach() {
  if (!FAttached)
    return true;
  try {
    // The second database object's collections go first: they may hold statements on the alias.
    FImportDatabase = Database().CreateShared();
    Database().DetachDatabase(FAlias);
    FAttached = false;
    return true;
  } catch (const EVantoroError &error) {
    SetErrorStr(error.Message());
    return false;
  }
}

bool TShootSqlImporter::SanityCheck() {
  try {
    for (const QString &table : {SqlTables::Settings, SqlTables::Forms, SqlTables::Ranges, SqlTables::RangesRings,
                                 SqlTables::Shooters, SqlTables::Records, SqlTables::RecordsShots})
      if (!FImportDatabase->TableExists(table))
        return false;
    return true;
  } catch (const EVantoroError &error) {
    SetErrorStr(error.Message());
    return false;
  }
}

bool TShootSqlImporter::VersionCheck() { return Database().GetVersion() >= FImportDatabase->GetVersion(); }

bool TShootSqlImporter::Initialise() {
  FImportDatabase->Initialise();
  return true;
}

TProviderBase *TShootSqlImporter::GetRanges() { return FImportDatabase->Ranges(); }
TProviderBase *TShootSqlImporter::GetForms() { return FImportDatabase->Forms(); }
TProviderBase *TShootSqlImporter::GetShooters() { return FImportDatabase->Shooters(); }

QString TShootSqlImporter::RecordForeignKeyName(TImportKind kind) const {
  switch (kind) {
  case ikShooter:
    return QStringLiteral("shooterGuid");
  case ikForm:
    return QStringLiteral("formGuid");
  case ikRange:
    return QStringLiteral("rangeGuid");
  }
  return QString();
}

void TShootSqlImporter::PrepareImport() {
  // The per-record lookups by record, shot, shooter and attribute are indexed in the working copy.
  static const char *const indexes[] = {
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblRecordsShotsRecord] ON [tblRecordsShots]([recordId]  ASC)",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblRecordsShotsNumber] ON [tblRecordsShots]([number]  ASC, [isSighter]  "
      "ASC)",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblRecordsShooter] ON [tblRecords]([shooterGuid]  ASC)",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblTagsTag] ON [tblTags]([tag]  ASC)",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblTagsValue] ON [tblTags]([value]  ASC)",
      "CREATE UNIQUE INDEX IF NOT EXISTS %s.[IDX_tblTagsTagValue] ON [tblTags]([tag]  ASC,[value]  ASC)",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblRecordsTagsRecord] ON [tblRecordsTags]([recordGuid]  ASC)",
      "CREATE UNIQUE INDEX IF NOT EXISTS %s.[IDX_tblRecordsTagsRecordTagId] ON [tblRecordsTags]([recordGuid]  ASC, "
      "[tagId]  ASC )",
      "CREATE INDEX IF NOT EXISTS %s.[IDX_tblRecordsTagId] ON [tblRecordsTags]([tagId]  ASC)",
  };
  for (const char *sql : indexes)
    Database().Connection().Exec(QString::fromLatin1(sql).replace(QStringLiteral("%s"), FAlias));
}

bool TShootSqlImporter::Repoint(TImportKind kind, const QString &importedGuid, const QString &databaseGuid) {
  const QString column = RecordForeignKeyName(kind);
  if (column.isEmpty())
    return true;
  // Both GUIDs are bound: they come from a file this program did not write.
  TSqliteStatement update(Database().Connection(), QStringLiteral("UPDATE ") +
                                                       FImportDatabase->GetTableName(SqlTables::Records) +
                                                       QStringLiteral(" SET ") + column +
                                                       QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"));
  update.BindText(1, databaseGuid);
  update.BindText(2, importedGuid);
  update.Execute();
  return true;
}

int TShootSqlImporter::ImportRecordCount() {
  TSqliteStatement query(Database().Connection(),
                         QStringLiteral("SELECT count(*) FROM ") + FImportDatabase->GetTableName(SqlTables::Records));
  return query.Step() ? query.ColumnInt(0) : 0;
}

void TShootSqlImporter::ImportRecords() {
  // Read after the re-pointing, so the records carry the database's GUIDs where they were merged.
  std::unique_ptr<TProviderDetailsSql> imported = FImportDatabase->DetailsInterface().GetRecordset();

  // The attributes of every imported record in one query.
  QHash<QString, QStringList> attributes;
  {
    TSqliteStatement query(Database().Connection(),
                           QStringLiteral("SELECT r.recordGuid, t.tag, t.value FROM ") +
                               FImportDatabase->GetTableName(SqlTables::RecordsTags) + QStringLiteral(" r JOIN ") +
                               FImportDatabase->GetTableName(SqlTables::Tags) +
                               QStringLiteral(" t ON t.id = r.tagId WHERE t.value <> '' ORDER BY r.rowid"));
    while (query.Step())
      attributes[query.ColumnText(0)].append(MakeTagLine(query.ColumnText(1), query.ColumnText(2)));
  }
  StoreRecords(*imported, [&](int index) { return attributes.value(imported->Data(index)->PrimaryKey()); });
}

void TShootSqlImporter::FinishImport() { Detach(); }
