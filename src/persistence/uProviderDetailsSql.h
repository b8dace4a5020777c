#pragma once

// The record details loaded from the SQL database, with two caches on top: the full record (the
// details joined with their shooter, form and range from the database facade) and the record's
// attribute list. A record whose shooter, form or range does not exist gets a placeholder named
// "<invalid>" (the placeholder form has 99 sighters).

#include "persistence/uProviderDetails.h"
#include "persistence/uProviderRecords.h"

#include <QStringList>

#include <memory>
#include <vector>

class TShootSqlDatabase;

class TProviderDetailsSql : public TProviderDetails {
public:
  // Records are scored with the database's convention (true minutes without a database).
  explicit TProviderDetailsSql(TShootSqlDatabase *database);
  ~TProviderDetailsSql() override;

  TShootSqlDatabase *Database() const { return FDatabase; }

  // The whole record of item `index`, built anew on every call. The recordset keeps it until the
  // next request for the same index, ReleaseFullRecord or the item's removal; a caller that holds
  // the returned pointer keeps the record for as long as it holds it (a record window keeps its
  // record while it is open). The record refers to the details of the item, so it must not be used
  // after the item has been removed from the recordset or the recordset has gone.
  std::shared_ptr<TProviderRecordItem> FullRecord(int index);
  std::shared_ptr<TProviderRecordItem> FullRecordByGuid(const QString &guidText);
  // Lets go of the recordset's hold on the whole record of item `index`. Callers that walk a large
  // recordset once (the summaries, the record list) release each record when done so that memory
  // stays flat.
  void ReleaseFullRecord(int index);
  // The record's attributes (MakeTagLine lines), read anew on every call.
  const QStringList &RecordTags(int index);
  const QStringList *RecordTagsByGuid(const QString &guidText);

  // The minute convention of the records' shot processors (default: the program setting).
  TMoAMode MoAConvention() const { return FMoAConvention; }
  void SetMoAConvention(TMoAMode value) { FMoAConvention = value; }

  const TShooter &InvalidShooter() const { return FInvalidShooter; }
  const TShootForm &InvalidForm() const { return FInvalidForm; }
  const TRange &InvalidRange() const { return FInvalidRange; }

  // Also drops the item's cached record and attributes, which refer to it.
  void Remove(int index) override;
  void Clear() override;

private:
  TShootSqlDatabase *FDatabase;
  std::vector<std::shared_ptr<TProviderRecordItem>> FFullRecords;
  std::vector<std::unique_ptr<QStringList>> FRecordTags;
  TShooter FInvalidShooter;
  TShootForm FInvalidForm;
  TRange FInvalidRange;
  TShootRecord FRecordPrototype;
  TMoAMode FMoAConvention = mmTrueMinutes;
};
