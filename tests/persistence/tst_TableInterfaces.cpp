/*
 * Tests the SQL table interfaces of TShootSqlDatabase on a fresh database: shooters, forms, cards
 * with their shots, ranges with rings, and tags on an attached database. Most tests write through
 * an interface's recordset and CommitRecordset. They then read back either through GetRecordset or
 * straight from the raw connection with QueryColumn and QueryInt, checking both the object round
 * trip and the stored rows. Rows written directly with SQL test how odd stored values load.
 * Triggers that RAISE(ABORT) make a commit fail part-way, to show that the rows and the in-memory
 * item statuses are left as they were.
 */
#include "PersistenceTestUtil.h"

#include "foundation/uClock.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uTags.h"

#include <limits>
#include <map>

using namespace PersistenceTest;

namespace {

// Each test owns its own fresh database. Db() is the object layer, and Connection() is the raw
// connection under it, used to check rows or to plant rows and triggers.
class TableInterfacesTest : public ::testing::Test {
protected:
  TFreshDatabase FFresh;
  TShootSqlDatabase &Db() { return FFresh.Db(); }
  TSqliteConnection &Connection() { return FFresh.Connection(); }

  // A stored card with the given number of sighters and scored shots.
  TShootDetails *AddCard(TProviderDetailsSql &records, const QString &formGuid, int sighters, int shots) {
    // The card belongs to the records collection; the returned pointer stays valid only as long as
    // that collection holds it.
    TShootDetails *card = records.AddNew()->Data();
    card->Keys().SetFormName(formGuid);
    // The legacy section number is not stored in the database.
    card->Keys().SetFileSection(QString());
    // A date on whole seconds, as the database keeps it.
    card->SetDate(UnixSecondsToDateTime(DateTimeToUnixSeconds(EncodeDateTime(2023, 5, 6, 10, 30, 15))));
    // A comment with both quote kinds and a comma shows that values are bound rather than written
    // into the SQL text.
    card->SetComment(QStringLiteral("Windy \"day\", it's 'fine'"));
    card->SetElevation(12.25);
    card->SetWindage(-1.5);
    card->SetForesight(3.8);
    card->SetUpdateStamp(1234567890123LL);
    card->Shots().BeginUpdate();
    for (int i = 0; i < sighters; ++i) {
      TRawShot *shot = card->Shots().AddSighter();
      shot->SetPosition(TPoint{-10 * i, 7});
      shot->SetCallString(QStringLiteral("high"));
    }
    for (int i = 0; i < shots; ++i) {
      TRawShot *shot = card->Shots().AddShot();
      shot->SetPosition(TPoint{i, -i});
      shot->SetSights(TRealPoint{0.25 * i, 12.5});
      // Only the third scored shot (i == 2) is a miss. With two sighters ahead of it, that shot
      // sits at index 4 of Shots, which a later check relies on.
      shot->SetIsMiss(i == 2);
    }
    card->Shots().SetSightersDone(true);
    card->Shots().EndUpdate();
    return card;
  }
};

} // namespace

