// The conversion run: the earlier database copied into the SQL database in one transaction, the
// built-in ranges loaded and refreshed, and the same work through `vantoro-cli convert`.

#include "ConversionFixtures.h"

#include "conversion/uBuiltInRanges.h"
#include "conversion/uBuiltInForms.h"
#include "conversion/uDbConversion.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace ConversionFixtures;

namespace {

class DbConversion : public ConversionTest {
protected:
  // Runs the work on `database`, collecting the log and the failed steps.
  TDbConversionResult Run(TShootSqlDatabase &database, bool convert, bool populate,
                          const QString &rangesFile = QString(), TDbConversion::TStepHook hook = {}) {
    // Both lists are cleared at the start of every run, so when a test runs twice they hold only
    // the second run's messages, and checks such as FailedSteps.last() or the log filters below
    // see only that run.
    Log.clear();
    FailedSteps.clear();
    // The callback sorts messages by number: MsgLog text goes to Log, and any other message number
    // is taken as the name of a failed step, such as "ConvertDetails", "ReadOldDatabase" or
    // "PopulateDetails".
    TDbConversion work(database, [this](int number, const QVariant &value) {
      if (number == TDbConversion::MsgLog)
        Log << value.toString();
      else
        FailedSteps << value.toString();
    });
    work.SetLegacySource(Source);
    // An empty rangesFile selects the shipped ranges document; tests pass a path only to load
    // their own rows or to name a file that is not there.
    work.SetRangesFile(rangesFile.isEmpty() ? ShippedFile(QStringLiteral("Vantoro-ranges.vtdbxml")) : rangesFile);
    work.SetDisciplines(&Disciplines);
    // The first flag copies the old database and the second loads the built-in ranges, so (false,
    // true) only populates and (true, false) only converts.
    work.SetOptions(convert, populate);
    // The default hook is an empty function object; tests pass one that throws at a named step,
    // and the step names are the same strings the log shows.
    work.SetStepHook(std::move(hook));
    return work.ConvertDatabase();
  }
  int Count(TShootSqlDatabase &database, const QString &table) {
    // Rows are counted with a direct statement on the connection, so the result reflects what was
    // committed to the file and not what the providers hold in memory.
    TSqliteStatement query(database.Connection(), QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    EXPECT_TRUE(query.Step());
    return query.ColumnInt(QStringLiteral("n"));
  }
  // A ranges document written from table rows.
  QString RangesDocument(const QByteArray &rows) {
    // The file name is fixed, so a second call in the same test overwrites the earlier document.
    const QString fileName = Folder.filePath(QStringLiteral("ranges.vtdbxml"));
    // The rows, in the pipe-separated table form, are parsed and then written out in the document
    // form that SetRangesFile expects.
    WriteBuiltInRangesDocument(ParseBuiltInRangeTable(rows, QStringLiteral("rows")), fileName);
    return fileName;
  }

  // Every Run hands this list to the conversion by pointer; as a fixture member it outlives each
  // TDbConversion made in the test.
  TDisciplineList Disciplines{ShippedFile(QStringLiteral("Vantoro-disciplines.conf"))};
  QStringList Log;
  QStringList FailedSteps;
};

} // namespace

TEST_F(DbConversion, CopiesTheOldDatabaseAndLeavesInvalidRecordsOut) {
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_TRUE(result.Converted);
  EXPECT_TRUE(result.Errors); // Alice's record on the deleted range "Gone"
  // The invalid record sets Errors and marks ConvertDetails as failed, but Converted is still
  // true: the record is left out and the rest is committed.
  EXPECT_EQ(FailedSteps, QStringList{QStringLiteral("ConvertDetails")});
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 2);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 1);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 2);
  EXPECT_EQ(Count(*database, SqlTables::Records), 3);
  // The copied records carry 5, 1 and 1 shots; the record left out contributes no shot rows.
  EXPECT_EQ(Count(*database, SqlTables::RecordsShots), 5 + 1 + 1);
  // Records are listed by their position, which follows the shooters' order.
  const auto listed = [this](const QString &tail) {
    // Each listed record line starts with its position, so lines are matched on their ending and
    // the test does not depend on the position numbers.
    return std::any_of(Log.begin(), Log.end(), [&](const QString &line) { return line.endsWith(tail); });
  };
  EXPECT_TRUE(listed(QStringLiteral(" Alice @ 2004-03-06 09:00:00 is invalid"))) << qPrintable(Log.join('\n'));
  EXPECT_TRUE(listed(QStringLiteral(" Alice (Old Scores, Match) @ 2004-03-05 14:15:00")));
  EXPECT_TRUE(listed(QStringLiteral("3 Zoe (Gappy, Match) @ 2004-03-08 11:00:00")));
  // The log begins with a warning about the Gappy range: ring 3 is missing, so only the rings
  // before it become its target.
  const QStringList steps = {"Opening New Database",
                             "Reading Old Database. . .",
                             "  Ranges/Gappy.rr: ring 3 is missing, so the rings numbered after it are not part of "
                             "the target.",
                             "Enumerating Shooters",
                             "  0 Alice",
                             "  1 Zoe",
                             "Copying Shooters",
                             "Writing Shooters",
                             "Enumerating Forms",
                             "  0 Match"};
  // Only the first lines are compared exactly; the lines for the individual records that follow
  // are checked by their endings above.
  EXPECT_EQ(Log.mid(0, steps.size()), steps);
  // Every run that completes ends its log with an empty line followed by "Completed".
  EXPECT_EQ(Log.mid(Log.size() - 2), (QStringList{QString(), QStringLiteral("Completed")}));

  // The records refer to their shooter, range and form by GUID.
  database->Initialise();
  // The recordset is read after Initialise so that the providers reflect the rows the conversion
  // committed.
  auto records = database->DetailsInterface().GetRecordset();
  ASSERT_EQ(records->Count(), 3);
  for (int i = 0; i < records->Count(); ++i) {
    const TRecordKeys &keys = records->Data(i)->Keys();
    // The keys hold GUIDs; a lookup that returns nullptr would mean that a record points to a
    // shooter, range or form that was never written.
    EXPECT_NE(database->Shooters()->ByGuid(keys.ShooterName()), nullptr);
    EXPECT_NE(database->Ranges()->ByGuid(keys.RangeName()), nullptr);
    EXPECT_NE(database->Forms()->ByGuid(keys.FormName()), nullptr);
  }
}

