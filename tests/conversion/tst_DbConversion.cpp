// The conversion run: the earlier database copied into the SQL database in one transaction, the
// built-in ranges loaded and refreshed, and the same work through `vantoro-cli convert`.

#include "ConversionFixtures.h"

#include "conversion/uBuiltInRanges.h"
#include "conversion/uBuiltInForms.h"
#include "conversion/uDbConversion.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <QFile>

#include <algorithm>

using namespace ConversionFixtures;

namespace {

class DbConversion : public ConversionTest {
protected:
  // Runs the work on `database`, collecting the log and the failed steps.
  TDbConversionResult Run(TShootSqlDatabase &database, bool convert, bool populate,
                          const QString &rangesFile = QString()) {
    Log.clear();
    FailedSteps.clear();
    TDbConversion work(database, [this](int number, const QVariant &value) {
      if (number == TDbConversion::MsgLog)
        Log << value.toString();
      else
        FailedSteps << value.toString();
    });
    work.SetLegacySource(Source);
    work.SetRangesFile(rangesFile.isEmpty() ? ShippedFile(QStringLiteral("Vantoro-ranges.vtdbxml")) : rangesFile);
    work.SetDisciplines(&Disciplines);
    work.SetOptions(convert, populate);
    return work.ConvertDatabase();
  }
  int Count(TShootSqlDatabase &database, const QString &table) {
    TSqliteStatement query(database.Connection(), QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    EXPECT_TRUE(query.Step());
    return query.ColumnInt(QStringLiteral("n"));
  }
  // A ranges document written from table rows.
  QString RangesDocument(const QByteArray &rows) {
    const QString fileName = Folder.filePath(QStringLiteral("ranges.vtdbxml"));
    WriteBuiltInRangesDocument(ParseBuiltInRangeTable(rows, QStringLiteral("rows")), fileName);
    return fileName;
  }

  TConversionImportRanges Disciplines{ShippedFile(QStringLiteral("Vantoro-disciplines.conf"))};
  QStringList Log;
  QStringList FailedSteps;
};

} // namespace

TEST_F(DbConversion, CopiesTheOldDatabaseAndLeavesInvalidRecordsOut) {
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_TRUE(result.Converted);
  EXPECT_TRUE(result.Errors); // Alice's record on the deleted range "Gone"
  EXPECT_EQ(FailedSteps, QStringList{QStringLiteral("ConvertDetails")});
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 2);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 1);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 2);
  EXPECT_EQ(Count(*database, SqlTables::Records), 3);
  EXPECT_EQ(Count(*database, SqlTables::RecordsShots), 4 + 1 + 1);
  // Records are listed by their position, which follows the shooters' order.
  const auto listed = [this](const QString &tail) {
    return std::any_of(Log.begin(), Log.end(), [&](const QString &line) { return line.endsWith(tail); });
  };
  EXPECT_TRUE(listed(QStringLiteral(" Alice @ 2004-03-06 09:00:00 is invalid"))) << qPrintable(Log.join('\n'));
  EXPECT_TRUE(listed(QStringLiteral(" Alice (Old Scores, Match) @ 2004-03-05 14:15:00")));
  EXPECT_TRUE(listed(QStringLiteral("3 Zoe (Gappy, Match) @ 2004-03-08 11:00:00")));
  const QStringList steps = {
      "Opening New Database", "Reading Old Database. . .", "Enumerating Shooters", "  0 Alice", "  1 Zoe",
      "Copying Shooters",     "Writing Shooters",          "Enumerating Forms",    "  0 Match"};
  EXPECT_EQ(Log.mid(0, steps.size()), steps);
  EXPECT_EQ(Log.mid(Log.size() - 2), (QStringList{QString(), QStringLiteral("Completed")}));

  // The records refer to their shooter, range and form by GUID.
  database->Initialise();
  auto records = database->DetailsInterface().GetRecordset();
  ASSERT_EQ(records->Count(), 3);
  for (int i = 0; i < records->Count(); ++i) {
    const TRecordKeys &keys = records->Data(i)->Keys();
    EXPECT_NE(database->Shooters()->ByGuid(keys.ShooterName()), nullptr);
    EXPECT_NE(database->Ranges()->ByGuid(keys.RangeName()), nullptr);
    EXPECT_NE(database->Forms()->ByGuid(keys.FormName()), nullptr);
  }
}

