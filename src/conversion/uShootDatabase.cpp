/*
 * Builds the in-memory view of the earlier file database and keeps it consistent when entities are
 * deleted. The constructor first checks that a named root folder really holds an old database. It
 * then reads forms, ranges, shooters and record details in that order, each through its own
 * reader, with every reader writing to the one shared report. The records provider joins all four.
 * Last, deletion hooks on the form, range and shooter providers delete every live detail whose
 * matching key holds the deleted entity's name.
 */
#include "conversion/uShootDatabase.h"

#include "foundation/uErrors.h"

#include <QDir>

namespace {
// Which key of a record is compared with a deleted entity's name.
enum TKeyColumn : int { kcShooter, kcRange, kcForm };

const QString &KeyOf(const TRecordKeys &keys, int column) {
  return column == kcShooter ? keys.ShooterName() : column == kcRange ? keys.RangeName() : keys.FormName();
}

// A named folder must hold an old database: a mistyped name is an error, not an empty database.
void CheckRoot(const TLegacySource &source) {
  // An empty Root means the folders beside the executable, which are not checked here.
  if (source.Root.isEmpty())
    return;
  const QString shown = QDir::toNativeSeparators(source.Root);
  QString reason;
  switch (LegacyFolderState(source.Root, &reason)) {
  case lfsMissing:
    throw EVantoroError(
        QStringLiteral("The folder \"%1\" does not exist: there is no old database to convert there.").arg(shown));
  case lfsUnusable:
    throw EVantoroError(QStringLiteral("The folder \"%1\" cannot hold an old database: %2.").arg(shown, reason));
  case lfsFolder:
    break;
  }
  // One folder that is not missing is enough; only when all three are missing is the root
  // rejected.
  for (const QString &folder : {source.Shooters, source.Forms, source.Ranges})
    if (LegacyFolderState(folder) != lfsMissing)
      return;
  throw EVantoroError(
      QStringLiteral("The folder \"%1\" holds no old database: it has no Shooters, Forms or Ranges folder.")
          .arg(shown));
}
} // namespace

TShootDatabase::TShootDatabase(TLegacySource source) {
  CheckRoot(source);
  FForms = std::make_unique<TProviderForm>();
  FForms->SetReader(std::make_unique<TReaderForm>(source, FReport));
  FForms->Read();
  FRanges = std::make_unique<TProviderRange>();
  FRanges->SetReader(std::make_unique<TReaderRange>(source, FReport));
  FRanges->Read();
  FShooters = std::make_unique<TProviderShooter>();
  FShooters->SetReader(std::make_unique<TReaderShooter>(source, FReport));
  FShooters->Read();
  // Built after the shooters because it is given the shooters provider; the records provider comes
  // last because it joins all four.
  FDetails = std::make_unique<TProviderDetails>(FShooters.get());
  FDetails->SetReader(std::make_unique<TReaderDetails>(source, FReport));
  FDetails->Read();
  FRecords = std::make_unique<TProviderRecord>(*FDetails, *FForms, *FRanges, *FShooters);

  const auto hook = [this](TProviderBase &provider, int column) {
    // The name is read through sender.ItemAt(index) inside the handler, so the deleted item must
    // still be reachable at that index when the event fires.
    FDeleteWatches += provider.OnDeletedItem().Connect([this, column](TProviderBase &sender, int index) {
      OnDeleteEntity(column, EntityName(sender.ItemAt(index)->Data()));
    });
  };
  hook(*FForms, kcForm);
  hook(*FRanges, kcRange);
  hook(*FShooters, kcShooter);
}

TShootDatabase::~TShootDatabase() = default;

void TShootDatabase::OnDeleteEntity(int column, const QString &name) {
  // Items already marked deleted are skipped, so a detail is never deleted twice; Count() is read
  // again on each pass of the loop.
  for (int i = 0; i < FDetails->Count(); ++i)
    if (!FDetails->ItemAt(i)->Deleted() && KeyOf(FDetails->Data(i)->Keys(), column) == name)
      FDetails->Delete(i);
}
