#include "conversion/uDbConversion.h"

#include "conversion/uBuiltInForms.h"

#include "conversion/uShootDatabase.h"
#include "foundation/uDataMaps.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "interchange/uXMLImport.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

#include <QSet>

#include <exception>
#include <memory>

namespace {

// A table interface that inserts the new items of a collection inside a transaction its caller
// holds: the conversion writes every kind in one transaction, which a commit of the interface's own
// would not allow.
template <class TInterface> class TInsertWriter : public TInterface {
public:
  using TInterface::TInterface;
  void InsertNew(TProviderBase &collection) {
    for (int i = 0; i < collection.Count(); ++i)
      if (collection.ItemAt(i)->New())
        this->AddNewRecord(collection, i);
  }
};

// Copies every item of a legacy collection (payload with its GUID) as a new item of `copy`.
void CopyAsNew(TProviderBase &legacy, TProviderBase &copy) {
  for (int i = 0; i < legacy.Count(); ++i) {
    TProviderItem *item = copy.Add();
    item->Assign(*legacy.ItemAt(i));
    item->Data()->SetGuid(legacy.ItemAt(i)->Data()->Guid());
    item->SetStatus(isNew);
  }
}

// The GUID texts of a table's rows.
QSet<QString> StoredGuids(TSqliteConnection &connection, const QString &table) {
  QSet<QString> guids;
  TSqliteStatement rows = connection.Prepare(QStringLiteral("SELECT guid FROM ") + table);
  while (rows.Step())
    guids.insert(GuidToText(TextToGuid(rows.ColumnText(0))));
  return guids;
}

QString AlreadyStored() { return QStringLiteral(" is in the database already"); }

bool ReadBool(const QVariantMap &parameters, const QString &name) {
  const QVariant value = parameters.value(name);
  if (value.typeId() != QMetaType::Bool)
    throw EVantoroError(QStringLiteral("The conversion parameter \"%1\" is not a Boolean").arg(name));
  return value.toBool();
}

} // namespace

TDbConversion::TDbConversion(TShootSqlDatabase &database, TMessage message)
    : FDatabase(database), FMessage(std::move(message)) {}

void TDbConversion::SetOptions(bool convert, bool populate) {
  FConvert = convert;
  FPopulate = populate;
}

void TDbConversion::ReadParameters(const QVariantMap &parameters) {
  SetOptions(ReadBool(parameters, ParamConvert), ReadBool(parameters, ParamPopulate));
}

void TDbConversion::Log(const QString &line) const {
  if (FMessage)
    FMessage(MsgLog, line);
}

void TDbConversion::Step(const QString &step) const {
  if (FStepHook)
    FStepHook(step);
  Log(step);
}

void TDbConversion::Failed(const QString &step) const {
  if (FMessage)
    FMessage(MsgFailed, step);
}

void TDbConversion::LogException(const QString &className, const QString &message) const {
  Log(QStringLiteral("  ERROR: An exception occurred"));
  Log(QStringLiteral("   ") + className + QStringLiteral(": ") + message);
}

void TDbConversion::LogException(const std::exception &error) const {
  if (const auto *database = dynamic_cast<const EDatabaseError *>(&error))
    LogException(QStringLiteral("EDatabaseError"), database->Message());
  else if (const auto *vantoro = dynamic_cast<const EVantoroError *>(&error))
    LogException(QStringLiteral("EVantoroError"), vantoro->Message());
  else
    LogException(QStringLiteral("Exception"), QString::fromLocal8Bit(error.what()));
}

bool TDbConversion::IsAvailable(const QString &group) const {
  if (!FDisciplines)
    return CheckAvailability(group);
  return group.trimmed().isEmpty() || FDisciplines->GetIsGroupAvailable(group);
}

TDbConversionResult TDbConversion::ConvertDatabase() {
  TDbConversionResult result;
  Log(QStringLiteral("Opening New Database"));
  std::unique_ptr<TShootDatabase> legacy;
  if (FConvert) {
    Log(QStringLiteral("Reading Old Database. . ."));
    legacy = ReadLegacy(result);
  }
  if (legacy || FPopulate) {
    try {
      const std::unique_ptr<TSqliteTransaction> transaction = BeginWriting(legacy != nullptr);
      if (legacy)
        result.Converted = WriteLegacy(*legacy, result);
      if (FPopulate) {
        Step(QStringLiteral("Reading Population Datafile. . ."));
        result.Populated = Populate(result);
      }
      if (FStepHook)
        FStepHook(StepCommit);
      transaction->Commit();
    } catch (const std::exception &error) {
      // The transaction has been rolled back: the database is as it was before the run.
      Failed();
      LogException(error);
      Log(QStringLiteral("  Nothing was written to the database; the conversion can simply run again."));
      result.Errors = true;
      result.Converted = false;
      result.Populated = false;
      ReloadCollections();
    }
  }
  Log(QString());
  Log(QStringLiteral("Completed"));
  return result;
}