// Names with quotes, names equal to column names and SQL-looking text must be stored and read back
// unchanged.
TEST_F(TableInterfacesTest, ShooterNamesWithQuotesAndColumnNamesRoundTrip) {
  const QStringList names = {QStringLiteral("Robert \"Bob\" Smith"), QStringLiteral("name"), QStringLiteral("guid"),
                             QStringLiteral("O'Brien"), QStringLiteral("x\"; DROP TABLE tblShooters; --")};
  TSqlShooterInterface &shooters = Db().ShooterInterface();
  auto created = shooters.NewRecordset();
  for (const QString &name : names)
    created->AddNew()->Data()->SetName(name);
  shooters.CommitRecordset(*created);

  auto loaded = shooters.GetRecordset();
  ASSERT_EQ(loaded->Count(), names.size());
  for (int i = 0; i < loaded->Count(); ++i) {
    TShooter *shooter = loaded->Load(i)->Data();
    // Each loaded shooter is matched to its created twin by guid, because the load order is not
    // checked against the creation order.
    EXPECT_EQ(shooter->Guid(), created->ByGuid(shooter->Guid())->Data()->Guid());
    EXPECT_EQ(shooter->Name(), created->ByGuid(shooter->Guid())->Data()->Name());
    // Appending quoted text and committing the loaded set tests the update path. The check below
    // sorts both lists, since its SELECT has no ORDER BY.
    shooter->SetName(shooter->Name() + QStringLiteral(" \"renamed\""));
  }
  shooters.CommitRecordset(*loaded);
  QStringList expected;
  for (const QString &name : names)
    expected.append(name + QStringLiteral(" \"renamed\""));
  expected.sort();
  QStringList stored = QueryColumn(Connection(), QStringLiteral("SELECT name FROM tblShooters"));
  stored.sort();
  EXPECT_EQ(stored, expected);

  for (int i = 0; i < loaded->Count(); ++i)
    loaded->Delete(i);
  shooters.CommitRecordset(*loaded);
  // Items deleted and committed leave the collection, so the count drops to zero as well as the
  // table.
  EXPECT_EQ(loaded->Count(), 0);
  EXPECT_EQ(QueryInt(Connection(), QStringLiteral("SELECT count(*) FROM tblShooters")), 0);
}

TEST_F(TableInterfacesTest, RecordRoundTripAndPlaceholders) {
  Db().Initialise();
  TProviderForm &forms = *Db().Forms();
  TShootForm *form = forms.AddNew()->Data();
  form->SetName(QStringLiteral("2 and 10"));
  form->SetSighters(2);
  form->SetShots(10);
  TShooter *shooter = Db().Shooters()->AddNew()->Data();
  shooter->SetName(QStringLiteral("Ann"));
  Db().Commit();

  auto records = Db().DetailsInterface().NewRecordset();
  // The known card points at the stored form and shooter. The second card uses a fresh random guid
  // as its form, matching no form, which makes it the orphan examined at the end.
  TShootDetails *known = AddCard(*records, form->PrimaryKey(), 2, 10);
  known->Keys().SetShooterName(shooter->PrimaryKey());
  AddCard(*records, GuidToText(NewGuid()), 0, 3);
  Db().DetailsInterface().CommitRecordset(*records);

  // "1 = 1" is a condition that matches every row.
  auto loaded = Db().DetailsInterface().GetRecordset(QStringLiteral("1 = 1"));
  ASSERT_EQ(loaded->Count(), 2);
  for (int i = 0; i < loaded->Count(); ++i) {
    const TShootDetails *original = records->ByGuid(loaded->Data(i)->Guid())->Data();
    EXPECT_TRUE(loaded->Data(i)->ContentsEqual(*original, reoIgnoreId)) << i;
    EXPECT_EQ(loaded->Data(i)->Shots().SightersDone(), original->Shots().SightersDone());
  }
  // Commits run from the highest index down, so the second card was stored first.
  EXPECT_EQ(loaded->Data(0)->Guid(), records->Data(1)->Guid());
  // Index 4 is the miss set by AddCard: two sighters come first, then the third scored shot.
  EXPECT_TRUE(loaded->ByGuid(known->Guid())->Data()->Shots().Items(4)->IsMiss());

  // The full record must resolve to the very form and shooter objects committed above (pointer
  // equality), not to copies.
  TShootRecord *full = loaded->FullRecordByGuid(known->PrimaryKey())->Data();
  EXPECT_EQ(full->Form(), form);
  EXPECT_EQ(full->Shooter(), shooter);
  // No range was set on the card, so Range() gives a placeholder named "<invalid>".
  EXPECT_EQ(full->Range()->Name(), QStringLiteral("<invalid>"));
  EXPECT_EQ(full->Guid(), known->Guid());
  EXPECT_EQ(full->Details(), loaded->ByGuid(known->Guid())->Data());

  // The orphan card's form guid matches no stored form. DataForm is null, while Form() still
  // returns a placeholder that the test expects to have that name and 99 sighters.
  const std::shared_ptr<TProviderRecordItem> orphan =
      loaded->FullRecord(loaded->ByGuid(records->Data(1)->Guid())->Index());
  EXPECT_EQ(orphan->DataForm(), nullptr);
  EXPECT_EQ(orphan->Data()->Form()->Name(), QStringLiteral("<invalid>"));
  EXPECT_EQ(orphan->Data()->Form()->Sighters(), 99);
  EXPECT_EQ(orphan->Data()->Shooter()->Name(), QStringLiteral("<invalid>"));
}

