/*
 * Builds whole records on demand by looking up each details item's shooter, form and range by GUID
 * in the database facade, and reads each record's tags. Both results are cached in vectors indexed
 * like the items. Remove erases the same slot in each vector, so later entries shift down with
 * their items, and Clear empties both. A lookup that finds nothing falls back to a placeholder
 * owned by this object, which serves every record built here.
 */
#include "persistence/uProviderDetailsSql.h"

#include "foundation/uUpdateScope.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uTags.h"

namespace {
const QString InvalidName = QStringLiteral("<invalid>");
}

TProviderDetailsSql::TProviderDetailsSql(TShootSqlDatabase *database)
    : TProviderDetails(database ? database->Shooters() : nullptr), FDatabase(database) {
  FInvalidShooter.SetName(InvalidName);
  FInvalidForm.SetName(InvalidName);
  FInvalidForm.SetSighters(99);
  FInvalidRange.SetName(InvalidName);
  if (database)
    FMoAConvention = database->MoAConvention();
}

// The caches go first: their records refer to the details that the items own.
TProviderDetailsSql::~TProviderDetailsSql() {
  FFullRecords.clear();
  FRecordTags.clear();
}

std::shared_ptr<TProviderRecordItem> TProviderDetailsSql::FullRecord(int index) {
  TProviderDetailsItem *detailsItem = ItemAt(index);
  // The cache grows to ten slots beyond Count(): with 50 items, a request for index 3 on an empty
  // cache sizes it to 60.
  if (FFullRecords.size() < static_cast<std::size_t>(index) + 1)
    FFullRecords.resize(static_cast<std::size_t>(Count()) + 10);
  // The slot's previous record is let go before the new one is built; a caller still holding it
  // keeps its own copy.
  FFullRecords[static_cast<std::size_t>(index)].reset();

  auto item = std::make_shared<TProviderRecordItem>(nullptr);
  item->SetRecordClass(FRecordPrototype);
  TShootRecord &record = *item->Data();
  record.Shots().SetMoAConvention(FMoAConvention);
  const TRecordKeys &keys = detailsItem->Data()->Keys();

  TProviderFormItem *form = nullptr;
  TProviderShooterItem *shooter = nullptr;
  TProviderRangeItem *range = nullptr;
  if (FDatabase) {
    // Keys hold GUID text; an empty key or a missing provider skips the lookup and leads to the
    // placeholder below.
    if (!keys.FormName().isEmpty() && FDatabase->Forms())
      form = FDatabase->Forms()->ByGuid(keys.FormName());
    if (!keys.ShooterName().isEmpty() && FDatabase->Shooters())
      shooter = FDatabase->Shooters()->ByGuid(keys.ShooterName());
    if (!keys.RangeName().isEmpty() && FDatabase->Ranges())
      range = FDatabase->Ranges()->ByGuid(keys.RangeName());
  }

  {
    // A single update scope spans all the links, so the record takes in its form, shooter, range
    // and details together.
    const TUpdateScope batch(record);
    // Placeholders are shared by every record of this collection and are never changed by them.
    if (form)
      item->SetDataForm(form);
    else
      record.SetForm(&FInvalidForm);
    if (shooter)
      item->SetDataShooter(shooter);
    else
      record.SetShooter(&FInvalidShooter);
    if (range)
      item->SetDataRange(range);
    else
      record.SetRange(&FInvalidRange);
    item->SetDataDetails(detailsItem);
    // The record takes the details' GUID, so the record returned by FullRecordByGuid carries the
    // GUID it was looked up by.
    record.SetGuid(detailsItem->Data()->Guid());
  }

  FFullRecords[static_cast<std::size_t>(index)] = item;
  return item;
}

void TProviderDetailsSql::ReleaseFullRecord(int index) {
  // Negative and out-of-range indexes are ignored.
  if (index >= 0 && static_cast<std::size_t>(index) < FFullRecords.size())
    FFullRecords[static_cast<std::size_t>(index)].reset();
}

std::shared_ptr<TProviderRecordItem> TProviderDetailsSql::FullRecordByGuid(const QString &guidText) {
  TProviderItem *item = ByGuid(guidText);
  return item ? FullRecord(item->Index()) : nullptr;
}

const QStringList &TProviderDetailsSql::RecordTags(int index) {
  const TShootDetails *details = Data(index);
  // Every call resizes the tag cache to Count() plus ten and replaces the slot's list, so a
  // reference returned earlier for the same index no longer refers to a live list.
  FRecordTags.resize(static_cast<std::size_t>(Count()) + 10);
  auto &entry = FRecordTags[static_cast<std::size_t>(index)];
  entry.reset();
  QStringList tags;
  // Without a database the record gets an empty list.
  if (FDatabase)
    tags = FDatabase->TagsInterface().GetRecordTags(*details);
  entry = std::make_unique<QStringList>(std::move(tags));
  return *entry;
}

const QStringList *TProviderDetailsSql::RecordTagsByGuid(const QString &guidText) {
  TProviderItem *item = ByGuid(guidText);
  return item ? &RecordTags(item->Index()) : nullptr;
}

void TProviderDetailsSql::Remove(int index) {
  // Erasing rather than resetting keeps each cached slot at its item's index once the base class
  // removes the item and the later items move down.
  if (static_cast<std::size_t>(index) < FFullRecords.size())
    FFullRecords.erase(FFullRecords.begin() + index);
  if (static_cast<std::size_t>(index) < FRecordTags.size())
    FRecordTags.erase(FRecordTags.begin() + index);
  TProviderDetails::Remove(index);
}

void TProviderDetailsSql::Clear() {
  FFullRecords.clear();
  FRecordTags.clear();
  TProviderDetails::Clear();
}