TEST_F(DbConversion, ADatabaseErrorWritesNothingAndLeavesTheConversionToDo) {
  auto database = NewDatabase();
  // With the shots table gone, writing the record shots fails inside the transaction, after the
  // shooters, forms and ranges have been written.
  database->Connection().Exec(QStringLiteral("DROP TABLE tblRecordsShots"));
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_FALSE(result.Converted);
  EXPECT_TRUE(result.Errors);
  // The zero counts in the tables written before the failure show that the whole transaction was
  // rolled back, so Converted stays false and the run can be repeated.
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 0);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);
  EXPECT_EQ(Count(*database, SqlTables::Records), 0);
  EXPECT_TRUE(Log.contains(QStringLiteral("  ERROR: An exception occurred")));
}

TEST_F(DbConversion, NoOldDatabaseBesideTheProgramConvertsNothingWithoutErrors) {
  // The folders beside the executable: a fresh installation has none of them.
  const QString nowhere = Folder.filePath(QStringLiteral("nothing-here/"));
  // Three folders under a path that does not exist, and an empty fourth entry: the default layout,
  // where finding no old database is normal and not an error.
  Source = TLegacySource{nowhere + "Shooters/", nowhere + "Forms/", nowhere + "Ranges/", QString(), &GuidMap};
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, true, false);
  EXPECT_TRUE(result.Converted);
  EXPECT_FALSE(result.Errors);
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
  // One "There is no " line is logged for each of the three missing folders.
  EXPECT_EQ(Log.filter(QStringLiteral("There is no ")).size(), 3);
}

