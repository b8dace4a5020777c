/*
 * Implements change-tracked collections of entities. Items hold an owned payload and a status, and
 * know their position through FIndex, which Remove and ExchangeItems renumber. The collection
 * keeps a hash from GUID text to item pointer, which Add, Delete, Remove and key changes reported
 * by payloads keep current. It reaches storage through a reader it may own or only borrow, and
 * tells listeners through its events.
 */
#include "persistence/uProviderBase.h"

#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"

#include <utility>

// Until the program constants exist, the built-in defaults are used.
int IndexInitSizeStandard() {
  return ProgramConstantsExist() ? ProgramConstants().DatabaseIndexes().InitSizeStandard : DefaultIndexInitSizeStandard;
}

int IndexInitSizeRecords() {
  return ProgramConstantsExist() ? ProgramConstants().DatabaseIndexes().InitSizeRecords : DefaultIndexInitSizeRecords;
}

// ---- TProviderItem ------------------------------------------------------------------------------

TProviderItem::TProviderItem(TProviderBase *collection) : FCollection(collection) {}

TProviderItem::~TProviderItem() = default;

// The previous payload is freed. The new payload reports its key changes to this item, which
// passes them on to the collection with its position.
void TProviderItem::SetRecordClass(const TRifleRecordBase &prototype) {
  FData = prototype.Create();
  FData->SetOnChangedPrimaryKey([this](TRifleRecordBase *, const QString &oldKey, const QString &newKey) {
    ItemChangedPrimaryKey(oldKey, newKey);
  });
}

// The status is set before the notice, so listeners already see the item as deleted.
void TProviderItem::Delete() {
  SetStatus(isDeleted);
  if (FCollection)
    FCollection->ItemDeleted(*this);
}

void TProviderItem::Edit() {
  if (GetStatus() == isDeleted)
    throw EVantoroError(QStringLiteral("Cannot Edit Item: item is already deleted"));
  // A new item is still to be inserted: marking it edited would make the store update a row that
  // does not exist, and the item would never be written.
  if (GetStatus() == isNew)
    return;
  SetStatus(isEdited);
}

// A source without a payload leaves this item's payload as it is; the status is still copied.
void TProviderItem::Assign(const TProviderItem &source) {
  if (source.Data()) {
    SetRecordClass(*source.Data());
    FData->AssignContents(*source.Data());
  }
  SetStatus(source.GetStatus());
}

void TProviderItem::ItemChangedPrimaryKey(const QString &oldKey, const QString &newKey) {
  if (FCollection)
    FCollection->CollectionChangedPrimaryKey(FIndex, oldKey, newKey);
}

// ---- TProviderBase ------------------------------------------------------------------------------

TProviderBase::TProviderBase(std::unique_ptr<TRifleRecordBase> payloadPrototype, int indexInitSize)
    : FPayloadPrototype(std::move(payloadPrototype)), FIndexInitSize(indexInitSize) {
  FIndex.reserve(FIndexInitSize);
}

// Only a borrowed reader is told. An owned reader is destroyed together with the provider.
TProviderBase::~TProviderBase() {
  if (FReader && !FOwnedReader)
    FReader->ProviderReleased(*this);
}

// In editing mode Edit throws for a deleted item, so such an item cannot be fetched.
TProviderItem *TProviderBase::Items(int index) {
  TProviderItem *item = ItemAt(index);
  if (FMode == pmEditing)
    item->Edit();
  return item;
}

std::unique_ptr<TProviderItem> TProviderBase::CreateItem() { return std::make_unique<TProviderItem>(this); }