std::unique_ptr<TShootDatabase> TDbConversion::ReadLegacy(TDbConversionResult &result) {
  std::unique_ptr<TShootDatabase> legacy;
  try {
    legacy = std::make_unique<TShootDatabase>(FSourceSet ? FSource : TLegacySource::Default());
  } catch (const EVantoroError &error) {
    Failed(QStringLiteral("ReadOldDatabase"));
    LogException(QStringLiteral("EVantoroError"), error.Message());
    result.Errors = true;
    result.Failure = error.Message();
    return nullptr;
  }
  for (const QString &line : legacy->Report().Lines())
    Log(QStringLiteral("  ") + line);
  if (legacy->Report().AnythingLeftOut()) {
    Failed(QStringLiteral("ReadOldDatabase"));
    result.Errors = true;
  }
  return legacy;
}

std::unique_ptr<TSqliteTransaction> TDbConversion::BeginWriting(bool converting) {
  // The one place where the run starts to change the database. Copying an old database in changes
  // many records at once: an automatic backup comes first, and without it nothing is written.
  if (FBeforeWriting)
    FBeforeWriting();
  else if (converting)
    TDatabaseBackups::Make(FDatabase, BackupReasons::Conversion);
  return std::make_unique<TSqliteTransaction>(FDatabase.Connection());
}

void TDbConversion::ReloadCollections() {
  // Loaded forms and ranges may claim rows that were rolled back; read them again as stored.
  try {
    FDatabase.Reload();
  } catch (const EVantoroError &error) {
    LogException(error);
  }
}

bool TDbConversion::WriteLegacy(TShootDatabase &legacy, TDbConversionResult &result) {
  TSqliteConnection &connection = FDatabase.Connection();
  const QString alias = FDatabase.Name();
  TInsertWriter<TSqlShooterInterface> shooterWriter(connection);
  TInsertWriter<TSqlFormInterface> formWriter(connection);
  TInsertWriter<TSqlRangeInterface> rangeWriter(connection);
  TInsertWriter<TSqlDetailsInterface> detailsWriter(connection, &FDatabase);
  shooterWriter.SetDatabaseName(alias);
  formWriter.SetDatabaseName(alias);
  rangeWriter.SetDatabaseName(alias);
  detailsWriter.SetDatabaseName(alias);

  TProviderShooter shooters;
  TProviderForm forms;
  TProviderRange ranges;
  TProviderDetails details;
  bool recordsValid = true;
  try {
    TSqliteTransaction transaction(connection);
    // An item whose GUID the database holds already (an earlier run, a built-in range) is that
    // item: it is not written again, and the records refer to the stored one.
    const auto convertKind = [&](const QString &plural, const QString &table, TProviderBase &source,
                                 TProviderBase &copy, auto &writer) {
      const QSet<QString> stored = StoredGuids(connection, FDatabase.GetTableName(table));
      Step(QStringLiteral("Enumerating ") + plural);
      for (int i = 0; i < source.Count(); ++i) {
        const TRifleRecordBase *data = source.ItemAt(i)->Data();
        Step(QStringLiteral("  %1 %2%3")
                 .arg(i)
                 .arg(EntityName(data), stored.contains(data->PrimaryKey()) ? AlreadyStored() : QString()));
      }
      Step(QStringLiteral("Copying ") + plural);
      CopyAsNew(source, copy);
      for (int i = 0; i < copy.Count(); ++i)
        if (stored.contains(copy.ItemAt(i)->Data()->PrimaryKey()))
          copy.ItemAt(i)->SetStatus(isNormal);
      Step(QStringLiteral("Writing ") + plural);
      writer.InsertNew(copy);
    };
    convertKind(QStringLiteral("Shooters"), SqlTables::Shooters, legacy.Shooters(), shooters, shooterWriter);
    convertKind(QStringLiteral("Forms"), SqlTables::Forms, legacy.Forms(), forms, formWriter);
    convertKind(QStringLiteral("Ranges"), SqlTables::Ranges, legacy.Ranges(), ranges, rangeWriter);

    const QSet<QString> storedRecords = StoredGuids(connection, FDatabase.GetTableName(SqlTables::Records));
    Step(QStringLiteral("Enumerating Records"));
    TProviderRecord &records = legacy.Records();
    for (int j = 0; j < records.Count(); ++j) {
      const TProviderRecordItem &record = *records.ItemAt(j);
      const TShootDetails &card = *record.DataDetails()->Data();
      const QString date = DateTimeToSqlStr(card.Date());
      if (record.DataRange() && record.DataForm())
        Step(QStringLiteral("  %1 %2 (%3, %4) @ %5%6")
                 .arg(j)
                 .arg(card.Keys().ShooterName(), card.Keys().RangeName(), card.Keys().FormName(), date,
                      storedRecords.contains(card.PrimaryKey()) ? AlreadyStored() : QString()));
      else
        Step(QStringLiteral("  %1 %2 @ %3 is invalid").arg(j).arg(card.Keys().ShooterName(), date));
    }
    Step(QStringLiteral("Copying Records"));
    CopyAsNew(legacy.Details(), details);
    Step(QStringLiteral("Normalising Records"));
    for (int j = 0; j < records.Count(); ++j) {
      const TProviderRecordItem &record = *records.ItemAt(j);
      TProviderDetailsItem &copy = *details.ItemAt(j);
      TRecordKeys &keys = copy.Data()->Keys();
      // A record without its shooter, range or form cannot be stored: it stays out of the database.
      if (!record.DataShooter() || !record.DataForm() || !record.DataRange()) {
        copy.SetStatus(isNormal);
        recordsValid = false;
        continue;
      }
      if (storedRecords.contains(copy.Data()->PrimaryKey()))
        copy.SetStatus(isNormal);
      keys.SetShooterName(record.DataShooter()->Data()->PrimaryKey());
      keys.SetFormName(record.DataForm()->Data()->PrimaryKey());
      keys.SetRangeName(record.DataRange()->Data()->PrimaryKey());
    }
    Step(QStringLiteral("Writing Records"));
    detailsWriter.InsertNew(details);
    transaction.Commit();
  } catch (const std::exception &error) {
    // The legacy part has been rolled back: nothing of the earlier database is in the new one.
    Failed();
    LogException(error);
    Log(QStringLiteral("  Nothing was copied from the old database; it will be converted again at the next start."));
    result.Errors = true;
    return false;
  }
  if (!recordsValid) {
    Failed(QStringLiteral("ConvertDetails"));
    result.Errors = true;
  }
  return true;
}

