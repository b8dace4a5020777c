#pragma once

// The table interfaces: one object per table group turns rows into a provider of entities and the
// provider's new, edited and deleted items back into statements, all of a commit in one
// transaction. Shooters, forms, ranges with their rings, and records (details) with their shots.

#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlWhere.h"
#include "persistence/uSqlite.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

class TShootSqlDatabase;
class TProviderDetailsSql;

class TSqlDataInterface : public TReaderBase {
public:
  explicit TSqlDataInterface(TSqliteConnection &database);
  ~TSqlDataInterface() override;

  TSqliteConnection &Database() const { return FDatabase; }

  // The schema alias (empty for the program's own database).
  const QString &DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString &alias) { FDatabaseName = alias; }
  // This interface's own table, qualified; and any table, qualified.
  QString GetTableName() const { return GetTableName(OwnTable()); }
  QString GetTableName(const QString &table) const;

  // The rows of the own table that meet the condition (such as TSqlWhere::Equals("formGuid", guid);
  // empty or blank: every row), as a new collection owned by the caller. This interface becomes its
  // reader.
  std::unique_ptr<TProviderBase> GetRecordSetBase(const TSqlWhere &where);
  // An empty collection of the right kind, owned by the caller, with this interface as its reader.
  std::unique_ptr<TProviderBase> NewRecordsetBase();
  // Inserts the new items, updates the edited ones and deletes the deleted ones, from the highest
  // index down, in one transaction; once it is committed the written items are marked normal and
  // the deleted ones removed from the collection. All or nothing: when a statement fails, nothing
  // of the commit stays in the database, every item keeps its status, and the error propagates.
  // Inside another transaction the commit is part of it, and stays or goes with it.
  void CommitRecordset(TProviderBase &collection);
  // The collection last loaded, created or committed (null when it has gone).
  TProviderBase *Recordset() const { return FRecordset; }

  // Replaces every "%%" by the own table (qualified) and runs the statement.
  void ExecSQL(const QString &sql);

  // TReaderBase: fills the collection with every row, and stores its changes.
  void Read(TProviderBase &provider) override;
  void Update(TProviderBase &provider) override;
  // Commits the collection created last by this interface.
  void Update();
  void ProviderReleased(TProviderBase &provider) override;

protected:
  virtual QString OwnTable() const = 0;
  virtual std::unique_ptr<TProviderBase> CreateNewRecordset() = 0;
  // Fills `target` from the rows of the own table that meet the condition.
  virtual void TableToObject(const TSqlWhere &where, TProviderBase &target) = 0;
  virtual void AddNewRecord(TProviderBase &collection, int index) = 0;
  virtual void UpdateRecord(TProviderBase &collection, int index) = 0;
  virtual void DeleteRecord(TProviderBase &collection, int index) = 0;

  // Runs a statement with a single text bind (a GUID in the WHERE clause).
  void ExecWithGuid(const QString &sql, const QString &guidText);
  // "SELECT * FROM own WHERE where", its values bound.
  TSqliteStatement SelectAll(const TSqlWhere &where);

private:
  void Adopt(TProviderBase &collection);

  TSqliteConnection &FDatabase;
  QString FDatabaseName;
  std::vector<TProviderBase *> FRecordsets;
  TProviderBase *FRecordset = nullptr;
};

// The typed face of a table interface: collections of the table's own provider class. The four
// table groups differ only in their table, how rows become entities and entities become rows.
template <class TProvider> class TSqlTableInterface : public TSqlDataInterface {
public:
  using TSqlDataInterface::TSqlDataInterface;

  std::unique_ptr<TProvider> GetRecordset(const TSqlWhere &where = TSqlWhere(QStringLiteral("1 = 1"))) {
    return Typed(GetRecordSetBase(where));
  }
  std::unique_ptr<TProvider> NewRecordset() { return Typed(NewRecordsetBase()); }

protected:
  // An empty collection with room for a typical number of entities. A provider that needs more
  // than a default constructor is made by its interface's own override.
  std::unique_ptr<TProviderBase> CreateNewRecordset() override {
    if constexpr (std::is_default_constructible_v<TProvider>) {
      auto collection = std::make_unique<TProvider>();
      collection->Reserve(100);
      return collection;
    } else {
      return nullptr;
    }
  }

private:
  static std::unique_ptr<TProvider> Typed(std::unique_ptr<TProviderBase> collection) {
    return std::unique_ptr<TProvider>(static_cast<TProvider *>(collection.release()));
  }
};

