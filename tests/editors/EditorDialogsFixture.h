#pragma once

// Helpers of the range, form, discipline and default-attribute tests: a fresh database in a
// temporary folder with ranges filed under groups.

#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace EditorDialogsTest {

class TTestDatabase {
public:
  TTestDatabase() {
    EXPECT_TRUE(FDir.isValid());
    FDatabase = std::make_unique<TShootSqlDatabase>(FDir.filePath(QStringLiteral("Vantoro.db")));
    FDatabase->Initialise();
  }
  TShootSqlDatabase &Db() { return *FDatabase; }

  // Adds `count` ranges of the group, the first `hidden` of them hidden, and commits them.
  void AddRanges(const QString &group, int count, int hidden) {
    for (int i = 0; i < count; ++i) {
      TRange *range = FDatabase->Ranges()->AddNew()->Data();
      range->SetName(group + QStringLiteral(" range ") + QString::number(i + 1));
      range->SetGroup(group);
      range->SetIsHidden(i < hidden);
      range->SetDistance(300000);
      range->SetMeasurement(QStringLiteral("Metres"));
      range->SetWidth(1000);
      range->SetHeight(1000);
    }
    FDatabase->Commit();
  }

  // The hidden flags of the group's ranges as stored, in name order.
  std::vector<bool> StoredHidden(const QString &group) {
    TSqliteStatement rows = FDatabase->Connection().Prepare(
        QStringLiteral("SELECT isHidden FROM tblRanges WHERE COALESCE(rangeGroup, '') = ? ORDER BY name"));
    rows.BindText(1, group);
    std::vector<bool> hidden;
    while (rows.Step())
      hidden.push_back(rows.ColumnInt(0) != 0);
    return hidden;
  }

private:
  QTemporaryDir FDir;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
};

} // namespace EditorDialogsTest