// The position is set before the push, so it equals the slot the item takes.
TProviderItem *TProviderBase::AppendItem() {
  std::unique_ptr<TProviderItem> item = CreateItem();
  item->FIndex = Count();
  item->SetRecordClass(*FPayloadPrototype);
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TProviderItem *TProviderBase::Add() {
  TProviderItem *item = AppendItem();
  // A fresh payload has no GUID yet; one it already carries enters the index.
  const QString key = item->Data()->PrimaryKey();
  if (IsIndexKey(key))
    FIndex.insert(key, item);
  return item;
}

// The status becomes new before the GUID is given.
TProviderItem *TProviderBase::AddNew() {
  TProviderItem *item = Add();
  item->SetStatus(isNew);
  item->Data()->SetGuid(NewGuid());
  return item;
}

// The mode is switched only for this call, so Items puts the item into edit. It is restored on
// both paths, including when Edit throws for a deleted item.
TProviderItem *TProviderBase::Load(int index) {
  const TProviderMode saved = FMode;
  FMode = pmEditing;
  try {
    TProviderItem *item = Items(index);
    FMode = saved;
    return item;
  } catch (...) {
    FMode = saved;
    throw;
  }
}

TProviderItem *TProviderBase::ByGuid(const QString &guidText) const { return FIndex.value(guidText, nullptr); }

TProviderItem *TProviderBase::ByGuid(const QUuid &guid) const { return ByGuid(GuidToText(guid)); }

// The index entry is dropped only if it points at this item, so another item holding the same key
// keeps its entry. The item stays in the list with status deleted.
void TProviderBase::Delete(int index) {
  TProviderItem *item = ItemAt(index);
  const QString key = item->Data() ? item->Data()->PrimaryKey() : QString();
  auto found = FIndex.find(key);
  if (found != FIndex.end() && found.value() == item)
    FIndex.erase(found);
  item->Delete();
}

// Every later item moves down one place and gets its new position. `removed` is destroyed only
// when the function returns, after the notice.
void TProviderBase::Remove(int index) {
  TProviderItem *item = ItemAt(index);
  const QString key = item->Data() ? item->Data()->PrimaryKey() : QString();
  auto found = FIndex.find(key);
  if (found != FIndex.end() && found.value() == item)
    FIndex.erase(found);
  // The item is freed only after the listeners heard of it: a record built on it must let go of it
  // while it still exists.
  std::unique_ptr<TProviderItem> removed = std::move(FItems[static_cast<std::size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  for (int i = index; i < Count(); ++i)
    FItems[static_cast<std::size_t>(i)]->FIndex = i;
  FOnRemovedItem.Notify(*this, index);
}

// The indexes are ordered, so listeners always receive the smaller first. The GUID index holds
// pointers and needs no change.
void TProviderBase::ExchangeItems(int a, int b) {
  if (a == b)
    return;
  if (a > b)
    std::swap(a, b);
  std::swap(FItems[static_cast<std::size_t>(a)], FItems[static_cast<std::size_t>(b)]);
  FItems[static_cast<std::size_t>(a)]->FIndex = a;
  FItems[static_cast<std::size_t>(b)]->FIndex = b;
  FOnExchangeItems.Notify(a, b);
}

// No events are sent, and the items are freed at once.
void TProviderBase::Clear() {
  FIndex.clear();
  FItems.clear();
}

void TProviderBase::Reserve(int count) {
  FItems.reserve(static_cast<std::size_t>(count));
  // Every item may come with a key: the index grows once rather than step by step.
  FIndex.reserve(count);
}

// This is a Hoare-style partition on positions. The left part is sorted by recursion and the right
// part by the outer loop. Because compare works on positions, the pivot's position must follow its
// item. If p == i when i and j swap, the pivot now sits at j.
void TProviderBase::QuickSort(int left, int right, const TCompare &compare) {
  while (left < right) {
    int i = left;
    int j = right;
    int p = (left + right) / 2;
    do {
      while (compare(i, p) < 0)
        ++i;
      while (compare(j, p) > 0)
        --j;
      if (i <= j) {
        if (i != j)
          ExchangeItems(i, j);
        // The pivot item moved with the exchange: keep pointing at it.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j)
      QuickSort(left, j, compare);
    left = i;
  }
}

// On an empty or one-item collection right is at most left, so nothing happens.
void TProviderBase::SortForStorage() {
  QuickSort(0, Count() - 1, [this](int a, int b) { return CompareItems(a, b); });
}

void TProviderBase::Read() {
  if (!FReader)
    throw EVantoroError(QStringLiteral("The collection has no reader to read it"));
  FReader->Read(*this);
}

void TProviderBase::Commit() {
  if (!FReader)
    throw EVantoroError(QStringLiteral("The collection has no reader to store it"));
  FReader->Update(*this);
}

// A borrowed reader is told it is released. A previously owned reader is destroyed by the
// assignment. Null leaves the collection without a reader.
void TProviderBase::SetReader(std::unique_ptr<TReaderBase> reader) {
  if (FReader && !FOwnedReader)
    FReader->ProviderReleased(*this);
  FOwnedReader = std::move(reader);
  FReader = FOwnedReader.get();
}

// Setting the same borrowed reader again sends no notice. An owned reader is freed and is never
// told.
void TProviderBase::OverrideReader(TReaderBase *reader) {
  if (FReader && !FOwnedReader && FReader != reader)
    FReader->ProviderReleased(*this);
  FOwnedReader.reset();
  FReader = reader;
}

// Only text that parses to a non-null UUID enters the index.
bool TProviderBase::IsIndexKey(const QString &key) { return !key.isEmpty() && !TextToGuid(key).isNull(); }

// The old key's entry is removed whichever item it pointed at. The event passes the new key before
// the old one.
void TProviderBase::CollectionChangedPrimaryKey(int index, const QString &oldKey, const QString &newKey) {
  if (IsIndexKey(oldKey)) {
    auto found = FIndex.find(oldKey);
    if (found != FIndex.end())
      FIndex.erase(found);
  }
  if (IsIndexKey(newKey) && index >= 0 && index < Count())
    FIndex.insert(newKey, ItemAt(index));
  FOnChangedPrimaryKey.Notify(*this, index, newKey, oldKey);
}

void TProviderBase::ItemDeleted(TProviderItem &item) { FOnDeletedItem.Notify(*this, item.Index()); }

// ---- Kinds --------------------------------------------------------------------------------------

TNameCollator::TNameCollator() : FCollator(QLocale()) { FCollator.setCaseSensitivity(Qt::CaseInsensitive); }

// The comparison ignores letter case under the locale current when the provider was built.
int TProviderShooter::CompareItems(int a, int b) const { return FCollator.Compare(Data(a)->Name(), Data(b)->Name()); }

int TProviderForm::CompareItems(int a, int b) const { return FCollator.Compare(Data(a)->Name(), Data(b)->Name()); }

int TProviderRange::CompareItems(int a, int b) const { return FCollator.Compare(Data(a)->Name(), Data(b)->Name()); }
