#pragma once

// Providers: change-tracked in-memory collections of one kind of entity. Each item knows whether it
// is unchanged, new, edited or deleted, so that its reader writes only what changed; the collection
// keeps an index from GUID text to item, sorts itself and tells its listeners when items are
// deleted, removed, swapped or change their key. A reader (an SQL table interface, or a reader of
// the legacy file database) fills the collection and stores its changes.

#include "foundation/uEvent.h"
#include "model/uDataTypes.h"
#include "persistence/uSqlWhere.h"

#include <QCollator>
#include <QHash>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TProviderBase;

enum TItemStatus : int { isNormal, isNew, isEdited, isDeleted };
enum TProviderMode : int { pmReading, pmEditing };

// The initial sizes of the GUID indexes when the program constants are not available.
constexpr int DefaultIndexInitSizeStandard = 500;
constexpr int DefaultIndexInitSizeRecords = 50000;
// DatabaseIndexes.InitSizeStandard and InitSizeRecords of the program constants (or the defaults).
int IndexInitSizeStandard();
int IndexInitSizeRecords();

// What fills a provider and stores its changes: the SQL table interfaces and the legacy readers.
class TReaderBase {
public:
  virtual ~TReaderBase() = default;
  // Fills the provider from storage.
  virtual void Read(TProviderBase &provider) = 0;
  // Stores the provider's new, edited and deleted items; survivors return to normal.
  virtual void Update(TProviderBase &provider) = 0;
  // Told by a provider that stops using this reader: it goes away or takes another reader.
  virtual void ProviderReleased(TProviderBase &provider) { (void)provider; }
};

class TProviderItem {
public:
  explicit TProviderItem(TProviderBase *collection);
  virtual ~TProviderItem();
  TProviderItem(const TProviderItem &) = delete;
  TProviderItem &operator=(const TProviderItem &) = delete;

  TProviderBase *Collection() const { return FCollection; }
  // The item's position in its collection.
  int Index() const { return FIndex; }

  const QString &StoredKey() const { return FStoredKey; }
  void SetStoredKey(const QString &value) { FStoredKey = value; }

  virtual TItemStatus GetStatus() const { return FStatus; }
  // Sets the status without side effects.
  virtual void SetStatus(TItemStatus value) { FStatus = value; }
  void OverrideStatus(TItemStatus value) { SetStatus(value); }
  TItemStatus Status() const { return GetStatus(); }
  bool New() const { return GetStatus() == isNew; }
  bool Edited() const { return GetStatus() == isEdited; }
  bool Deleted() const { return GetStatus() == isDeleted; }

  // The payload, owned by the item.
  TRifleRecordBase *Data() const { return FData.get(); }
  // Replaces the payload by a new empty entity of the prototype's class.
  virtual void SetRecordClass(const TRifleRecordBase &prototype);

  // Marks the item deleted and tells the collection's OnDeletedItem.
  virtual void Delete();
  // Marks the item edited. A deleted item cannot be edited; a new item stays new (it has still to
  // be inserted).
  virtual void Edit();

  // Copies the payload (class and contents) and the status.
  void Assign(const TProviderItem &source);

  virtual void ItemChangedPrimaryKey(const QString &oldKey, const QString &newKey);

private:
  friend class TProviderBase;

  TProviderBase *FCollection;
  int FIndex = -1;
  QString FStoredKey;
  TItemStatus FStatus = isNormal;
  std::unique_ptr<TRifleRecordBase> FData;
};

class TProviderBase {
public:
  // Change notices with any number of listeners; each keeps the token Connect hands it.
  using TItemEvent = TEvent<TProviderBase &, int>;
  // (provider, index, new key, old key).
  using TChangedKeyEvent = TEvent<TProviderBase &, int, const QString &, const QString &>;
  using TExchangeEvent = TEvent<int, int>;
  using TCompare = std::function<int(int a, int b)>;

