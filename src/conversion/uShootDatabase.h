#pragma once

// TShootDatabase: the facade over the earlier file database. It reads every legacy file into four
// providers (forms, ranges, shooters, record details) and joins them as whole records; deleting a
// shooter, form or range deletes the records keyed by its name. The conversion reads through it
// and then copies everything into the SQL database. The old files are only read, never written.

#include "conversion/uLegacyReaders.h"
#include "foundation/uEvent.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetails.h"
#include "persistence/uProviderRecords.h"

#include <memory>

class TShootDatabase {
public:
  // Reads the whole legacy database at once; what could not be used is in Report(). Raises
  // EVantoroError when the source names a folder that is not there or holds none of the three
  // folders of an old database.
  explicit TShootDatabase(TLegacySource source);
  ~TShootDatabase();
  TShootDatabase(const TShootDatabase &) = delete;
  TShootDatabase &operator=(const TShootDatabase &) = delete;

  TProviderForm &Forms() const { return *FForms; }
  TProviderRange &Ranges() const { return *FRanges; }
  TProviderShooter &Shooters() const { return *FShooters; }
  TProviderDetails &Details() const { return *FDetails; }
  TProviderRecord &Records() const { return *FRecords; }
  // What the readers left out or changed, one line each.
  const TLegacyReport &Report() const { return FReport; }

private:
  void OnDeleteEntity(int column, const QString &name);

  TLegacyReport FReport;
  // Declared in the order they are built; freed in reverse (records first).
  std::unique_ptr<TProviderForm> FForms;
  std::unique_ptr<TProviderRange> FRanges;
  std::unique_ptr<TProviderShooter> FShooters;
  std::unique_ptr<TProviderDetails> FDetails;
  std::unique_ptr<TProviderRecord> FRecords;
  // The cascade of a deleted form, range or shooter to its records.
  TConnections FDeleteWatches;
};