TEST_F(DbConversion, ANamedFolderWithoutAnOldDatabaseIsAnError) {
  QDir().mkpath(Folder.filePath(QStringLiteral("empty")));
  // One root that does not exist and one that exists but is empty; both must fail in
  // ReadOldDatabase.
  for (const QString &root : {Folder.filePath(QStringLiteral("missing")), Folder.filePath(QStringLiteral("empty"))}) {
    // Beneath builds the source from a single root that the user named, and a named root without
    // an old database is an error.
    Source = TLegacySource::Beneath(root);
    auto database = NewDatabase();
    const TDbConversionResult result = Run(*database, true, false);
    EXPECT_FALSE(result.Converted);
    EXPECT_TRUE(result.Errors);
    // The failure text must name the root with native separators, so on Windows it shows
    // backslashes.
    EXPECT_TRUE(result.Failure.contains(QDir::toNativeSeparators(root))) << qPrintable(result.Failure);
    EXPECT_EQ(FailedSteps, QStringList{QStringLiteral("ReadOldDatabase")});
    EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
  }
}

// The run stopped at one step after another, as a failing disk or a killed process would stop it:
// the database is as before, the old files are untouched, and the next run converts everything.
TEST_F(DbConversion, AFailureAtAnyStepLeavesTheDatabaseAndTheOldFilesAsTheyWere) {
  // The snapshot of the legacy folder is compared after each stopped run to show that no old file
  // was moved or changed.
  const QMap<QString, QByteArray> before = FolderSnapshot(Folder.filePath(QStringLiteral("legacy")));
  // The list mixes section steps with single-item log lines, so the hook also fires for each item;
  // StepCommit is the last point before the commit.
  const QStringList steps = {"Enumerating Shooters", "Writing Shooters",
                             "Writing Forms",        "  1 Old Scores",
                             "Enumerating Records",  "  3 Zoe (Gappy, Match) @ 2004-03-08 11:00:00",
                             "Writing Records",      TDbConversion::StepCommit};
  for (int i = 0; i < steps.size(); ++i) {
    const QString &step = steps[i];
    SCOPED_TRACE(qPrintable(step));
    // Each stop gets a fresh database file, so one attempt cannot leave rows behind for the next.
    auto database = std::make_unique<TShootSqlDatabase>(Folder.filePath(QStringLiteral("step%1.db").arg(i)));
    bool stopped = false;
    const TDbConversionResult result = Run(*database, true, false, QString(), [&](const QString &at) {
      if (at == step) {
        stopped = true;
        // Throwing the program's error type at the matching step must be caught by the run and
        // reported as Errors with Converted false.
        throw EVantoroError(QStringLiteral("stopped at ") + at);
      }
    });
    // stopped proves the step name really occurred; a name the run never reaches would otherwise
    // let the test pass without stopping anything.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(result.Converted);
    EXPECT_TRUE(result.Errors);
    for (const QString &table : {SqlTables::Shooters, SqlTables::Forms, SqlTables::Ranges, SqlTables::RangesRings,
                                 SqlTables::Records, SqlTables::RecordsShots})
      EXPECT_EQ(Count(*database, table), 0) << qPrintable(table);
    EXPECT_EQ(FolderSnapshot(Folder.filePath(QStringLiteral("legacy"))), before);

    // Run again: everything, once.
    const TDbConversionResult again = Run(*database, true, false);
    EXPECT_TRUE(again.Converted);
    EXPECT_EQ(Count(*database, SqlTables::Shooters), 2);
    EXPECT_EQ(Count(*database, SqlTables::Records), 3);
    // 7 is the 5 + 1 + 1 shot rows of the three copied records.
    EXPECT_EQ(Count(*database, SqlTables::RecordsShots), 7);
  }
}

