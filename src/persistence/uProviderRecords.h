#pragma once

// Whole records: each item joins one details item with its shooter, range and form. The record
// provider follows its details provider (items added, removed, swapped or re-keyed there are
// mirrored here), and an item's status is its details item's status.

#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetails.h"

class TProviderRecordItem : public TProviderItemOf<TShootRecord> {
public:
  using TProviderItemOf<TShootRecord>::TProviderItemOf;

  // The linked items of the other providers (not owned); null when nothing matched.
  TProviderDetailsItem *DataDetails() const { return FDataDetails; }
  TProviderShooterItem *DataShooter() const { return FDataShooter; }
  TProviderRangeItem *DataRange() const { return FDataRange; }
  TProviderFormItem *DataForm() const { return FDataForm; }
  // Setting a link puts the linked entity into the record (inside one update of the record).
  void SetDataDetails(TProviderDetailsItem *item);
  void SetDataShooter(TProviderShooterItem *item);
  void SetDataRange(TProviderRangeItem *item);
  void SetDataForm(TProviderFormItem *item);
  void ClearLinks();

  // The linked details item's status (normal without one).
  TItemStatus GetStatus() const override;
  void SetStatus(TItemStatus value) override;
  // Deleting or editing the record deletes or edits its details item too.
  void Delete() override;
  void Edit() override;

private:
  TProviderDetailsItem *FDataDetails = nullptr;
  TProviderShooterItem *FDataShooter = nullptr;
  TProviderRangeItem *FDataRange = nullptr;
  TProviderFormItem *FDataForm = nullptr;
};

// Its records refer to the details provider's cards: free the record provider first.
class TProviderRecord : public TProviderOf<TProviderRecordItem, TShootRecord> {
public:
  // Joins the four providers (not owned) and hooks the details provider's events.
  TProviderRecord(TProviderDetails &details, TProviderForm &forms, TProviderRange &ranges, TProviderShooter &shooters);
  ~TProviderRecord() override;

  TProviderDetails &DetailsProvider() const { return FDetails; }

  // One record item per details item, in order.
  virtual void AssociateRecords();
  // Links the first shooter, range and form whose names equal the details' keys exactly, then the
  // details item itself.
  virtual void AssociateRecord(int index);

  // All records compare equal: the order is the details provider's.
  int CompareItems(int, int) const override { return 0; }

private:
  TProviderDetails &FDetails;
  TConnections FDetailsWatches;
  TProviderForm &FForms;
  TProviderRange &FRanges;
  TProviderShooter &FShooters;
};
