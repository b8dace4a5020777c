#include "conversion/uShootDatabase.h"

namespace {
enum TKeyColumn : int { kcShooter, kcRange, kcForm };

const QString &KeyOf(const TRecordKeys &keys, int column) {
  return column == kcShooter ? keys.ShooterName() : column == kcRange ? keys.RangeName() : keys.FormName();
}

// The name of the entity at `index`, whatever its kind.
QString NameAt(TProviderBase &provider, int index) {
  const TRifleRecordBase *data = provider.ItemAt(index)->Data();
  if (const auto *shooter = dynamic_cast<const TShooter *>(data))
    return shooter->Name();
  if (const auto *range = dynamic_cast<const TRange *>(data))
    return range->Name();
  if (const auto *form = dynamic_cast<const TShootForm *>(data))
    return form->Name();
  return QString();
}
} // namespace

TShootDatabase::TShootDatabase(TLegacySource source) {
  FForms = std::make_unique<TProviderForm>();
  FForms->SetReader(std::make_unique<TReaderForm>(source));
  FForms->Read();
  FRanges = std::make_unique<TProviderRange>();
  FRanges->SetReader(std::make_unique<TReaderRange>(source));
  FRanges->Read();
  FShooters = std::make_unique<TProviderShooter>();
  FShooters->SetReader(std::make_unique<TReaderShooter>(source));
  FShooters->Read();
  FDetails = std::make_unique<TProviderDetails>(FShooters.get());
  FDetails->SetReader(std::make_unique<TReaderDetails>(source));
  FDetails->Read();
  FRecords = std::make_unique<TProviderRecord>(*FDetails, *FForms, *FRanges, *FShooters);

  const auto hook = [this](TProviderBase &provider, int column) {
    FDeleteWatches += provider.OnDeletedItem().Connect(
        [this, column](TProviderBase &sender, int index) { OnDeleteEntity(column, NameAt(sender, index)); });
  };
  hook(*FForms, kcForm);
  hook(*FRanges, kcRange);
  hook(*FShooters, kcShooter);

  // Records renumbered while reading are written back under their new section names at once.
  if (FDetails->ConvertedRecords())
    FDetails->Commit();
}

TShootDatabase::~TShootDatabase() = default;

void TShootDatabase::OnDeleteEntity(int column, const QString &name) {
  for (int i = 0; i < FDetails->Count(); ++i)
    if (!FDetails->ItemAt(i)->Deleted() && KeyOf(FDetails->Data(i)->Keys(), column) == name)
      FDetails->Delete(i);
}