class TSqlShooterInterface : public TSqlTableInterface<TProviderShooter> {
public:
  using TSqlTableInterface::TSqlTableInterface;

protected:
  QString OwnTable() const override;
  void TableToObject(const TSqlWhere &where, TProviderBase &target) override;
  void AddNewRecord(TProviderBase &collection, int index) override;
  void UpdateRecord(TProviderBase &collection, int index) override;
  void DeleteRecord(TProviderBase &collection, int index) override;
};

class TSqlFormInterface : public TSqlTableInterface<TProviderForm> {
public:
  using TSqlTableInterface::TSqlTableInterface;

protected:
  QString OwnTable() const override;
  void TableToObject(const TSqlWhere &where, TProviderBase &target) override;
  void AddNewRecord(TProviderBase &collection, int index) override;
  void UpdateRecord(TProviderBase &collection, int index) override;
  void DeleteRecord(TProviderBase &collection, int index) override;
};

class TSqlRangeInterface : public TSqlTableInterface<TProviderRange> {
public:
  // The group of a built-in range by its GUID text (the range-group map).
  using TRangeGroupLookup = std::function<QString(const QString &guidText)>;

  using TSqlTableInterface::TSqlTableInterface;

  // Where ranges stored without a group find theirs; by default the process-wide range-group map.
  void SetRangeGroupLookup(TRangeGroupLookup lookup) { FRangeGroupLookup = std::move(lookup); }

protected:
  QString OwnTable() const override;
  void TableToObject(const TSqlWhere &where, TProviderBase &target) override;
  void AddNewRecord(TProviderBase &collection, int index) override;
  void UpdateRecord(TProviderBase &collection, int index) override;
  void DeleteRecord(TProviderBase &collection, int index) override;

private:
  void AddNewRings(const TRange &range);
  void DeleteRings(const TRange &range);
  void UpdateRange(const TRange &range);
  TRangeGroupLookup RangeGroupLookup() const;

  TRangeGroupLookup FRangeGroupLookup;
};

class TSqlDetailsInterface : public TSqlTableInterface<TProviderDetailsSql> {
public:
  // Told of one card of a recordset being read, with its shots: (the recordset, the card's index).
  using TCardVisitor = std::function<void(TProviderDetailsSql &records, int index)>;

  TSqlDetailsInterface(TSqliteConnection &database, TShootSqlDatabase *owner);

  TShootSqlDatabase *Owner() const { return FOwner; }

  // The records that meet the condition, as GetRecordset reads them, but each card holds its shots
  // only while `visit` is told of it; the collection returned has the cards without their shots.
  // For walks that need every card once and keep only a summary of it (the record list), so that
  // the shots of thousands of cards are never in memory together. Cards are visited in no
  // particular order, each exactly once.
  std::unique_ptr<TProviderDetailsSql> VisitRecordset(const TSqlWhere &where, const TCardVisitor &visit);

  // The records that meet the condition as GetRecordset reads them, but without their shots: for
  // walks that take the cards a batch at a time and read each batch's shots with ReadShots.
  std::unique_ptr<TProviderDetailsSql> GetCards(const TSqlWhere &where);
  // Adds to the cards of `records` at `indexes` their shots from the database, in the order
  // GetRecordset gives them; each card is told once that its shots changed. The cards are expected
  // to hold no shots yet (a card's shots are added to what it holds).
  void ReadShots(TProviderDetailsSql &records, std::span<const int> indexes);

protected:
  QString OwnTable() const override;
  std::unique_ptr<TProviderBase> CreateNewRecordset() override;
  void TableToObject(const TSqlWhere &where, TProviderBase &target) override;
  void AddNewRecord(TProviderBase &collection, int index) override;
  void UpdateRecord(TProviderBase &collection, int index) override;
  void DeleteRecord(TProviderBase &collection, int index) override;

private:
  void AddNewShots(const TShootDetails &details);
  void DeleteShots(const TShootDetails &details);
  void UpdateDetails(const TShootDetails &details);

  TShootSqlDatabase *FOwner;
  // Set while VisitRecordset reads.
  const TCardVisitor *FVisitor = nullptr;
  // Set while GetCards reads.
  bool FCardsOnly = false;
};
