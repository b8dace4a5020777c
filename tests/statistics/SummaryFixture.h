#pragma once

// A small database for the summary tests: one kind of target (a V ring worth 10 and 1 centre
// hit, a ring worth 10, nothing outside), so that a card's normalised mean is simply the share of
// its scored shots that hit a ring, and its normalised mean score adds the share of V hits.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace SummaryTest {

class TSummaryDatabase {
public:
  TSummaryDatabase() {
    EXPECT_TRUE(FDir.isValid());
    FDatabase = std::make_unique<TShootSqlDatabase>(FDir.filePath(QStringLiteral("Vantoro.db")));
    FDatabase->Initialise();
  }

  TShootSqlDatabase &Db() { return *FDatabase; }

  TShooter *AddShooter(const QString &name) {
    TProviderShooterItem *item = FDatabase->Shooters()->AddNew();
    item->Data()->SetName(name);
    FDatabase->Commit();
    return item->Data();
  }

  TShootForm *AddForm(const QString &name, int shots = 10) {
    TProviderFormItem *item = FDatabase->Forms()->AddNew();
    item->Data()->SetName(name);
    item->Data()->SetSighters(2);
    item->Data()->SetShots(shots);
    FDatabase->Commit();
    return item->Data();
  }

  TRange *AddRange(const QString &name) {
    TProviderRangeItem *item = FDatabase->Ranges()->AddNew();
    TRange *range = item->Data();
    range->SetName(name);
    range->SetMeasurement(QStringLiteral("Yards"));
    range->SetDistance(DistanceToFloat(QStringLiteral("300"), range->Measurement()));
    range->SetWidth(1000);
    range->SetHeight(1000);
    TRangeRing *v = range->Rings().Add();
    v->SetRadius(20);
    v->Score() = TRingScore(QStringLiteral("V"), 10, 1);
    TRangeRing *ten = range->Rings().Add();
    ten->SetRadius(50);
    ten->Score() = TRingScore(QStringLiteral("10"), 10, 0);
    range->DefaultScore() = TRingScore(QStringLiteral("0"), 0, 0);
    FDatabase->Commit();
    return range;
  }

  // A card of `shots` scored shots (and two sighters) of which `hits` hit a ring, the first `vs` of
  // them the V: normalised mean hits / shots. Returns the record's GUID text.
  QString AddRecord(const TShooter *shooter, const TRange *range, const TShootForm *form, int hits, int shots = 10,
                    int vs = 0, TDateTime date = 0) {
    return AddRecordKeys(shooter ? shooter->PrimaryKey() : QStringLiteral("{00000000-0000-0000-0000-00000000BAD0}"),
                         range->PrimaryKey(), form->PrimaryKey(), hits, shots, vs, date);
  }

  QString AddRecordKeys(const QString &shooterKey, const QString &rangeKey, const QString &formKey, int hits, int shots,
                        int vs, TDateTime date) {
    std::unique_ptr<TProviderDetailsSql> records = FDatabase->DetailsInterface().NewRecordset();
    TShootDetails &details = *records->AddNew()->Data();
    details.Keys().SetShooterName(shooterKey);
    details.Keys().SetRangeName(rangeKey);
    details.Keys().SetFormName(formKey);
    details.SetDate(date != 0 ? date : EncodeDateTime(2020, 5, 1, 10) + ++FRecords / 1440.0);
    TRawShots &raw = details.Shots();
    raw.BeginUpdate();
    for (int i = 0; i < 2; ++i)
      raw.AddSighter()->SetPosition({0, 0});
    for (int i = 0; i < shots; ++i)
      raw.AddShot()->SetPosition(i < vs ? TPoint{0, 0} : i < hits ? TPoint{30, 0} : TPoint{300, 0});
    raw.SetSightersDone(true);
    raw.EndUpdate();
    FDatabase->DetailsInterface().CommitRecordset(*records);
    return details.PrimaryKey();
  }

private:
  QTemporaryDir FDir;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
  int FRecords = 0;
};

} // namespace SummaryTest