// Loaded in name order, the items are Deleted (0), Edited (1), Kept (2) and New (3). Committing
// from index 3 down therefore issues INSERT, then UPDATE, then DELETE. Kept is unchanged and
// issues nothing.
TEST_F(TableInterfacesTest, CommitVisitsItemsFromTheHighestIndex) {
  TSqlFormInterface &forms = Db().FormInterface();
  auto created = forms.NewRecordset();
  for (const char *name : {"Kept", "Edited", "Deleted"})
    created->AddNew()->Data()->SetName(QString::fromLatin1(name));
  forms.CommitRecordset(*created);

  auto loaded = forms.GetRecordset(QStringLiteral("1 = 1 ORDER BY name"));
  ASSERT_EQ(loaded->Count(), 3); // Deleted, Edited, Kept
  loaded->Delete(0);
  loaded->Load(1)->Data()->SetShots(15);
  TShootForm *added = loaded->AddNew()->Data();
  added->SetName(QStringLiteral("New"));

  // The log records the statements run on the connection while it exists. DataStatements holds the
  // ones compared here.
  TStatementLog log(Connection());
  forms.CommitRecordset(*loaded);
  const QStringList statements = log.DataStatements();
  ASSERT_EQ(statements.size(), 3) << statements.join('\n').toStdString();
  EXPECT_TRUE(statements[0].startsWith(QLatin1String("INSERT"))) << statements[0].toStdString();
  EXPECT_TRUE(statements[1].startsWith(QLatin1String("UPDATE"))) << statements[1].toStdString();
  EXPECT_TRUE(statements[2].startsWith(QLatin1String("DELETE"))) << statements[2].toStdString();

  ASSERT_EQ(loaded->Count(), 3);
  for (int i = 0; i < loaded->Count(); ++i)
    EXPECT_EQ(loaded->ItemAt(i)->Status(), isNormal);
  // The deleted item has left the collection, so Edited moves up to index 0.
  EXPECT_EQ(loaded->Data(0)->Name(), QStringLiteral("Edited"));
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT name || ':' || shots FROM tblForms ORDER BY name")),
            (QStringList{"Edited:15", "Kept:0", "New:0"}));

  // Nothing pending: no statement at all.
  log.Clear();
  forms.CommitRecordset(*loaded);
  // Statements, not DataStatements, is checked, so not even a transaction statement may run when
  // nothing is pending.
  EXPECT_TRUE(log.Statements().isEmpty());
}