TEST_F(DbConversion, TheLegacyDataAndTheBuiltInRangesAreOneTransaction) {
  // Stopped just before the commit, the whole run leaves nothing...
  auto database = NewDatabase();
  // Converting and populating with a stop at StepCommit shows that both phases share one commit:
  // nothing of either remains.
  Run(*database, true, true, QString(), [](const QString &at) {
    if (at == TDbConversion::StepCommit)
      throw EVantoroError(QStringLiteral("stopped"));
  });
  EXPECT_EQ(Count(*database, SqlTables::Records), 0);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 0);
  // ...while a failure of the built-in ranges alone keeps the legacy data.
  const TDbConversionResult result = Run(*database, true, true, QString(), [](const QString &at) {
    if (at == QStringLiteral("Adding Forms"))
      throw EVantoroError(QStringLiteral("stopped"));
  });
  EXPECT_TRUE(result.Converted);
  EXPECT_FALSE(result.Populated);
  // last() is used because the invalid legacy record also reports ConvertDetails earlier in the
  // same run.
  EXPECT_EQ(FailedSteps.last(), QStringLiteral("PopulateDetails"));
  EXPECT_EQ(Count(*database, SqlTables::Records), 3);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 2);
  EXPECT_EQ(Count(*database, SqlTables::Forms), 1);
}

// The one place where the run begins to write: a copy of the database made there that fails stops
// the run before anything changes, and a run with nothing to write never gets there.
TEST_F(DbConversion, ABeforeWritingStepThatFailsStopsTheRunBeforeAnythingIsWritten) {
  auto database = NewDatabase();
  int calls = 0;
  // The conversion is built directly here because Run offers no way to set the before-writing
  // step.
  TDbConversion work(*database, [this](int number, const QVariant &value) {
    if (number == TDbConversion::MsgLog)
      Log << value.toString();
  });
  work.SetLegacySource(Source);
  work.SetRangesFile(ShippedFile(QStringLiteral("Vantoro-ranges.vtdbxml")));
  work.SetOptions(true, true);
  // The step counts its calls and throws as a full disk would, before anything has been written.
  work.SetBeforeWriting([&calls] {
    ++calls;
    throw EVantoroError(QStringLiteral("No space left on device"));
  });
  const TDbConversionResult result = work.ConvertDatabase();
  // It is called once for a run that both converts and populates, so it runs once for the run and
  // not once per phase.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result.Errors);
  EXPECT_FALSE(result.Converted);
  EXPECT_FALSE(result.Populated);
  // The exception is logged with its type and message, indented by three spaces.
  EXPECT_TRUE(Log.contains(QStringLiteral("   EVantoroError: No space left on device")));
  EXPECT_EQ(Count(*database, SqlTables::Shooters), 0);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);

  // The same object is set up again with a named root that does not exist; reading fails before
  // any writing, so the step is not called and calls stays 1.
  work.SetLegacySource(TLegacySource::Beneath(Folder.filePath(QStringLiteral("missing"))));
  work.SetOptions(true, false);
  work.ConvertDatabase();
  EXPECT_EQ(calls, 1);
}

