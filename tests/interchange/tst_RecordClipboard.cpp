// Records pasted from the clipboard into another database than the one they were copied from.

#include "InterchangeFixtures.h"
#include "interchange/uRecordClipboard.h"
#include "persistence/uProviderDetailsSql.h"

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

int Count(TShootSqlDatabase &database, const QString &table) {
  TSqliteStatement query(database.Connection(), QStringLiteral("SELECT count(*) FROM ") + table);
  return query.Step() ? query.ColumnInt(0) : -1;
}

} // namespace

// A copy pasted into another database brings the shooter, form and range its records use, so that
// the pasted cards show with their names and scores; a record naming one that travels nowhere
// stops the paste before anything is stored.
TEST(RecordClipboard, APasteIntoAnotherDatabaseBringsWhatTheRecordsUseOrChangesNothing) {
  TSampleDatabase source;
  const QUuid shooter = source.AddShooter(QStringLiteral("Alice"));
  const QUuid form = source.AddForm(QStringLiteral("2 + 10"), 2, 10);
  const QUuid range = source.AddTargetRange();
  source.AddRecord(shooter, form, range, {{0, 0}, {10, 5}}, {{"Wind", "Light"}});
  source.AddRecord(shooter, form, range, {{20, -5}});
  const QByteArray copy = RecordClipboardDocument(source.Db(), *source.AllRecords(), true);

  TSampleDatabase target;
  const TPasteResult pasted = PasteRecords(target.Db(), copy, std::nullopt);
  EXPECT_EQ(pasted.Records.size(), 2);
  ASSERT_NE(target.Db().Shooters()->ByGuid(shooter), nullptr);
  ASSERT_NE(target.Db().Forms()->ByGuid(form), nullptr);
  ASSERT_NE(target.Db().Ranges()->ByGuid(range), nullptr);
  EXPECT_EQ(target.Db().Ranges()->ByGuid(range)->Data()->Rings().Count(), 5);
  EXPECT_EQ(Count(target.Db(), QStringLiteral("tblShooters")), 1);
  EXPECT_EQ(Count(target.Db(), QStringLiteral("tblRecords")), 2);
  // Pasted again: the items are there now and are not added twice.
  PasteRecords(target.Db(), copy, std::nullopt);
  EXPECT_EQ(Count(target.Db(), QStringLiteral("tblShooters")), 1);
  EXPECT_EQ(Count(target.Db(), QStringLiteral("tblRecords")), 4);

  // The shooter's entry taken out of the document: its records would point nowhere.
  QByteArray orphaned = copy;
  const int from = orphaned.indexOf("<shooters>");
  const int to = orphaned.indexOf("</shooters>") + int(qstrlen("</shooters>"));
  ASSERT_TRUE(from >= 0 && to > from);
  orphaned.remove(from, to - from);
  TSampleDatabase empty;
  EXPECT_THROW(PasteRecords(empty.Db(), orphaned, std::nullopt), EVantoroError);
  EXPECT_EQ(Count(empty.Db(), QStringLiteral("tblRecords")), 0);
  EXPECT_EQ(Count(empty.Db(), QStringLiteral("tblForms")), 0);
  EXPECT_EQ(empty.Db().Forms()->Count(), 0);
}