TEST_F(DbConversion, ADatabaseErrorWritesNothingAndLeavesTheConversionToDo) {
  auto database = NewDatabase();
  database->Connection().Exec(QStringLiteral("DROP TABLE tblRecordsShots"));
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_FALSE(result.Converted);
  EXPECT_TRUE(result.Errors);
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 0);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);
  EXPECT_EQ(Count(*database, SqlTables::Records), 0);
  EXPECT_TRUE(Log.contains(QStringLiteral("  ERROR: An exception occured")));
}

TEST_F(DbConversion, NoOldDatabaseConvertsNothingWithoutErrors) {
  Source = TLegacySource::Beneath(Folder.filePath(QStringLiteral("nothing-here")));
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_TRUE(result.Converted);
  EXPECT_FALSE(result.Errors);
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
}

TEST_F(DbConversion, PopulatingAFreshDatabaseLoadsEveryBuiltInRange) {
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, false, true);
  EXPECT_TRUE(result.Populated);
  EXPECT_FALSE(result.Errors);
  EXPECT_TRUE(FailedSteps.isEmpty());
  const std::size_t faces = ReadBuiltInRangeTable(SourceTable()).size();
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(faces));
  EXPECT_EQ(Log.first(3), (QStringList{"Opening New Database", "Reading Population Datafile. . .", "Parsing Ranges"}));
  EXPECT_TRUE(Log.contains(QStringLiteral("Adding Ranges")));
  EXPECT_EQ(Log.mid(Log.size() - 2), (QStringList{QString(), QStringLiteral("Completed")}));
  // The common courses of fire come with them, so a first card can be taken at once.
  EXPECT_EQ(Count(*database, SqlTables::Forms), int(BuiltInForms().size()));
  ASSERT_NE(database->Forms()->ByGuid(BuiltInForms().front().Guid), nullptr);
  EXPECT_EQ(database->Forms()->ByGuid(BuiltInForms().front().Guid)->Data()->Name(), QStringLiteral("2 + 10"));
  // Loading again changes nothing: every range is refreshed in place, no form is added twice, and
  // a form of the user's under a built-in name is left alone.
  database->Forms()->ByGuid(BuiltInForms().back().Guid)->Delete();
  TProviderFormItem *own = database->Forms()->Add();
  own->Data()->SetName(BuiltInForms().back().Name);
  own->Data()->SetShots(99);
  own->SetStatus(isNew);
  database->Commit();
  database->Reinitialise();
  Run(*database, false, true);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(faces));
  EXPECT_EQ(Count(*database, SqlTables::Forms), int(BuiltInForms().size()));
}

TEST_F(DbConversion, BuiltInRangesRefreshTheirOwnCopiesAndLeaveRenamedOnesAlone) {
  const QByteArray rows = "Kept   | {11111111-1111-1111-1111-111111111111} | ISSF    | 300 m | 100 | 100 | 0 | 10 | 10 "
                          "| 10 | 0 | black | white\n"
                          "Renew  | {22222222-2222-2222-2222-222222222222} | ISSF    | 300 m | 100 | 100 | 0 | 20 | 10 "
                          "| 10 | 0 | black | white\n"
                          "Odd    | {33333333-3333-3333-3333-333333333333} | Unknown | 300 m | 100 | 100 | 0 | 10 | 10 "
                          "| 10 | 0 | black | white\n"
                          "Plain  | {44444444-4444-4444-4444-444444444444} |         | 300 m | 100 | 100 | 0 | 10 | 10 "
                          "| 10 | 0 | black | white\n";
  const QString file = RangesDocument(rows);
  auto database = NewDatabase();
  database->Initialise();
  // The user renamed one built-in range and edited another under its own name (in another case).
  for (const auto &[guid, name] : {std::pair{"{11111111-1111-1111-1111-111111111111}", "My own"},
                                   std::pair{"{22222222-2222-2222-2222-222222222222}", "RENEW"}}) {
    TProviderRangeItem *item = database->Ranges()->Add();
    item->Data()->SetGuid(TextToGuid(QLatin1StringView(guid)));
    item->Data()->SetName(QLatin1StringView(name));
    item->Data()->SetWidth(50);
    item->Data()->SetHeight(50);
    item->Data()->Rings().Add()->SetRadius(3);
    item->SetStatus(isNew);
  }
  database->Commit();
  const int renewId =
      database->Ranges()->ByGuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}"))->Data()->Id();

  const TDbConversionResult result = Run(*database, false, true, file);
  EXPECT_TRUE(result.Populated);
  database->Reinitialise();
  const TRange &kept = *database->Ranges()->ByGuid(QStringLiteral("{11111111-1111-1111-1111-111111111111}"))->Data();
  EXPECT_EQ(kept.Name(), QStringLiteral("My own"));
  EXPECT_EQ(kept.Width(), 50);
  ASSERT_EQ(kept.Rings().Count(), 1);
  EXPECT_EQ(kept.Rings()[0]->Radius(), 3);
  const TRange &renewed = *database->Ranges()->ByGuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}"))->Data();
  EXPECT_EQ(renewed.Name(), QStringLiteral("Renew"));
  EXPECT_EQ(renewed.Id(), renewId);
  EXPECT_EQ(renewed.Width(), 100);
  ASSERT_EQ(renewed.Rings().Count(), 1);
  EXPECT_EQ(renewed.Rings()[0]->Radius(), 20);
  // A group that is not switched on comes in hidden; a range without a group is always shown.
  EXPECT_TRUE(database->Ranges()->ByGuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}"))->Data()->IsHidden());
  EXPECT_FALSE(
      database->Ranges()->ByGuid(QStringLiteral("{44444444-4444-4444-4444-444444444444}"))->Data()->IsHidden());
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 4);
}