// Copying an old database in is backed up first; loading the built-in ranges alone is not. A backup
// that cannot be made (the backups folder's name taken by a file) stops the run unwritten.
TEST_F(DbConversion, ACopyOfTheOldDatabaseIsBackedUpFirstOrNotMadeAtAll) {
  auto database = NewDatabase();
  // Loading only the built-in ranges makes no backup.
  Run(*database, false, true);
  EXPECT_TRUE(TDatabaseBackups::List(database->FileName()).empty());
  Run(*database, true, false);
  const std::vector<TDatabaseBackup> backups = TDatabaseBackups::List(database->FileName());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups.front().Reason, BackupReasons::Conversion);
  // Records is 0 because the database held only built-in ranges when the copy was made.
  EXPECT_EQ(backups.front().Records, 0);

  ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("blocked")));
  auto blocked = std::make_unique<TShootSqlDatabase>(Folder.filePath(QStringLiteral("blocked/test.db")));
  // A plain file named "backups" beside the database takes the name the backups folder needs, so
  // the backup cannot be made.
  QFile file(Folder.filePath(QStringLiteral("blocked/backups")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // With the backup failing, neither the legacy data nor the built-in ranges are written.
  const TDbConversionResult result = Run(*blocked, true, true);
  EXPECT_TRUE(result.Errors);
  EXPECT_FALSE(result.Converted);
  EXPECT_EQ(Count(*blocked, SqlTables::Shooters), 0);
  EXPECT_EQ(Count(*blocked, SqlTables::Ranges), 0);
}

TEST_F(DbConversion, ASecondRunAddsNothingTheDatabaseHoldsAlready) {
  // A legacy copy of a built-in range gets that range's GUID from the map.
  QFile::copy(LegacyFile(QStringLiteral("Ranges/Gappy.rr")), LegacyFile(QStringLiteral("Ranges/ICFRA TR 300 m.rr")));
  const QString builtIn = QStringLiteral("{9A7B54A2-244E-4E8F-9D8E-B824674BC3F6}");
  auto database = NewDatabase();
  // Populating first stores the built-in range with its full set of rings.
  Run(*database, false, true);
  const int rings = QueryInt(*database, "SELECT COUNT(*) FROM tblRangesRings r JOIN tblRanges g ON g.id = r.rangeId "
                                        "WHERE g.guid = '" +
                                            builtIn + "'");
  // Gappy's target stops before its missing ring 3, so more than two rings can only be the
  // built-in set.
  ASSERT_GT(rings, 2);

  // Two convert runs show that the second one adds nothing and reports each item as already
  // present.
  for (int run = 0; run < 2; ++run) {
    const TDbConversionResult result = Run(*database, true, false);
    EXPECT_TRUE(result.Converted);
    EXPECT_TRUE(Log.contains(QStringLiteral("  1 ICFRA TR 300 m is in the database already")))
        << qPrintable(Log.join(u'\n'));
    // The stored built-in range is kept as it is, not overwritten by the old copy.
    EXPECT_EQ(QueryInt(*database, "SELECT COUNT(*) FROM tblRangesRings r JOIN tblRanges g ON g.id = r.rangeId "
                                  "WHERE g.guid = '" +
                                      builtIn + "'"),
              rings);
  }
  // Alice and her card with a GUID of its own are there once; the second run said so.
  EXPECT_EQ(
      QueryInt(*database, "SELECT COUNT(*) FROM tblShooters WHERE guid = '{A11CE000-0000-4000-8000-000000000001}'"), 1);
  // The record with a GUID of its own exists once after two runs.
  EXPECT_EQ(
      QueryInt(*database, "SELECT COUNT(*) FROM tblRecords WHERE guid = '{A11CE000-0000-4000-8000-0000000000A1}'"), 1);
  EXPECT_TRUE(Log.contains(QStringLiteral("  0 Alice is in the database already")));
  // Because Log holds only the last run, exactly one "already" line shows that the second run
  // found the record.
  EXPECT_EQ(Log.filter(QStringLiteral("(Old Scores, Match) @ 2004-03-05 14:15:00 is in the database already")).size(),
            1);
}

TEST_F(DbConversion, PopulatingAFreshDatabaseLoadsEveryBuiltInRange) {
  auto database = NewDatabase();
  const TDbConversionResult result = Run(*database, false, true);
  EXPECT_TRUE(result.Populated);
  EXPECT_FALSE(result.Errors);
  EXPECT_TRUE(FailedSteps.isEmpty());
  // The expected number of ranges is the number of rows in the source table.
  const std::size_t faces = ReadBuiltInRangeTable(SourceTable()).size();
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(faces));
  EXPECT_EQ(Log.first(3), (QStringList{"Opening New Database", "Reading Population Datafile. . .", "Parsing Ranges"}));
  EXPECT_TRUE(Log.contains(QStringLiteral("Adding Ranges")));
  EXPECT_EQ(Log.mid(Log.size() - 2), (QStringList{QString(), QStringLiteral("Completed")}));
  // The common courses of fire come with them, so a first card can be taken at once.
  EXPECT_EQ(Count(*database, SqlTables::Forms), int(BuiltInForms().size()));
  // The first built-in form must be present under its GUID with the name "2 + 10".
  ASSERT_NE(database->Forms()->ByGuid(BuiltInForms().front().Guid), nullptr);
  EXPECT_EQ(database->Forms()->ByGuid(BuiltInForms().front().Guid)->Data()->Name(), QStringLiteral("2 + 10"));
  // Loading again changes nothing: every range is refreshed in place, no form is added twice, and
  // a form of the user's under a built-in name is left alone.
  database->Forms()->ByGuid(BuiltInForms().back().Guid)->Delete();
  // A user form under the last built-in form's name, with 99 shots, replaces the deleted built-in
  // one.
  TProviderFormItem *own = database->Forms()->Add();
  own->Data()->SetName(BuiltInForms().back().Name);
  own->Data()->SetShots(99);
  own->SetStatus(isNew);
  database->Commit();
  // Reinitialise after the commit so that the providers match the file before the next run.
  database->Reinitialise();
  Run(*database, false, true);
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(faces));
  // The count stays at the built-in number: the deleted form is not added again next to the user's
  // form of the same name.
  EXPECT_EQ(Count(*database, SqlTables::Forms), int(BuiltInForms().size()));
}

