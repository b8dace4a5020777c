// The facade half of TShootSqlDatabase: the table interfaces, the loaded forms, shooters and ranges,
// and the deletion of a form's, range's or shooter's records.

#include "persistence/uSqlDatabase.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

// Members are released in a fixed order: the loaded collections, then the five table interfaces,
// then the owned connection. A shared connection is not released here.
TShootSqlDatabase::~TShootSqlDatabase() {
  // The collections refer to their interfaces; the interfaces to the connection.
  FRanges.reset();
  FShooters.reset();
  FForms.reset();
  FTagsInterface.reset();
  FDetailsInterface.reset();
  FRangeInterface.reset();
  FShooterInterface.reset();
  FFormInterface.reset();
  FOwnedConnection.reset();
}

// Every interface works on the same connection. The records interface also gets this database, and
// passes it to every recordset it creates.
void TShootSqlDatabase::CreateFacade() {
  FFormInterface = std::make_unique<TSqlFormInterface>(*FConnection);
  FShooterInterface = std::make_unique<TSqlShooterInterface>(*FConnection);
  FRangeInterface = std::make_unique<TSqlRangeInterface>(*FConnection);
  FDetailsInterface = std::make_unique<TSqlDetailsInterface>(*FConnection, this);
  FTagsInterface = std::make_unique<TSqlTagsInterface>(*FConnection);
}

// The alias is kept for GetTableName and handed to every interface, so all of them qualify their
// tables with the same attached database. An empty alias means the program's own database.
void TShootSqlDatabase::SetName(const QString &alias) {
  FName = alias;
  FFormInterface->SetDatabaseName(alias);
  FShooterInterface->SetDatabaseName(alias);
  FRangeInterface->SetDatabaseName(alias);
  FDetailsInterface->SetDatabaseName(alias);
  FTagsInterface->SetDatabaseName(alias);
}

// Called again, it does nothing once the collections are loaded. Reinitialise clears the flag
// first to force a new load.
void TShootSqlDatabase::Initialise() {
  if (FInitialised)
    return;
  // All three collections are loaded into locals before any member changes. If a query fails, the
  // database keeps its previous state and stays uninitialised.
  std::unique_ptr<TProviderForm> forms = FFormInterface->GetRecordset(QStringLiteral("1 = 1"));
  std::unique_ptr<TProviderShooter> shooters = FShooterInterface->GetRecordset(QStringLiteral("1 = 1"));
  std::unique_ptr<TProviderRange> ranges = FRangeInterface->GetRecordset(QStringLiteral("1 = 1"));
  FProviderWatches.Clear();
  // The old deletion hooks are dropped before new ones are connected, so each collection has
  // exactly one cascade.
  FProviderWatches +=
      forms->OnDeletedItem().Connect([this](TProviderBase &provider, int index) { OnDeleteForm(provider, index); });
  FProviderWatches += shooters->OnDeletedItem().Connect(
      [this](TProviderBase &provider, int index) { OnDeleteShooter(provider, index); });
  FProviderWatches +=
      ranges->OnDeletedItem().Connect([this](TProviderBase &provider, int index) { OnDeleteRange(provider, index); });
  FForms = std::move(forms);
  FShooters = std::move(shooters);
  FRanges = std::move(ranges);
  FInitialised = true;
}

// The order of the resets matches the destructor: ranges, shooters, then forms.
void TShootSqlDatabase::Reinitialise() {
  FRanges.reset();
  FShooters.reset();
  FForms.reset();
  FInitialised = false;
  Initialise();
}

// Does nothing before Initialise. Afterwards it empties and re-reads each collection in place, so
// the collection objects stay the same.
void TShootSqlDatabase::Reload() {
  if (!FInitialised)
    return;
  for (TProviderBase *provider :
       {static_cast<TProviderBase *>(FForms.get()), static_cast<TProviderBase *>(FShooters.get()),
        static_cast<TProviderBase *>(FRanges.get())}) {
    provider->Clear();
    provider->Read();
  }
}

// The order is forms, shooters, then ranges. A collection not yet loaded is skipped.
void TShootSqlDatabase::Commit() {
  if (FForms)
    FFormInterface->CommitRecordset(*FForms);
  if (FShooters)
    FShooterInterface->CommitRecordset(*FShooters);
  if (FRanges)
    FRangeInterface->CommitRecordset(*FRanges);
}

// Every matching record is only marked deleted inside the loop. The single CommitRecordset then
// removes the rows together with their shots, and drops the items.
void TShootSqlDatabase::DeleteRecordsWhere(const QString &column, const QString &guidText) {
  std::unique_ptr<TProviderDetailsSql> records = FDetailsInterface->GetRecordset(TSqlWhere::Equals(column, guidText));
  for (int i = 0; i < records->Count(); ++i)
    records->Delete(i);
  FDetailsInterface->CommitRecordset(*records);
}

void TShootSqlDatabase::OnDeleteForm(TProviderBase &provider, int index) {
  // The deleted item is still at the index when the collection reports it, so its GUID text can be
  // read for the record query.
  DeleteRecordsWhere(QStringLiteral("formGuid"), provider.ItemAt(index)->Data()->PrimaryKey());
}

void TShootSqlDatabase::OnDeleteRange(TProviderBase &provider, int index) {
  DeleteRecordsWhere(QStringLiteral("rangeGuid"), provider.ItemAt(index)->Data()->PrimaryKey());
}

void TShootSqlDatabase::OnDeleteShooter(TProviderBase &provider, int index) {
  DeleteRecordsWhere(QStringLiteral("shooterGuid"), provider.ItemAt(index)->Data()->PrimaryKey());
}
