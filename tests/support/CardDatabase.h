#pragma once

// The database of the recovery tests: one shooter, form and range and one card begun on them, not
// yet shot. For tests that link the persistence library.

#include "model/uDataTypes.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <QUuid>

#include <memory>

namespace TestSupport {

// Stores "Ann Example", the form "Prone 2+10" (two sighters, ten shots), the range "Test 300" (300
// yards, one ring of 50 mm scoring 5) and a card dated 18 May 2024 10:30 begun with 1 minute left
// and 12.5 minutes up, with the attributes A = 1 and B = 2. Returns the card's GUID.
inline QUuid AddCardToShoot(TShootSqlDatabase &database) {
  database.Initialise();
  TShooter *shooter = database.Shooters()->AddNew()->Data();
  shooter->SetName("Ann Example");
  TShootForm *form = database.Forms()->AddNew()->Data();
  form->SetName("Prone 2+10");
  form->SetSighters(2);
  form->SetShots(10);
  TRange *range = database.Ranges()->AddNew()->Data();
  range->SetName("Test 300");
  range->SetMeasurement("Yards");
  range->SetDistance(DistanceToFloat("300", "Yards"));
  range->SetWidth(1000);
  range->SetHeight(1000);
  TRangeRing *ring = range->Rings().Add();
  ring->SetRadius(50);
  ring->Score() = TRingScore("5", 5, 0);
  database.Commit();

  std::unique_ptr<TProviderDetailsSql> recordset = database.DetailsInterface().NewRecordset();
  TShootDetails &details = *recordset->AddNew()->Data();
  details.Keys().SetShooterName(shooter->PrimaryKey());
  details.Keys().SetFormName(form->PrimaryKey());
  details.Keys().SetRangeName(range->PrimaryKey());
  details.SetDate(EncodeDateTime(2024, 5, 18, 10, 30));
  details.SetWindage(-1);
  details.SetElevation(12.5);
  database.DetailsInterface().CommitRecordset(*recordset);
  database.TagsInterface().ReplaceRecordTags(details.PrimaryKey(), {MakeTagLine("A", "1"), MakeTagLine("B", "2")});
  return details.Guid();
}

} // namespace TestSupport