TEST_F(TableInterfacesTest, CommitIsAllOrNothing) {
  TSqlFormInterface &forms = Db().FormInterface();
  auto created = forms.NewRecordset();
  for (const char *name : {"Deleted", "Edited", "Kept"})
    created->AddNew()->Data()->SetName(QString::fromLatin1(name));
  forms.CommitRecordset(*created);
  const QStringList before = QueryColumn(Connection(), QStringLiteral("SELECT name FROM tblForms ORDER BY name"));

  auto loaded = forms.GetRecordset(QStringLiteral("1 = 1 ORDER BY name"));
  ASSERT_EQ(loaded->Count(), 3);
  loaded->Delete(0);
  loaded->Load(1)->Data()->SetShots(15);
  loaded->AddNew()->Data()->SetName(QStringLiteral("New"));

  // The insert (highest index) is written before the update fails; the delete never runs.
  Connection().Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblForms "
                                   "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
  // Trace: the insert at index 3 runs, the update at index 1 fires the trigger and throws, and
  // everything is rolled back. The delete at index 0 is never reached.
  EXPECT_THROW(forms.CommitRecordset(*loaded), EDatabaseError);
  EXPECT_FALSE(Connection().InTransaction());
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT name FROM tblForms ORDER BY name")), before);
  ASSERT_EQ(loaded->Count(), 4);
  // Every item keeps its pre-commit status, so the deleted item is still at index 0 and the new
  // one is still marked new.
  const std::vector<TItemStatus> unsaved = {isDeleted, isEdited, isNormal, isNew};
  for (int i = 0; i < loaded->Count(); ++i)
    EXPECT_EQ(loaded->ItemAt(i)->Status(), unsaved[std::size_t(i)]) << i;
  // The insert ran but was rolled back, so the new item does not keep the id it was given.
  EXPECT_EQ(loaded->Data(3)->Id(), 0);

  // Nothing was lost in memory: once the cause is gone the same collection stores everything.
  Connection().Exec(QStringLiteral("DROP TRIGGER refuse"));
  // The failed commit lost nothing, so the same collection now stores all three changes.
  forms.CommitRecordset(*loaded);
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT name || ':' || shots FROM tblForms ORDER BY name")),
            (QStringList{"Edited:15", "Kept:0", "New:0"}));
  ASSERT_EQ(loaded->Count(), 3);
  for (int i = 0; i < loaded->Count(); ++i)
    EXPECT_EQ(loaded->ItemAt(i)->Status(), isNormal);
}

