#include "interchange/uRecordClipboard.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QBuffer>

#include <utility>
#include <vector>

namespace {

// The database's item the key names, or the document's one added to the database (once, with its
// GUID); false when neither has it.
bool ResolveKey(TProviderBase &databaseItems, const TProviderBase &documentItems, const QString &key) {
  const QUuid guid = TextToGuid(key);
  if (guid.isNull())
    return false;
  if (databaseItems.ByGuid(guid))
    return true;
  const TProviderItem *carried = documentItems.ByGuid(guid);
  if (!carried)
    return false;
  TProviderItem *item = databaseItems.Add();
  item->Data()->Assign(*carried->Data());
  item->Data()->SetId(0);
  item->SetStatus(isNew);
  return true;
}

// Records pasted into another database than the one they were copied from name shooters, forms or
// ranges it may not hold: those the document carries are added, and a record naming one that is in
// neither stops the paste, since it would be stored pointing nowhere.
void AddItemsTheRecordsUse(TShootSqlDatabase &database, const TXMLImport &reader, TProviderDetailsSql &records) {
  database.Initialise();
  int unresolved = 0;
  for (int i = 0; i < records.Count(); ++i) {
    const TRecordKeys &keys = records.Data(i)->Keys();
    const bool shooter = ResolveKey(*database.Shooters(), reader.Shooters(), keys.ShooterName());
    const bool form = ResolveKey(*database.Forms(), reader.Forms(), keys.FormName());
    const bool range = ResolveKey(*database.Ranges(), reader.Ranges(), keys.RangeName());
    if (!shooter || !form || !range)
      ++unresolved;
  }
  if (unresolved > 0)
    throw EVantoroError(QStringLiteral("%1 of the records on the clipboard name a shooter, form or range that is "
                                       "neither in this database nor on the clipboard.")
                            .arg(unresolved));
  database.Commit();
}

} // namespace

QByteArray RecordClipboardDocument(TShootSqlDatabase &database, TProviderDetailsSql &records, bool asCopy) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TXMLExport writer(database);
  writer.SetRecordset(&records);
  TSerializeOptions options = soNoRecordStats;
  if (asCopy)
    options |= soIsCopy;
  writer.SetExportOptions(options);
  writer.Execute(saStream, QStringConverter::Utf8, &buffer, QString());
  buffer.close();
  return bytes;
}

TPasteResult PasteRecords(TShootSqlDatabase &database, const QByteArray &document,
                          const std::optional<TPasteTarget> &target) {
  TXMLImport reader;
  // The shooters, forms and ranges the records use travel with them, for a paste into another
  // database.
  reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  QString failure;
  if (!reader.ExecuteBytes(document, [&failure](int number, const QVariant &value) {
        if (number == TXMLImport::MsgFailure)
          failure = value.toString();
      }))
    throw EVantoroError(failure.isEmpty() ? QStringLiteral("The clipboard does not hold records that can be pasted.")
                                          : failure);

  TPasteResult result;
  TProviderDetails &read = reader.Details();
  TSqlTagsInterface &tags = database.TagsInterface();
  std::unique_ptr<TProviderDetailsSql> added = database.DetailsInterface().NewRecordset();
  // Attributes go on once the records are stored: (record GUID text, record index in the document).
  std::vector<std::pair<QString, int>> attributes;
  QStringList moving;
  const QString targetKey = target ? GuidToText(target->Guid) : QString();

  TSqliteTransaction transaction(database.Connection());
  for (int i = 0; i < read.Count(); ++i) {
    const TShootDetails &source = *read.Data(i);
    if (!source.Guid().isNull()) {
      const QString guid = source.PrimaryKey();
      ++result.CutRecords;
      result.Records.append(guid);
      if (RecordExists(database, guid)) {
        moving.append(guid);
        continue;
      }
      // Cut in another copy of the program: it arrives here with its own GUID.
      TProviderDetailsItem *item = added->Add();
      item->Data()->AssignContents(source);
      item->Data()->SetGuid(source.Guid());
      item->SetStatus(isNew);
      if (target)
        SetRecordKey(*item->Data(), target->Kind, targetKey);
      attributes.emplace_back(guid, i);
      continue;
    }
    TProviderDetailsItem *item = added->AddNew();
    item->Data()->AssignContents(source);
    if (target)
      SetRecordKey(*item->Data(), target->Kind, targetKey);
    result.Records.append(item->Data()->PrimaryKey());
    attributes.emplace_back(item->Data()->PrimaryKey(), i);
  }
  try {
    AddItemsTheRecordsUse(database, reader, *added);
    database.DetailsInterface().CommitRecordset(*added);
  } catch (...) {
    // Items added to the loaded collections are dropped with the transaction.
    database.Reload();
    throw;
  }

  tags.BeginUpdate();
  try {
    for (const auto &[guid, index] : attributes)
      for (const auto &[name, value] : reader.AttributePairsForRecord(index))
        tags.AddRecordTag(guid, name, value);
  } catch (...) {
    tags.EndUpdate(false);
    throw;
  }
  tags.EndUpdate(true);

  if (target && !moving.isEmpty())
    MoveRecords(database, moving, target->Kind, target->Guid);
  transaction.Commit();
  return result;
}
