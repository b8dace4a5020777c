#include "interchange/uRecordClipboard.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QBuffer>

#include <utility>
#include <vector>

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
  database.DetailsInterface().CommitRecordset(*added);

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