TEST_F(DbConversion, ALegacyCopyOfABuiltInRangeTakesTheRingsOfTheRangesFile) {
  // An old range file under a built-in range's name gets that range's GUID from the map.
  QFile::copy(LegacyFile(QStringLiteral("Ranges/Gappy.rr")), LegacyFile(QStringLiteral("Ranges/ICFRA TR 300 m.rr")));
  auto database = NewDatabase();
  database->Initialise(); // as the command-line tool has it before the run
  const TDbConversionResult result = Run(*database, true, true);
  EXPECT_TRUE(result.Converted);
  EXPECT_TRUE(result.Populated);
  database->Reinitialise();
  const TBuiltInFace face = [] {
    for (const TBuiltInFace &f : ReadBuiltInRangeTable(SourceTable()))
      if (f.Name == QStringLiteral("ICFRA TR 300 m"))
        return f;
    return TBuiltInFace();
  }();
  const TProviderRangeItem *copy = database->Ranges()->ByGuid(face.Guid);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Data()->Rings().Count(), int(face.Rings.size()));
  for (int i = 0; i < copy->Data()->Rings().Count(); ++i)
    EXPECT_EQ(copy->Data()->Rings()[i]->Radius(), face.Rings[std::size_t(i)].Radius);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(ReadBuiltInRangeTable(SourceTable()).size()) + 2);
}

TEST_F(DbConversion, TaskParametersMustBeBooleans) {
  auto database = NewDatabase();
  TDbConversion work(*database, {});
  EXPECT_THROW(work.ReadParameters({{"Convert", true}, {"Populate", QStringLiteral("yes")}}), EVantoroError);
  EXPECT_THROW(work.ReadParameters({{"Convert", true}}), EVantoroError);
  EXPECT_NO_THROW(work.ReadParameters({{"Convert", false}, {"Populate", true}}));
}

TEST_F(DbConversion, CommandLineConvertPrintsTheLogAndFailsOnErrors) {
  const QString databaseFile = Folder.filePath(QStringLiteral("cli.db"));
  const TestSupport::TCliRun populate = TestSupport::RunCli({"--database", databaseFile, "convert", "--populate"});
  EXPECT_EQ(populate.ExitCode, 0) << qPrintable(populate.Err);
  EXPECT_TRUE(populate.Out.contains(QStringLiteral("Adding Ranges")));
  TShootSqlDatabase database(databaseFile);
  EXPECT_EQ(Count(database, SqlTables::Ranges), int(ReadBuiltInRangeTable(SourceTable()).size()));

  const TestSupport::TCliRun convert = TestSupport::RunCli(
      {"--database", databaseFile, "convert", "--legacy", Folder.filePath(QStringLiteral("legacy"))});
  EXPECT_NE(convert.ExitCode, 0);
  EXPECT_TRUE(convert.Out.contains(QStringLiteral("is invalid"))) << qPrintable(convert.Out);
  EXPECT_EQ(Count(database, SqlTables::Records), 3);

  const TestSupport::TCliRun usage = TestSupport::RunCli({"--database", databaseFile, "convert", "--bogus"});
  EXPECT_NE(usage.ExitCode, 0);
}

TEST_F(DbConversion, AMissingRangesFileIsAnErrorButNoReasonToTryAgain) {
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, false, true, Folder.filePath(QStringLiteral("missing.vtdbxml")));
  EXPECT_TRUE(result.Errors);
  EXPECT_TRUE(result.Populated);
  EXPECT_EQ(FailedSteps, QStringList{QStringLiteral("PopulateDetails")});
  EXPECT_TRUE(Log.contains(QStringLiteral("Error: ")));
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);
}