bool TDbConversion::Populate(TDbConversionResult &result) {
  try {
    // The built-in ranges stand or fall on their own within the run.
    TSqliteTransaction transaction(FDatabase.Connection());
    // Collections loaded before the legacy data went in do not know the copies of built-in ranges;
    // load them again so that those copies are refreshed instead of added twice.
    if (FDatabase.Initialised())
      FDatabase.Reinitialise();
    else
      FDatabase.Initialise();
    // A ranges file that cannot be read whole is an error to show, but retrying at every start would
    // not mend it: only a database error leaves the loading to do.
    if (!PopulateRanges(*FDatabase.Ranges())) {
      Failed(QStringLiteral("PopulateDetails"));
      result.Errors = true;
    }
    Step(QStringLiteral("Adding Forms"));
    AddBuiltInForms(*FDatabase.Forms());
    FDatabase.Commit();
    transaction.Commit();
  } catch (const std::exception &error) {
    Failed(QStringLiteral("PopulateDetails"));
    LogException(error);
    Log(QStringLiteral("  The built-in ranges will be loaded again at the next start."));
    result.Errors = true;
    ReloadCollections();
    return false;
  }
  return true;
}

bool TDbConversion::PopulateRanges(TProviderRange &target) {
  Step(QStringLiteral("Parsing Ranges"));
  const QString fileName = FRangesFile.isEmpty() ? ProgramConstants().SupportFiles().PopRanges : FRangesFile;
  TXMLImport reader;
  reader.SetImportOptions(soNoRecords | soRanges);
  bool ok = true;
  const TTaskMessage comm = [this](int number, const QVariant &value) {
    if (number == TXMLImport::MsgStatus || number == TXMLImport::MsgFailure)
      Log(value.toString());
  };
  try {
    ok = reader.Execute(saFile, fileName, comm);
  } catch (const EVantoroError &error) {
    Log(QStringLiteral("Error: "));
    Log(QStringLiteral("  (EVantoroError: ") + error.Message() + u')');
    ok = false;
  }

  Step(QStringLiteral("Adding Ranges"));
  const TProviderRange &read = reader.Ranges();
  for (int i = 0; i < read.Count(); ++i) {
    const TRange &source = *read.Data(i);
    if (TProviderRangeItem *stored = target.ByGuid(source.Guid())) {
      // A range the user renamed is the user's now; one under its own name is brought up to date.
      if (stored->Data()->Name().compare(source.Name(), Qt::CaseInsensitive) != 0)
        continue;
      const std::int32_t id = stored->Data()->Id();
      stored->Data()->AssignContents(source);
      stored->Data()->SetId(id);
      if (!stored->New())
        stored->Edit();
      continue;
    }
    TProviderRangeItem *added = target.Add();
    added->Data()->Assign(source);
    added->Data()->SetId(0);
    added->SetStatus(isNew);
    added->Data()->SetIsHidden(!IsAvailable(source.Group()));
  }
  return ok;
}
