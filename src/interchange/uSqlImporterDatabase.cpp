// The database importer: the source file's working copy is attached to the open connection under a
// fresh alias and read through a second database object on that alias. Re-pointed records are
// changed in the working copy only; the source file is read once, to make the copy.

#include "interchange/uSqlImporter.h"

#include "foundation/uGlobal.h"
#include "interchange/uImportFiles.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QSet>

#include <climits>

namespace {

// The columns the program reads from a source database, table by table (after the structure check
// has brought an older source up to date).
struct TRequiredTable {
  QString Table;
  QStringList Columns;
};

const std::vector<TRequiredTable> &RequiredTables() {
  static const std::vector<TRequiredTable> tables = {
      {SqlTables::Settings, {QStringLiteral("setting"), QStringLiteral("value")}},
      {SqlTables::Forms,
       {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("name"), QStringLiteral("sighters"),
        QStringLiteral("shots")}},
      {SqlTables::Ranges,
       {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("name"), QStringLiteral("distance"),
        QStringLiteral("measurement"), QStringLiteral("width"), QStringLiteral("height")}},
      {SqlTables::RangesRings,
       {QStringLiteral("rangeId"), QStringLiteral("radius"), QStringLiteral("scoreDisplay"),
        QStringLiteral("scoreMajorVal"), QStringLiteral("scoreMinorVal"), QStringLiteral("colourRing"),
        QStringLiteral("colourBorder")}},
      {SqlTables::Shooters, {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("name")}},
      {SqlTables::Records,
       {QStringLiteral("id"), QStringLiteral("guid"), QStringLiteral("shooterGuid"), QStringLiteral("rangeGuid"),
        QStringLiteral("formGuid"), QStringLiteral("date"), QStringLiteral("comment"), QStringLiteral("elevation"),
        QStringLiteral("windage"), QStringLiteral("foresight"), QStringLiteral("sightersDone"),
        QStringLiteral("updateStamp")}},
      {SqlTables::RecordsShots,
       {QStringLiteral("recordId"), QStringLiteral("number"), QStringLiteral("display"), QStringLiteral("isSighter"),
        QStringLiteral("positionX"), QStringLiteral("positionY"), QStringLiteral("call"), QStringLiteral("sightX"),
        QStringLiteral("sightY")}},
  };
  return tables;
}

} // namespace

TShootSqlImporter::TShootSqlImporter(TShootSqlDatabase &database)
    : TShootSqlImporterBase(database), FImportDatabase(database.CreateShared()),
      FWorkingCopy(ImportWorkFiles::NewName(database.FileName(), QStringLiteral("source"))) {}

TShootSqlImporter::~TShootSqlImporter() {
  if (FAttached)
    Detach();
  FImportDatabase.reset();
  ImportWorkFiles::Remove(FWorkingCopy);
}

void TShootSqlImporter::SetFilename(const QString &name) {
  if (FAttached)
    Detach();
  TShootSqlImporterBase::SetFilename(name);
  SetErrorStr(QString());
  FAlias = QStringLiteral("import") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
  ImportWorkFiles::Remove(FWorkingCopy);
  FCopied = false;
  if (name.isEmpty())
    return;
  // The kind of the file first: a pipe or a device is never opened.
  if (const QString problem = ImportFileProblem(name); !problem.isEmpty()) {
    SetErrorStr(problem);
    return;
  }
  try {
    CopySourceDatabase(name, FWorkingCopy);
    FCopied = true;
  } catch (const EVantoroError &error) {
    SetErrorStr(error.Message());
  }
}