TEST_F(DbConversion, BuiltInRangesRefreshTheirOwnCopiesAndLeaveRenamedOnesAlone) {
  // Renew differs from Kept only in the column that the test later reads back as a ring radius of
  // 20; Odd's group is "Unknown" and Plain has no group.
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
    // Width 50 and a ring radius of 3 differ from the document's values, so a refresh shows in the
    // stored data.
    item->Data()->SetWidth(50);
    item->Data()->SetHeight(50);
    item->Data()->Rings().Add()->SetRadius(3);
    item->SetStatus(isNew);
  }
  database->Commit();
  // The id is kept to show that the refresh updates the row in place instead of replacing it.
  const int renewId =
      database->Ranges()->ByGuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}"))->Data()->Id();

  const TDbConversionResult result = Run(*database, false, true, file);
  EXPECT_TRUE(result.Populated);
  database->Reinitialise();
  const TRange &kept = *database->Ranges()->ByGuid(QStringLiteral("{11111111-1111-1111-1111-111111111111}"))->Data();
  // The renamed range keeps its name, its width and its single ring of radius 3.
  EXPECT_EQ(kept.Name(), QStringLiteral("My own"));
  EXPECT_EQ(kept.Width(), 50);
  ASSERT_EQ(kept.Rings().Count(), 1);
  EXPECT_EQ(kept.Rings()[0]->Radius(), 3);
  const TRange &renewed = *database->Ranges()->ByGuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}"))->Data();
  // The range stored under its own name in another case is refreshed with the document's name,
  // width and ring, and keeps its id.
  EXPECT_EQ(renewed.Name(), QStringLiteral("Renew"));
  EXPECT_EQ(renewed.Id(), renewId);
  EXPECT_EQ(renewed.Width(), 100);
  ASSERT_EQ(renewed.Rings().Count(), 1);
  EXPECT_EQ(renewed.Rings()[0]->Radius(), 20);
  // A group that is not switched on comes in hidden; a range without a group is always shown.
  EXPECT_TRUE(database->Ranges()->ByGuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}"))->Data()->IsHidden());
  EXPECT_FALSE(
      database->Ranges()->ByGuid(QStringLiteral("{44444444-4444-4444-4444-444444444444}"))->Data()->IsHidden());
  // Four rows in all: the two ranges already stored were not added a second time.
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
  // The face is found by name in the source table; if it were missing, a default face is returned
  // and the lookup by its GUID fails the assertion below.
  const TBuiltInFace face = [] {
    for (const TBuiltInFace &f : ReadBuiltInRangeTable(SourceTable()))
      if (f.Name == QStringLiteral("ICFRA TR 300 m"))
        return f;
    return TBuiltInFace();
  }();
  const TProviderRangeItem *copy = database->Ranges()->ByGuid(face.Guid);
  ASSERT_NE(copy, nullptr);
  // The copy holds the ranges file's rings, not the two rings of the old Gappy file.
  ASSERT_EQ(copy->Data()->Rings().Count(), int(face.Rings.size()));
  for (int i = 0; i < copy->Data()->Rings().Count(); ++i)
    EXPECT_EQ(copy->Data()->Rings()[i]->Radius(), face.Rings[std::size_t(i)].Radius);
  // The built-in ranges plus the two ranges of the old database that are not built in.
  EXPECT_EQ(Count(*database, SqlTables::Ranges), int(ReadBuiltInRangeTable(SourceTable()).size()) + 2);
}

