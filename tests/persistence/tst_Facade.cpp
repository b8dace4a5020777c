/*
 * Exercises the SQL database facade end to end on a fresh database. StoreCards fills the providers
 * with forms, a shooter, a range and shot cards and commits them, and each test then checks the
 * tables with raw queries. The tests cover deletes that cascade from forms and shooters,
 * Initialise versus Reinitialise after rows are inserted directly, a commit that runs no statement
 * when nothing changed, the process-wide instance and its shared siblings, and how the MoA
 * convention passes into new recordsets.
 */
#include "PersistenceTestUtil.h"

#include "foundation/uSettings.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"

using namespace PersistenceTest;

namespace {

// Stores a form, a shooter and a range, and cards that use them.
struct TStoredData {
  // Primary keys of the two forms, the shooter and the range, as their providers report them;
  // every card refers to them by these keys.
  QString FormA, FormB, Shooter, Range;
};

// Builds two forms named A and B with two shots each, one shooter and one range with one ring,
// then cardsOfA cards on form A followed by cardsOfB cards on form B, each with two shots. For
// example StoreCards(db, 3, 1) gives four records and eight rows in tblRecordsShots.
TStoredData StoreCards(TShootSqlDatabase &db, int cardsOfA, int cardsOfB) {
  db.Initialise();
  TStoredData stored;
  for (const char *name : {"A", "B"}) {
    TShootForm *form = db.Forms()->AddNew()->Data();
    form->SetName(QString::fromLatin1(name));
    form->SetShots(2);
  }
  // The keys are read by position, which relies on the two forms still sitting in the order they
  // were added.
  stored.FormA = db.Forms()->Data(0)->PrimaryKey();
  stored.FormB = db.Forms()->Data(1)->PrimaryKey();
  TShooter *shooter = db.Shooters()->AddNew()->Data();
  shooter->SetName(QStringLiteral("Ann"));
  stored.Shooter = shooter->PrimaryKey();
  TRange *range = db.Ranges()->AddNew()->Data();
  range->SetName(QStringLiteral("300 yards"));
  range->SetMeasurement(QStringLiteral("Yards"));
  range->SetDistance(300 * YardInMetres * 1000.0);
  range->Rings().Add()->SetRadius(70);
  stored.Range = range->PrimaryKey();
  // The forms, shooter and range are committed here; the cards go through a separate details
  // recordset with its own commit below.
  db.Commit();

  auto records = db.DetailsInterface().NewRecordset();
  for (int i = 0; i < cardsOfA + cardsOfB; ++i) {
    TShootDetails *card = records->AddNew()->Data();
    // The first cardsOfA cards take form A and the rest take form B.
    card->Keys().SetFormName(i < cardsOfA ? stored.FormA : stored.FormB);
    card->Keys().SetShooterName(stored.Shooter);
    card->Keys().SetRangeName(stored.Range);
    card->Shots().AddShot()->SetPosition(TPoint{1, 2});
    card->Shots().AddShot()->SetPosition(TPoint{3, 4});
  }
  db.DetailsInterface().CommitRecordset(*records);
  return stored;
}

} // namespace