bool TShootSqlImporter::Attach() {
  if (FAttached)
    return true;
  if (!FCopied) {
    if (ErrorStr().isEmpty())
      SetErrorStr(QStringLiteral("Cannot open \"%1\"").arg(Filename()));
    return false;
  }
  try {
    Database().AttachDatabase(FWorkingCopy, FAlias);
    FAttached = true;
    FImportDatabase = Database().CreateShared();
    FImportDatabase->SetName(FAlias);
    // The copy of a source kept with a write-ahead log would keep one too; a rollback journal keeps
    // the import's commit across both files atomic.
    Database().Connection().Exec(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(FAlias));
  } catch (const EDatabaseError &error) {
    SetErrorStr(QStringLiteral("The file \"%1\" cannot be opened for the import: %2")
                    .arg(Filename(), DatabaseProblemInWords(error.ExtendedResultCode())));
    return false;
  }
  try {
    // A source of an older structure is brought up to date (in the working copy).
    if (FImportDatabase->TableExists(SqlTables::Settings))
      FImportDatabase->StructureCheck();
  } catch (const EDatabaseError &) {
    // What the source lacks is named by SanityCheck.
  }
  return true;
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
  const QString notOurs = QStringLiteral("The file \"%1\" is not a Vantoro database: ").arg(Filename());
  try {
    for (const TRequiredTable &required : RequiredTables()) {
      if (!FImportDatabase->TableExists(required.Table)) {
        SetErrorStr(notOurs + QStringLiteral("it has no table %1").arg(required.Table));
        return false;
      }
      QSet<QString> columns;
      TSqliteStatement info(Database().Connection(),
                            QStringLiteral("PRAGMA %1.table_info(%2)").arg(FAlias, required.Table));
      while (info.Step())
        columns.insert(info.ColumnText(QStringLiteral("name")).toLower());
      for (const QString &column : required.Columns)
        if (!columns.contains(column.toLower())) {
          SetErrorStr(notOurs + QStringLiteral("its table %1 has no column %2").arg(required.Table, column));
          return false;
        }
    }
    // A shooter, form or range given twice could only be imported as one of the two.
    for (const auto &[table, kind] : {std::pair{SqlTables::Shooters, ikShooter}, std::pair{SqlTables::Forms, ikForm},
                                      std::pair{SqlTables::Ranges, ikRange}}) {
      TSqliteStatement twice(
          Database().Connection(),
          QStringLiteral("SELECT guid, name FROM %1 WHERE guid <> '' GROUP BY guid HAVING count(*) > 1 LIMIT 1")
              .arg(FImportDatabase->GetTableName(table)));
      if (twice.Step()) {
        SetErrorStr(QStringLiteral("The file \"%1\" holds the %2 \"%3\" (%4) more than once and cannot be imported")
                        .arg(Filename(), ImportKindName(kind).toLower(), twice.ColumnText(1), twice.ColumnText(0)));
        return false;
      }
    }
    return true;
  } catch (const EDatabaseError &error) {
    SetErrorStr(QStringLiteral("The file \"%1\" cannot be read: %2")
                    .arg(Filename(), DatabaseProblemInWords(error.ExtendedResultCode())));
    return false;
  }
}

bool TShootSqlImporter::VersionCheck() {
  const int own = Database().GetVersion();
  const int source = FImportDatabase->GetVersion();
  if (own >= source)
    return true;
  SetErrorStr(source == INT_MAX ? QStringLiteral("The version of the file \"%1\" cannot be read").arg(Filename())
                                : QStringLiteral("The file \"%1\" comes from a newer version of Vantoro (database "
                                                 "structure %2; this version reads up to %3)")
                                      .arg(Filename())
                                      .arg(source)
                                      .arg(own));
  return false;
}

bool TShootSqlImporter::Initialise() {
  try {
    FImportDatabase->Initialise();
    return true;
  } catch (const EDatabaseError &error) {
    SetErrorStr(QStringLiteral("The file \"%1\" cannot be read: %2")
                    .arg(Filename(), DatabaseProblemInWords(error.ExtendedResultCode())));
    return false;
  }
}

TProviderBase *TShootSqlImporter::GetRanges() { return FImportDatabase->Ranges(); }
TProviderBase *TShootSqlImporter::GetForms() { return FImportDatabase->Forms(); }
TProviderBase *TShootSqlImporter::GetShooters() { return FImportDatabase->Shooters(); }

QString TShootSqlImporter::RecordForeignKeyName(TImportKind kind) const { return RecordKeyColumn(kind); }

std::vector<TShootSqlImporterBase::TImportedRecordRef> TShootSqlImporter::ImportedRecordRefs() {
  std::vector<TImportedRecordRef> refs;
  TSqliteStatement query(Database().Connection(),
                         QStringLiteral("SELECT guid, shooterGuid, formGuid, rangeGuid, date, updateStamp FROM ") +
                             FImportDatabase->GetTableName(SqlTables::Records));
  while (query.Step()) {
    TImportedRecordRef &ref = refs.emplace_back();
    // The GUID as the loaded record gives it (its primary key); none for a record without one.
    const QUuid guid = TextToGuid(query.ColumnText(0));
    ref.Guid = guid.isNull() ? QString() : GuidToText(guid);
    ref.Shooter = query.ColumnText(1);
    ref.Form = query.ColumnText(2);
    ref.Range = query.ColumnText(3);
    ref.Date = UnixSecondsToDateTime(query.ColumnInt64(4));
    ref.UpdateStamp = query.ColumnInt64(5);
  }
  return refs;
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

  // The attributes of every imported record in one query (a source without the attribute tables
  // has none).
  QHash<QString, QStringList> attributes;
  if (FImportDatabase->TableExists(SqlTables::RecordsTags) && FImportDatabase->TableExists(SqlTables::Tags)) {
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
