/*
 * Keeps the record details sorted by shooter name, tells listeners of additions and key changes,
 * and hands out section numbers that only rise within a run.
 */
#include "persistence/uProviderDetails.h"

#include "foundation/uGlobal.h"

#include <algorithm>

TProviderDetails::TProviderDetails(TProviderShooter *shooters)
    : TProviderOf(IndexInitSizeRecords()), FShooters(shooters), FNextIndex(MicroTime()) {}

TProviderDetailsItem *TProviderDetails::Add() {
  TProviderDetailsItem *item = TProviderOf::Add();
  // The lambda captures the item, so a later key change reports the index the item has at that
  // moment, not the index it had when it was added.
  item->Data()->Keys().SetOnUpdate([this, item](TRecordKeys *) { FOnKeyChanged.Notify(*this, item->Index()); });
  FOnAdded.Notify(*this, item->Index());
  return item;
}

TProviderDetailsItem *TProviderDetails::AddNew() {
  TProviderDetailsItem *item = TProviderOf::AddNew();
  item->Data()->Keys().SetFileSection(QString::number(GetNextIndex()));
  return item;
}

std::int64_t TProviderDetails::GetNextIndex() {
  // With FNextIndex at 500 and MicroTime returning 500, the result is 501; once the clock has
  // moved on to 900, the result is 900.
  FNextIndex = std::max(MicroTime(), FNextIndex + 1);
  return FNextIndex;
}

int TProviderDetails::CompareItems(int a, int b) const {
  return FCollator.Compare(Data(a)->Keys().ShooterName(), Data(b)->Keys().ShooterName());
}