// Three cards on A and one on B give 4 × 2 = 8 shot rows. Deleting form A removes its three
// records and their six shots at once, leaving B's record and its 2 shots. The form row itself
// stays in tblForms until Commit; after that only B remains, both in the table and in the
// provider.
TEST(Facade, DeletingAFormDeletesItsRecordsAndTheirShots) {
  TFreshDatabase fresh;
  TShootSqlDatabase &db = fresh.Db();
  const TStoredData stored = StoreCards(db, 3, 1);
  EXPECT_EQ(QueryInt(fresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsShots")), 8);

  // Delete takes a position, so the GUID is first turned into the item's index.
  db.Forms()->Delete(db.Forms()->ByGuid(stored.FormA)->Index());
  EXPECT_EQ(QueryColumn(fresh.Connection(), QStringLiteral("SELECT formGuid FROM tblRecords")),
            QStringList{stored.FormB});
  EXPECT_EQ(QueryInt(fresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsShots")), 2);
  // The form row outlives its records until the commit, so both forms are still counted here.
  EXPECT_EQ(QueryInt(fresh.Connection(), QStringLiteral("SELECT count(*) FROM tblForms")), 2);
  db.Commit();
  EXPECT_EQ(QueryColumn(fresh.Connection(), QStringLiteral("SELECT name FROM tblForms")), QStringList{"B"});
  EXPECT_EQ(db.Forms()->Count(), 1);

  // Shooter and range deletions cascade the same way.
  db.Shooters()->Delete(0);
  // The one shooter owns every remaining card, so deleting it empties both record tables before
  // any Commit.
  EXPECT_EQ(QueryInt(fresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecords")), 0);
  EXPECT_EQ(QueryInt(fresh.Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsShots")), 0);
}

// A row inserted with plain SQL is invisible to providers that are already loaded: a second
// Initialise changes nothing, while Reinitialise reloads and finds the new range by its GUID.
TEST(Facade, ReinitialiseSeesRowsAddedBehindItsBack) {
  TFreshDatabase fresh;
  TShootSqlDatabase &db = fresh.Db();
  StoreCards(db, 1, 0);
  EXPECT_EQ(db.Ranges()->Count(), 1);
  EXPECT_EQ(db.Ranges()->Data(0)->Rings().Count(), 1);
  fresh.Connection().Exec(QStringLiteral("INSERT INTO tblRanges (guid, name, distance, measurement) VALUES "
                                         "('{12345678-1234-1234-1234-123456789ABC}', 'Imported', '100', 'Metres')"));
  db.Initialise(); // already loaded: nothing changes
  EXPECT_EQ(db.Ranges()->Count(), 1);
  db.Reinitialise();
  EXPECT_EQ(db.Ranges()->Count(), 2);
  EXPECT_NE(db.Ranges()->ByGuid(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}")), nullptr);
}

// After Reinitialise loads the stored rows anew, nothing is modified, so Commit must send no
// statement; on failure the message lists every logged statement.
TEST(Facade, CommitWithNothingChangedRunsNoStatement) {
  TFreshDatabase fresh;
  TShootSqlDatabase &db = fresh.Db();
  StoreCards(db, 2, 2);
  db.Reinitialise();
  TStatementLog log(fresh.Connection());
  db.Commit();
  EXPECT_TRUE(log.Statements().isEmpty()) << log.Statements().join('\n').toStdString();
}

// The singleton must open the file named by the program constants, own its connection, be at
// structure version 3 and hold no forms. GetNewInstance gives a separate object on the same
// connection that does not own it and starts unloaded, so destroying it leaves the connection
// open. The test ends by pairing each creation with FreeInstance and FreeProgramConstants.
TEST(Facade, ProcessWideInstanceOpensTheUsersDatabase) {
  // The test main points the user's folders into a sandbox; the templates come from the build.
  CreateProgramConstants();
  const QString path = ProgramConstants().SupportFiles().SqlDatabase;
  TShootSqlDatabase &db = TShootSqlDatabase::GetInstance();
  // Two calls must return the very same object.
  EXPECT_EQ(&db, &TShootSqlDatabase::GetInstance());
  EXPECT_EQ(db.FileName(), path);
  EXPECT_TRUE(db.OwnsConnection());
  db.StructureCheck();
  EXPECT_EQ(db.GetVersion(), 3);
  db.Initialise();
  EXPECT_EQ(db.Forms()->Count(), 0);

  std::unique_ptr<TShootSqlDatabase> second = TShootSqlDatabase::GetNewInstance();
  EXPECT_FALSE(second->OwnsConnection());
  EXPECT_EQ(&second->Connection(), &db.Connection());
  EXPECT_FALSE(second->Initialised());
  second.reset();
  EXPECT_TRUE(db.Connection().IsOpen());

  TShootSqlDatabase::FreeInstance();
  FreeProgramConstants();
}

// A fresh database hands out recordsets that use true minutes. After SetMoAConvention they use
// conventional minutes, and an instance made with CreateShared takes the convention of the one it
// came from.
TEST(Facade, RecordsAreScoredInTheConventionTheDatabaseWasGiven) {
  TFreshDatabase fresh;
  EXPECT_EQ(fresh.Db().DetailsInterface().NewRecordset()->MoAConvention(), mmTrueMinutes);
  fresh.Db().SetMoAConvention(mmConventionalMinutes);
  EXPECT_EQ(fresh.Db().DetailsInterface().NewRecordset()->MoAConvention(), mmConventionalMinutes);
  // An instance on the same connection (an import's, say) scores as its origin does.
  const std::unique_ptr<TShootSqlDatabase> shared = fresh.Db().CreateShared();
  EXPECT_EQ(shared->DetailsInterface().NewRecordset()->MoAConvention(), mmConventionalMinutes);
}