TEST_F(TableInterfacesTest, UpdatedRecordKeepsExactlyItsShots) {
  TSqlDetailsInterface &details = Db().DetailsInterface();
  auto records = details.NewRecordset();
  AddCard(*records, QString(), 2, 10);
  details.CommitRecordset(*records);

  records->Load(0)->Data()->SetComment(QStringLiteral("again"));
  details.CommitRecordset(*records);
  // Two sighters plus ten shots make 12 rows. Committing the card again replaces its shots instead
  // of adding a second set.
  EXPECT_EQ(QueryInt(Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsShots")), 12);
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT comment FROM tblRecords")), QStringList{"again"});

  // An update that fails half-way leaves the stored card as it was: shots included.
  Connection().Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblRecords WHEN NEW.comment = 'refused' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
  records->Load(0)->Data()->SetComment(QStringLiteral("refused"));
  EXPECT_THROW(details.CommitRecordset(*records), EDatabaseError);
  // The item stays edited, so a later commit would try again.
  EXPECT_EQ(records->ItemAt(0)->Status(), isEdited);
  EXPECT_FALSE(Connection().InTransaction());
  // Whatever the failed commit did to the shot rows was rolled back with it.
  EXPECT_EQ(QueryInt(Connection(), QStringLiteral("SELECT count(*) FROM tblRecordsShots")), 12);
}

TEST_F(TableInterfacesTest, ShotWithNullMissIsNoMiss) {
  // Record 7 gets two scored shots, one with a NULL miss flag and one with 1. It also gets a
  // sighter displayed "A" that shares the number 1.
  Connection().Exec(
      QStringLiteral("INSERT INTO tblRecords (id, guid, date) VALUES (7, '{00000000-0000-0000-0000-000000000007}', 0);"
                     "INSERT INTO tblRecordsShots (recordId, number, display, isSighter, positionX, positionY, isMiss)"
                     " VALUES (7, 1, '1', 0, 3, 4, NULL), (7, 2, '2', 0, 5, 6, 1), (7, 1, 'A', 1, -1, -2, NULL);"));
  auto loaded = Db().DetailsInterface().GetRecordset();
  ASSERT_EQ(loaded->Count(), 1);
  const TRawShots &shots = loaded->Data(0)->Shots();
  ASSERT_EQ(shots.Count(), 3);
  // A NULL miss flag reads as false.
  EXPECT_FALSE(shots.Items(0)->IsMiss());
  EXPECT_TRUE(shots.Items(1)->IsMiss());
  EXPECT_EQ(shots.Items(2)->Number().Display(), QStringLiteral("A"));
  EXPECT_TRUE(shots.Items(2)->Number().IsSighter());
  // The next numbers follow the highest stored ones: shots 1 and 2 give 3, and sighter 1 gives 2.
  EXPECT_EQ(shots.NextShotNum(), 3);
  EXPECT_EQ(shots.NextSighterNum(), 2);
}

TEST_F(TableInterfacesTest, RangesWithRingsGroupsAndDuplicateInserts) {
  const QString mapped = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
  const QString other = QStringLiteral("{99999999-2222-3333-4444-555555555555}");
  // Range 1 stores its distance as the text '300' in Yards and has two rings. Range 2 has one
  // ring, which must survive everything done to range 1.
  Connection().Exec(QStringLiteral("INSERT INTO tblRanges (id, guid, name, distance, measurement, width, height) "
                                   "VALUES (1, '%1', 'Old 300', '300', 'Yards', 1200, 1200),"
                                   " (2, '%2', 'Mine', '100', 'Metres', 500, 500);"
                                   "INSERT INTO tblRangesRings (rangeId, radius, scoreDisplay, scoreMajorVal, "
                                   "scoreMinorVal, colourRing, colourBorder) VALUES (1, 70, 'V', 5, 1, 255, 0), "
                                   "(1, 140, '5', 5, 0, 65280, 16777215), (2, 20, 'X', 10, 1, 0, 0)")
                        .arg(mapped, other));
  TSqlRangeInterface &ranges = Db().RangeInterface();
  // Only the guid of range 1 maps to a group; any other guid gets an empty string.
  ranges.SetRangeGroupLookup(
      [&](const QString &guid) { return guid == mapped ? QStringLiteral("Fullbore") : QString(); });

  auto loaded = ranges.GetRecordset();
  ASSERT_EQ(loaded->Count(), 2);
  TRange *old = loaded->ByGuid(mapped)->Data();
  EXPECT_EQ(old->Group(), QStringLiteral("Fullbore"));
  // Filling in a group from the lookup marks the item edited, so the next commit writes it. The
  // range with no group stays normal.
  EXPECT_TRUE(loaded->ByGuid(mapped)->Edited());
  EXPECT_EQ(loaded->ByGuid(other)->Status(), isNormal);
  // The stored 300 yards reads back as 300 × YardInMetres × 1000.
  EXPECT_NEAR(old->Distance(), 300 * YardInMetres * 1000.0, 1e-3);
  ASSERT_EQ(old->Rings().Count(), 2);
  EXPECT_EQ(old->Rings().Items(0)->Score().Display(), QStringLiteral("V"));
  EXPECT_EQ(old->Rings().Items(1)->RingColour(), RGBToColor(0, 255, 0));
  EXPECT_EQ(old->Rings().Items(1)->BorderColour(), RGBToColor(255, 255, 255));

  ranges.CommitRecordset(*loaded);
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT rangeGroup FROM tblRanges WHERE id = 1")),
            QStringList{"Fullbore"});
  EXPECT_EQ(ranges.GetRecordset()->ByGuid(mapped)->Status(), isNormal);

  // Storing the same range again (an import of a known range) rewrites its own row and rings and
  // never touches the rings of another range.
  auto again = ranges.NewRecordset();
  // Assign copies the old range, guid included, and SetStatus(isNew) makes the commit treat it as
  // an insert of a range that is already stored.
  TRange *copy = again->Add()->Data();
  copy->Assign(*old);
  copy->SetName(QStringLiteral("Old 300 again"));
  copy->Rings().Items(0)->SetRadius(75);
  again->ItemAt(0)->SetStatus(isNew);
  // A later row is inserted first, so id 1 is not the newest row. The copy must still end with id
  // 1, the row of its own guid.
  Connection().Exec(
      QStringLiteral("INSERT INTO tblRanges (guid, name) VALUES ('{AAAAAAAA-2222-3333-4444-555555555555}', "
                     "'Newest row')"));
  ranges.CommitRecordset(*again);
  EXPECT_EQ(copy->Id(), 1);
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT name FROM tblRanges WHERE id = 1")),
            QStringList{"Old 300 again"});
  // Range 1's rings are replaced (70 becomes 75, 140 stays), while range 2's ring is untouched.
  // The ".0" shows the radius is stored as a real.
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT rangeId || ':' || radius FROM tblRangesRings "
                                                     "ORDER BY rangeId, radius")),
            (QStringList{"1:75.0", "1:140.0", "2:20.0"}));
}