  // A collection whose items carry payloads of the prototype's class, with a GUID index sized for
  // indexInitSize entries.
  TProviderBase(std::unique_ptr<TRifleRecordBase> payloadPrototype, int indexInitSize);
  virtual ~TProviderBase();
  TProviderBase(const TProviderBase &) = delete;
  TProviderBase &operator=(const TProviderBase &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // The item; in pmEditing mode it is also put into edit.
  TProviderItem *Items(int index);
  TProviderItem *operator[](int index) { return Items(index); }
  // The item without any side effect.
  TProviderItem *ItemAt(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }

  // Appends an item with an empty payload (status normal): readers use it for stored items.
  virtual TProviderItem *Add();
  // Appends an item with status new and a newly generated GUID.
  virtual TProviderItem *AddNew();
  // The item, marked edited: editors use it before they change an entity.
  TProviderItem *Load(int index);
  // The item with the GUID; null when absent.
  TProviderItem *ByGuid(const QString &guidText) const;
  TProviderItem *ByGuid(const QUuid &guid) const;
  // Takes the item's GUID out of the index and marks it deleted; it stays in the collection until
  // the reader stores the collection.
  void Delete(int index);
  // Takes the item out of the collection and frees it; tells OnRemovedItem.
  virtual void Remove(int index);
  // Swaps two items and tells OnExchangeItems.
  void ExchangeItems(int a, int b);
  virtual void Clear();
  void Reserve(int count);

  // The index-based quicksort with a tracked pivot; `compare` works on positions.
  void QuickSort(int left, int right, const TCompare &compare);
  // Sorts the whole collection by CompareItems.
  void SortForStorage();
  virtual int CompareItems(int a, int b) const = 0;

  // Fills the collection through its reader.
  void Read();
  // Stores the changes through the reader.
  void Commit();
  TReaderBase *Reader() const { return FReader; }
  // Uses the reader, owning it.
  void SetReader(std::unique_ptr<TReaderBase> reader);
  // Uses the reader without owning it (a reader set from outside); null detaches the reader.
  void OverrideReader(TReaderBase *reader);

  TProviderMode Mode() const { return FMode; }
  // The condition the collection was read with, to read the same records again.
  const TSqlWhere &QueryWhereClause() const { return FQueryWhereClause; }
  void StoreQueryWhereClause(const TSqlWhere &where) { FQueryWhereClause = where; }
  const TRifleRecordBase &PayloadPrototype() const { return *FPayloadPrototype; }
  int GetIndexInitSize() const { return FIndexInitSize; }

  virtual void CollectionChangedPrimaryKey(int index, const QString &oldKey, const QString &newKey);

  // (provider, index) of an item marked deleted.
  TItemEvent &OnDeletedItem() { return FOnDeletedItem; }
  // (provider, index, new key, old key) of an item whose GUID changed.
  TChangedKeyEvent &OnChangedPrimaryKey() { return FOnChangedPrimaryKey; }
  // The indexes of two items that swapped places.
  TExchangeEvent &OnExchangeItems() { return FOnExchangeItems; }
  // (provider, index) of an item taken out of the collection.
  TItemEvent &OnRemovedItem() { return FOnRemovedItem; }

protected:
  // A new item of the collection's item class.
  virtual std::unique_ptr<TProviderItem> CreateItem();
  // Appends an item and gives it its payload; no event.
  TProviderItem *AppendItem();

private:
  friend class TProviderItem;

  void ItemDeleted(TProviderItem &item);
  static bool IsIndexKey(const QString &key);

  std::vector<std::unique_ptr<TProviderItem>> FItems;
  std::unique_ptr<TRifleRecordBase> FPayloadPrototype;
  QHash<QString, TProviderItem *> FIndex;
  int FIndexInitSize;
  TProviderMode FMode = pmReading;
  TReaderBase *FReader = nullptr;
  std::unique_ptr<TReaderBase> FOwnedReader;
  TSqlWhere FQueryWhereClause;
  TItemEvent FOnDeletedItem;
  TChangedKeyEvent FOnChangedPrimaryKey;
  TExchangeEvent FOnExchangeItems;
  TItemEvent FOnRemovedItem;
};

// An item whose payload is of a known entity class.
template <class TPayload> class TProviderItemOf : public TProviderItem {
public:
  using TProviderItem::TProviderItem;
  TPayload *Data() const { return static_cast<TPayload *>(TProviderItem::Data()); }
};

// A provider of one item class with typed access.
template <class TItem, class TPayload> class TProviderOf : public TProviderBase {
public:
  explicit TProviderOf(int indexInitSize) : TProviderBase(std::make_unique<TPayload>(), indexInitSize) {}

  TItem *Items(int index) { return static_cast<TItem *>(TProviderBase::Items(index)); }
  TItem *operator[](int index) { return Items(index); }
  TItem *ItemAt(int index) const { return static_cast<TItem *>(TProviderBase::ItemAt(index)); }
  TItem *Add() override { return static_cast<TItem *>(TProviderBase::Add()); }
  TItem *AddNew() override { return static_cast<TItem *>(TProviderBase::AddNew()); }
  TItem *Load(int index) { return static_cast<TItem *>(TProviderBase::Load(index)); }
  TItem *ByGuid(const QString &guidText) const { return static_cast<TItem *>(TProviderBase::ByGuid(guidText)); }
  TItem *ByGuid(const QUuid &guid) const { return static_cast<TItem *>(TProviderBase::ByGuid(guid)); }
  // The payload of item `index`, without side effects.
  TPayload *Data(int index) const { return ItemAt(index)->Data(); }

protected:
  std::unique_ptr<TProviderItem> CreateItem() override { return std::make_unique<TItem>(this); }
};

// ---- Shooters, forms and ranges ---------------------------------------------------------------------

class TProviderShooterItem : public TProviderItemOf<TShooter> {
public:
  using TProviderItemOf<TShooter>::TProviderItemOf;
};

class TProviderFormItem : public TProviderItemOf<TShootForm> {
public:
  using TProviderItemOf<TShootForm>::TProviderItemOf;
};

class TProviderRangeItem : public TProviderItemOf<TRange> {
public:
  using TProviderItemOf<TRange>::TProviderItemOf;
};

// Names compare without regard to letter case under the user's locale.
class TNameCollator {
public:
  TNameCollator();
  int Compare(const QString &a, const QString &b) const { return FCollator.compare(a, b); }

private:
  QCollator FCollator;
};

class TProviderShooter : public TProviderOf<TProviderShooterItem, TShooter> {
public:
  TProviderShooter() : TProviderOf(IndexInitSizeStandard()) {}
  int CompareItems(int a, int b) const override;

private:
  TNameCollator FCollator;
};

class TProviderForm : public TProviderOf<TProviderFormItem, TShootForm> {
public:
  TProviderForm() : TProviderOf(IndexInitSizeStandard()) {}
  int CompareItems(int a, int b) const override;

private:
  TNameCollator FCollator;
};

class TProviderRange : public TProviderOf<TProviderRangeItem, TRange> {
public:
  TProviderRange() : TProviderOf(IndexInitSizeStandard()) {}
  int CompareItems(int a, int b) const override;

private:
  TNameCollator FCollator;
};