TEST_F(DbConversion, TaskParametersMustBeBooleans) {
  auto database = NewDatabase();
  // An empty callback is enough here, since only parameter parsing is tested.
  TDbConversion work(*database, {});
  // A string value is rejected even when it reads like a yes; both keys must be present and must
  // be booleans.
  EXPECT_THROW(work.ReadParameters({{"Convert", true}, {"Populate", QStringLiteral("yes")}}), EVantoroError);
  EXPECT_THROW(work.ReadParameters({{"Convert", true}}), EVantoroError);
  EXPECT_NO_THROW(work.ReadParameters({{"Convert", false}, {"Populate", true}}));
}

TEST_F(DbConversion, CommandLineConvertPrintsTheLogAndFailsOnErrors) {
  const QString databaseFile = Folder.filePath(QStringLiteral("cli.db"));
  // Populating from the command line succeeds and prints the log on standard output.
  const TestSupport::TCliRun populate = TestSupport::RunCli({"--database", databaseFile, "convert", "--populate"});
  EXPECT_EQ(populate.ExitCode, 0) << qPrintable(populate.Err);
  EXPECT_TRUE(populate.Out.contains(QStringLiteral("Adding Ranges")));
  // The database file the command-line tool wrote is opened here so its tables can be counted.
  TShootSqlDatabase database(databaseFile);
  EXPECT_EQ(Count(database, SqlTables::Ranges), int(ReadBuiltInRangeTable(SourceTable()).size()));

  const TestSupport::TCliRun convert = TestSupport::RunCli(
      {"--database", databaseFile, "convert", "--legacy", Folder.filePath(QStringLiteral("legacy"))});
  // The invalid old record makes the exit code non-zero, yet the three valid records are written,
  // so a failing exit code does not mean nothing was stored.
  EXPECT_NE(convert.ExitCode, 0);
  EXPECT_TRUE(convert.Out.contains(QStringLiteral("is invalid"))) << qPrintable(convert.Out);
  EXPECT_EQ(Count(database, SqlTables::Records), 3);

  // An unknown option makes the command fail.
  const TestSupport::TCliRun usage = TestSupport::RunCli({"--database", databaseFile, "convert", "--bogus"});
  EXPECT_NE(usage.ExitCode, 0);
}

TEST_F(DbConversion, AMissingRangesFileIsAnErrorButNoReasonToTryAgain) {
  auto database = NewDatabase();
  // A missing ranges file sets Errors but still reports Populated, so the loading is not marked as
  // still to be done; no ranges are stored.
  const TDbConversionResult result = Run(*database, false, true, Folder.filePath(QStringLiteral("missing.vtdbxml")));
  EXPECT_TRUE(result.Errors);
  EXPECT_TRUE(result.Populated);
  EXPECT_EQ(FailedSteps, QStringList{QStringLiteral("PopulateDetails")});
  EXPECT_TRUE(Log.contains(QStringLiteral("Error: ")));
  EXPECT_EQ(Count(*database, SqlTables::Ranges), 0);
}