TEST_F(TableInterfacesTest, ExecSqlOnAnAttachedDatabase) {
  const QString otherPath = FFresh.Path(QStringLiteral("other.db"));
  {
    // The block closes this database before it is attached.
    TShootSqlDatabase other(otherPath);
    other.Connection().Exec(QStringLiteral("INSERT INTO tblRecords (guid, comment) VALUES ('g', 'before')"));
  }
  // Both databases now hold a card with guid 'g', so the checks can tell which one was changed.
  Connection().Exec(QStringLiteral("INSERT INTO tblRecords (guid, comment) VALUES ('g', 'mine')"));
  Db().AttachDatabase(otherPath, QStringLiteral("import"));
  std::unique_ptr<TShootSqlDatabase> attached = Db().CreateShared();
  attached->SetName(QStringLiteral("import"));
  // The %% in the SQL stands for the interface's table. Because the database is named "import",
  // only import.tblRecords changes.
  attached->DetailsInterface().ExecSQL(QStringLiteral("UPDATE %% SET comment = 'after'"));
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT comment FROM import.tblRecords")), QStringList{"after"});
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT comment FROM main.tblRecords")), QStringList{"mine"});
  EXPECT_EQ(attached->DetailsInterface().GetRecordset()->Data(0)->Comment(), QStringLiteral("after"));
  attached->TagsInterface().AddRecordTag(QStringLiteral("g"), QStringLiteral("Rifle"), QStringLiteral("A"));
  EXPECT_EQ(attached->TagsInterface().GetRecordTags(QStringLiteral("g")).size(), 1);
  // The tag was written to the attached database's tables; the main database has none for 'g'.
  EXPECT_TRUE(Db().TagsInterface().GetRecordTags(QStringLiteral("g")).isEmpty());
}

TEST_F(TableInterfacesTest, CollectionsOutliveNeitherTheirReaderNorEachOther) {
  TSqlShooterInterface &shooters = Db().ShooterInterface();
  auto first = shooters.NewRecordset();
  first->AddNew()->Data()->SetName(QStringLiteral("First"));
  {
    auto second = shooters.NewRecordset();
    // The second collection is destroyed without a commit and must write nothing.
    second->AddNew()->Data()->SetName(QStringLiteral("Second"));
  }
  // Committing a collection stores that collection, whichever was created last.
  first->Commit();
  shooters.Update();
  EXPECT_EQ(QueryColumn(Connection(), QStringLiteral("SELECT name FROM tblShooters")), QStringList{"First"});
}

