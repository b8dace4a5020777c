/*
 * Joins each details item with its shooter, range and form into a whole record, and keeps the
 * record provider in step with the details provider through four event hooks. The constructor
 * builds one record per existing details item; later additions, removals, key changes and swaps on
 * the details side are replayed at the same index here. Each link setter stores the linked item
 * and puts its data into the record between BeginUpdate and EndUpdate, and status, delete and edit
 * are passed on to the linked details item.
 */
#include "persistence/uProviderRecords.h"

// ---- TProviderRecordItem ------------------------------------------------------------------------

namespace {
// Runs `change` inside one update of the record, so that the card is scored once.
template <class F> void InRecordUpdate(TShootRecord &record, F change) {
  record.BeginUpdate();
  try {
    change();
  } catch (...) {
    // EndUpdate runs on the error path too, so an exception thrown by the change never leaves the
    // record inside an update.
    record.EndUpdate();
    throw;
  }
  record.EndUpdate();
}
} // namespace

void TProviderRecordItem::SetDataDetails(TProviderDetailsItem *item) {
  FDataDetails = item;
  TShootRecord &record = *Data();
  // A null item takes the details out of the record.
  InRecordUpdate(record, [&] { record.SetDetails(item ? item->Data() : nullptr); });
}

void TProviderRecordItem::SetDataShooter(TProviderShooterItem *item) {
  FDataShooter = item;
  TShootRecord &record = *Data();
  InRecordUpdate(record, [&] { record.SetShooter(item ? item->Data() : nullptr); });
}

void TProviderRecordItem::SetDataRange(TProviderRangeItem *item) {
  FDataRange = item;
  TShootRecord &record = *Data();
  InRecordUpdate(record, [&] { record.SetRange(item ? item->Data() : nullptr); });
}

void TProviderRecordItem::SetDataForm(TProviderFormItem *item) {
  FDataForm = item;
  TShootRecord &record = *Data();
  InRecordUpdate(record, [&] { record.SetForm(item ? item->Data() : nullptr); });
}

void TProviderRecordItem::ClearLinks() {
  FDataDetails = nullptr;
  FDataShooter = nullptr;
  FDataRange = nullptr;
  FDataForm = nullptr;
  TShootRecord &record = *Data();
  InRecordUpdate(record, [&] {
    record.SetShooter(nullptr);
    record.SetRange(nullptr);
    record.SetForm(nullptr);
    record.SetDetails(nullptr);
  });
}

TItemStatus TProviderRecordItem::GetStatus() const { return FDataDetails ? FDataDetails->GetStatus() : isNormal; }

void TProviderRecordItem::SetStatus(TItemStatus value) {
  if (FDataDetails)
    FDataDetails->SetStatus(value);
}

void TProviderRecordItem::Delete() {
  if (FDataDetails)
    FDataDetails->Delete();
}

void TProviderRecordItem::Edit() {
  if (FDataDetails)
    FDataDetails->Edit();
}

// ---- TProviderRecord ----------------------------------------------------------------------------

TProviderRecord::TProviderRecord(TProviderDetails &details, TProviderForm &forms, TProviderRange &ranges,
                                 TProviderShooter &shooters)
    : TProviderOf(IndexInitSizeRecords()), FDetails(details), FForms(forms), FRanges(ranges), FShooters(shooters) {
  FDetailsWatches += FDetails.OnAdded().Connect([this](TProviderBase &, int index) {
    // TProviderBase::Add appends an empty record item; AssociateRecord then fills the record item
    // at the details' index.
    TProviderBase::Add();
    AssociateRecord(index);
  });
  FDetailsWatches += FDetails.OnRemovedItem().Connect([this](TProviderBase &, int index) {
    // The bounds check skips an index that has no record item.
    if (index < Count())
      Remove(index);
  });
  FDetailsWatches += FDetails.OnKeyChanged().Connect([this](TProviderBase &, int index) {
    if (index < Count()) {
      // The old links are cleared first, so a key that now matches nothing leaves that link null
      // instead of keeping the previous shooter, range or form.
      ItemAt(index)->ClearLinks();
      AssociateRecord(index);
    }
  });
  FDetailsWatches += FDetails.OnExchangeItems().Connect([this](int a, int b) { ExchangeItems(a, b); });
  AssociateRecords();
}

// Disconnecting first keeps any later details event from reaching a record provider that is being
// destroyed.
TProviderRecord::~TProviderRecord() { FDetailsWatches.Clear(); }

void TProviderRecord::AssociateRecords() {
  Reserve(FDetails.Count());
  for (int i = 0; i < FDetails.Count(); ++i) {
    TProviderBase::Add();
    AssociateRecord(i);
  }
}

namespace {
template <class TProvider> auto FindByName(const TProvider &provider, const QString &name) {
  for (int i = 0; i < provider.Count(); ++i)
    if (provider.Data(i)->Name() == name)
      return provider.ItemAt(i);
  // When no name matches, the result is a null pointer of the provider's own item type, so the
  // caller's if-declaration gets one type in both cases.
  return static_cast<decltype(provider.ItemAt(0))>(nullptr);
}
} // namespace

void TProviderRecord::AssociateRecord(int index) {
  // Returns quietly when either provider lacks the index.
  if (index < 0 || index >= Count() || index >= FDetails.Count())
    return;
  TProviderRecordItem *item = ItemAt(index);
  TProviderDetailsItem *details = FDetails.ItemAt(index);
  const TRecordKeys &keys = details->Data()->Keys();
  TShootRecord &record = *item->Data();
  // This outer update spans all four setters, and the update inside each setter nests within it.
  record.BeginUpdate();
  try {
    // Matching here is by exact name, unlike the GUID lookup in TProviderDetailsSql::FullRecord.
    if (TProviderShooterItem *shooter = FindByName(FShooters, keys.ShooterName()))
      item->SetDataShooter(shooter);
    if (TProviderRangeItem *range = FindByName(FRanges, keys.RangeName()))
      item->SetDataRange(range);
    if (TProviderFormItem *form = FindByName(FForms, keys.FormName()))
      item->SetDataForm(form);
    // The details go in last, after the shooter, range and form.
    item->SetDataDetails(details);
  } catch (...) {
    record.EndUpdate();
    throw;
  }
  record.EndUpdate();
}