TEST_F(TableInterfacesTest, OutOfRangeValuesReadAsTheNearestLimit) {
  // Positions beyond the integer range are the farthest positions there are (a miss), never their
  // low 32 bits (2^63 would read as 0, the centre); form counts beyond the maxima are the maxima.
  Connection().Exec(
      QStringLiteral("INSERT INTO tblRecords (id, guid, date) VALUES (7, '{00000000-0000-0000-0000-000000000007}', 0);"
                     "INSERT INTO tblRecordsShots (recordId, number, display, isSighter, positionX, positionY) VALUES"
                     " (7, 1, '1', 0, 9223372036854775807, -9223372036854775808),"
                     " (7, 2, '2', 0, 1.5e300, -1.5e300),"
                     " (7, 3, '3', 0, 4294967296, -2147483649),"
                     " (7, 4, '4', 0, -17, 2147483647);"
                     "INSERT INTO tblForms (guid, name, sighters, shots) VALUES"
                     " ('{00000000-0000-0000-0000-000000000001}', 'huge', 4294967298, 2000000000),"
                     " ('{00000000-0000-0000-0000-000000000002}', 'negative', -3, -1),"
                     " ('{00000000-0000-0000-0000-000000000003}', 'real', 1.5e300, 10);"));
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t greatest = std::numeric_limits<std::int32_t>::max();
  auto loaded = Db().DetailsInterface().GetRecordset();
  ASSERT_EQ(loaded->Count(), 1);
  const TRawShots &shots = loaded->Data(0)->Shots();
  ASSERT_EQ(shots.Count(), 4);
  // Both 64-bit extremes are clamped to the 32-bit limits.
  EXPECT_EQ(shots[0]->Position(), (TPoint{greatest, least}));
  // Reals beyond the range are clamped the same way.
  EXPECT_EQ(shots[1]->Position(), (TPoint{greatest, least}));
  // 4294967296 is 2^32, whose low 32 bits are 0. It reads as greatest, and -2147483649, one below
  // least, reads as least.
  EXPECT_EQ(shots[2]->Position(), (TPoint{greatest, least}));
  // Values inside the range load unchanged.
  EXPECT_EQ(shots[3]->Position(), (TPoint{-17, greatest}));

  auto forms = Db().FormInterface().GetRecordset(QString());
  std::map<QString, std::pair<int, int>> counts;
  for (int i = 0; i < forms->Count(); ++i)
    counts[forms->Data(i)->Name()] = {forms->Data(i)->Sighters(), forms->Data(i)->Shots()};
  // The test expects 26 sighters and 100 shots as the maxima, and negative counts as 0.
  EXPECT_EQ(counts["huge"], std::make_pair(26, 100));
  EXPECT_EQ(counts["negative"], std::make_pair(0, 0));
  EXPECT_EQ(counts["real"], std::make_pair(26, 10));
}

// A visit lends each card its shots while it is told of it: every card is visited once, with the
// shots a plain read gives it, and the collection returned keeps the cards without their shots.
TEST_F(TableInterfacesTest, VisitingLendsEveryCardItsShotsOnce) {
  auto created = Db().DetailsInterface().NewRecordset();
  AddCard(*created, QString(), 2, 5);
  AddCard(*created, QString(), 0, 0);
  AddCard(*created, QString(), 1, 3);
  Db().DetailsInterface().CommitRecordset(*created);
  // A plain read with shots, kept as the reference for what each visited card should hold.
  const auto plain = Db().DetailsInterface().GetRecordset();

  std::map<QString, int> visits;
  const auto lent =
      Db().DetailsInterface().VisitRecordset(QStringLiteral("1 = 1"), [&](TProviderDetailsSql &records, int index) {
        const TShootDetails &card = *records.Data(index);
        const TShootDetails &read = *plain->ByGuid(card.Guid())->Data();
        EXPECT_EQ(card.Shots().Count(), read.Shots().Count());
        EXPECT_TRUE(card.Shots().ContentsEqual(read.Shots()));
        ++visits[card.PrimaryKey()];
      });
  ASSERT_EQ(lent->Count(), 3);
  EXPECT_EQ(visits.size(), 3u);
  for (int i = 0; i < lent->Count(); ++i) {
    EXPECT_EQ(visits[lent->Data(i)->PrimaryKey()], 1);
    // The returned collection keeps the three cards, but none of their shots.
    EXPECT_EQ(lent->Data(i)->Shots().Count(), 0);
  }
}
