/*
 * Exercises the record behaviour shared by shooters, forms, ranges, cards and shoot records: GUID
 * identity and its primary-key notices, Assign and AssignContents copying, Create prototypes, and
 * ContentsEqual with its option flags. A local Watch helper hooks an entity's primary-key handler
 * into a vector, so each test can count and inspect the notices a sequence of calls raises. Later
 * tests cover ring-score comparison, range geometry in minutes of angle, and record-key notices.
 * They end with how a shoot record follows its details' shots, including batches opened with
 * BeginUpdate and a card switched mid-batch.
 */
#include "model/uDataTypes.h"

#include "ModelFixtures.h"
#include "foundation/uClock.h"
#include "model/uDataTypesScoring.h"

#include <gtest/gtest.h>

#include <vector>

using ModelFixtures::MakeRange;
using ModelFixtures::Yards;

namespace {

// One primary-key notice as the handler received it; Sender lets a test check that the entity
// passes itself.
struct TKeyChange {
  TRifleRecordBase *Sender;
  QString OldKey;
  QString NewKey;
};

// Installs a handler that appends every notice to log; the lambda holds log by reference, so log
// must outlive any call that can fire the handler on entity.
std::vector<TKeyChange> *Watch(TRifleRecordBase &entity, std::vector<TKeyChange> &log) {
  entity.SetOnChangedPrimaryKey([&log](TRifleRecordBase *sender, const QString &oldKey, const QString &newKey) {
    log.push_back({sender, oldKey, newKey});
  });
  return &log;
}

const QUuid GuidA = TextToGuid("{11111111-2222-3333-4444-555555555555}");
const QUuid GuidB = TextToGuid("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
const QString NullKey = "{00000000-0000-0000-0000-000000000000}";

} // namespace

TEST(RifleRecordBase, SetGuidIsAcceptedOnce) {
  TShooter shooter;
  std::vector<TKeyChange> log;
  Watch(shooter, log);
  // An entity with no GUID yet reports NullKey as its primary key.
  EXPECT_EQ(shooter.PrimaryKey(), NullKey);

  shooter.SetGuid(QUuid()); // null: ignored
  shooter.SetGuid(GuidA);
  shooter.SetGuid(GuidB); // already has one: ignored
  EXPECT_EQ(shooter.Guid(), GuidA);
  EXPECT_EQ(shooter.PrimaryKey(), "{11111111-2222-3333-4444-555555555555}");
  // Exactly one notice: the two ignored calls raise none, and the accepted one passes the key text
  // before and after.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Sender, &shooter);
  EXPECT_EQ(log[0].OldKey, NullKey);
  EXPECT_EQ(log[0].NewKey, shooter.PrimaryKey());

  // A temporary key change tells no one, and the handler is back afterwards.
  shooter.ChangePrimaryKeyTemp("{old}", "{new}");
  EXPECT_EQ(log.size(), 1u);
  // DataChangedPrimaryKey forwards to the handler only when the two keys differ, as the equal pair
  // below shows.
  shooter.DataChangedPrimaryKey("{old}", "{new}");
  EXPECT_EQ(log.size(), 2u);
  shooter.DataChangedPrimaryKey("{same}", "{same}");
  EXPECT_EQ(log.size(), 2u);
}

// Assign copies name, GUID and Id; the GUID change reaches the handler once, keyed by the GUID
// texts before and after.
TEST(RifleRecordBase, AssignCopiesContentsThenIdentity) {
  TShooter source;
  source.SetName("Alice");
  source.SetGuid(GuidB);
  source.SetId(7);

  TShooter target;
  target.SetGuid(GuidA);
  std::vector<TKeyChange> log;
  // Watch is attached after target already has GuidA, so that SetGuid puts nothing into log.
  Watch(target, log);
  target.Assign(source);
  EXPECT_EQ(target.Name(), "Alice");
  EXPECT_EQ(target.Guid(), GuidB);
  EXPECT_EQ(target.Id(), 7);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].OldKey, GuidToText(GuidA));
  EXPECT_EQ(log[0].NewKey, GuidToText(GuidB));

  // The same GUID again: nothing to tell.
  log.clear();
  source.SetName("Alice B.");
  target.Assign(source);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(target.Name(), "Alice B.");

  // From another class the contents stay, the identity is still copied.
  TShootForm form;
  form.SetGuid(GuidA);
  // Assign from a TShootForm leaves the shooter's name alone, yet the GUID moves from GuidB back
  // to GuidA, which is the one notice counted below.
  target.Assign(form);
  EXPECT_EQ(target.Name(), "Alice B.");
  EXPECT_EQ(target.Guid(), GuidA);
  EXPECT_EQ(log.size(), 1u);
}

// Create acts as a virtual constructor: each prototype yields a new object of its own dynamic type
// with no GUID, owned by the returned unique_ptr.
TEST(RifleRecordBase, CreateMakesAnEmptyEntityOfTheSameClass) {
  const TShooter shooter;
  const TShootForm form;
  const TRange range;
  const TShootDetails details;
  const TShootRecord record;
  const std::vector<const TRifleRecordBase *> prototypes = {&shooter, &form, &range, &details, &record};
  for (const TRifleRecordBase *prototype : prototypes) {
    const std::unique_ptr<TRifleRecordBase> made = prototype->Create();
    EXPECT_EQ(typeid(*made), typeid(*prototype));
    EXPECT_TRUE(made->Guid().isNull());
  }
}

// The default options compare name, GUID and Id. reoIgnoreGuid alone still finds b's Id 2 against
// a's 1. reoNameOnly looks at the name only, so renamed fails it even with equal GUID and Id.
TEST(RifleRecordBase, ContentsEqualOptions) {
  TShooter a;
  a.SetName("Bob");
  a.SetGuid(GuidA);
  a.SetId(1);
  TShooter b;
  b.SetName("Bob");
  b.SetGuid(GuidB);
  b.SetId(2);
  TShooter renamed;
  renamed.SetName("Robert");
  renamed.SetGuid(GuidA);
  renamed.SetId(1);

  struct Case {
    const TShooter *other;
    TRecordEqualityOptions options;
    bool equal;
  };
  const Case cases[] = {
      {&a, {}, true},
      {&b, {}, false},
      {&b, reoIgnoreGuid, false},
      {&b, reoIgnoreGuid | reoIgnoreId, true},
      {&b, reoNameOnly, true},
      {&renamed, {}, false},
      {&renamed, reoIgnoreName, true},
      {&renamed, reoNameOnly, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(a.ContentsEqual(*c.other, c.options), c.equal)
        << c.other->Name().toStdString() << " " << c.options.toInt();

  TShootForm form;
  // Objects of different classes never compare equal, even with identity ignored.
  EXPECT_FALSE(a.ContentsEqual(form, reoIgnoreGuid | reoIgnoreId));
}

// AssignContents carries the sighter and shot counts; a different shot count breaks full equality
// but not the name-only comparison.
TEST(ShootForm, CopiesAndComparesCounts) {
  TShootForm source;
  source.SetName("Queen's I");
  source.SetSighters(2);
  source.SetShots(10);
  TShootForm copy;
  copy.AssignContents(source);
  EXPECT_TRUE(copy.ContentsEqual(source));
  copy.SetShots(15);
  EXPECT_FALSE(copy.ContentsEqual(source));
  EXPECT_TRUE(copy.ContentsEqual(source, reoNameOnly));
}

// CompareWith orders by major value, then by minor value, and ignores the display text: V 5:1
// beats 5:0, and 4:3 loses to 5:0. Values are compared with a relative tolerance for large numbers
// and an absolute one near zero: 1e-13 from zero is equal, 1e-11 is not.
TEST(RingScore, CompareWith) {
  struct Case {
    TRingScore a;
    TRingScore b;
    int result;
  };
  const Case cases[] = {
      {{"V", 5, 1}, {"5", 5, 0}, 1},    {{"4", 4, 3}, {"5", 5, 0}, -1},
      {{"", 5, 0}, {"5", 5, 0}, 0},     {{"", 1e6, 0}, {"", 1e6 + 1e-7, 0}, 0}, // within the relative tolerance
      {{"", 0, 0}, {"", 1e-13, 0}, 0},                                          // within the absolute tolerance
      {{"", 0, 0}, {"", 1e-11, 0}, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.a.CompareWith(c.b), c.result) << c.a.MajorVal() << ":" << c.a.MinorVal();

  TRingScore score("V", 5, 1);
  // Reset clears the display text as well as both values.
  score.Reset();
  EXPECT_EQ(score.Display(), "");
  EXPECT_EQ(score.MajorVal(), 0);
  EXPECT_EQ(score.MinorVal(), 0);
}

// Each case copies base, applies one change and checks equality both ways, so the comparison must
// be symmetric. The distance cases fit a comparison by whole millimetre: 91440.18 and 91440.9 both
// fall in 91440, while 91441.0 does not. Ring and default display texts are ignored; ring values,
// radius, colours, order and count all matter.
TEST(Range, ContentsEqual) {
  const auto base = MakeRange(91440.18, {{25, "V", 5, 1}, {50, "5", 5, 0}});

  struct Case {
    const char *what;
    std::function<void(TRange &)> change;
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](TRange &) {}, true},
      {"distance within the millimetre", [](TRange &r) { r.SetDistance(91440.9); }, true},
      {"distance a millimetre on", [](TRange &r) { r.SetDistance(91441.0); }, false},
      {"ring display text", [](TRange &r) { r.Rings()[0]->Score().SetDisplay("X"); }, true},
      {"ring minor value", [](TRange &r) { r.Rings()[0]->Score().SetMinorVal(0); }, false},
      {"ring radius", [](TRange &r) { r.Rings()[1]->SetRadius(50.0001); }, false},
      {"ring colour", [](TRange &r) { r.Rings()[1]->SetRingColour(RGBToColor(1, 2, 3)); }, false},
      {"border colour", [](TRange &r) { r.Rings()[1]->SetBorderColour(RGBToColor(1, 2, 3)); }, false},
      {"rings reordered", [](TRange &r) { r.Rings().Exchange(0, 1); }, false},
      {"ring removed", [](TRange &r) { r.Rings().Delete(1); }, false},
      {"default score", [](TRange &r) { r.DefaultScore().SetMajorVal(1); }, false},
      {"default display", [](TRange &r) { r.DefaultScore().SetDisplay("M"); }, true},
      {"measurement", [](TRange &r) { r.SetMeasurement("Metres"); }, false},
      {"width", [](TRange &r) { r.SetWidth(999); }, false},
      {"height", [](TRange &r) { r.SetHeight(999); }, false},
      {"group", [](TRange &r) { r.SetGroup("Club"); }, false},
      {"hidden", [](TRange &r) { r.SetIsHidden(true); }, false},
      {"name", [](TRange &r) { r.SetName("Other"); }, false},
  };
  for (const Case &c : cases) {
    TRange other;
    other.AssignContents(*base);
    c.change(other);
    EXPECT_EQ(base->ContentsEqual(other), c.equal) << c.what;
    EXPECT_EQ(other.ContentsEqual(*base), c.equal) << c.what;
  }
}

// At 300 yards the 40 mm ring reads 40 / 80 = 0.5 minutes, and the 800 x 400 card reads 800 / 80 =
// 10 by 400 / 80 = 5.
TEST(Range, AnglesFollowTheDistance) {
  auto range = MakeRange(Yards(300), {{40, "5", 5, 0}}, 800, 400);
  // Ring radius and card size read in minutes (80 mm to the minute).
  EXPECT_DOUBLE_EQ(range->Rings()[0]->Angle().InCartesianForm().X, 0.5);
  const TRealPoint card = range->Aperature().InCartesianForm();
  EXPECT_DOUBLE_EQ(card.X, 10);
  EXPECT_DOUBLE_EQ(card.Y, 5);

  // Doubling the distance doubles the millimetres per minute to 160, so the card width halves to 5
  // minutes, and the ring's angle takes the new distance.
  range->SetDistance(Yards(600));
  EXPECT_DOUBLE_EQ(range->Rings()[0]->Angle().Distance(), Yards(600));
  EXPECT_DOUBLE_EQ(range->Aperature().InCartesianForm().X, 5);
  EXPECT_EQ(GetMinuteGridWidth(*range, mmTrueMinutes), 160);
  EXPECT_DOUBLE_EQ(MinuteOfAngle(*range, 96, 128, mmTrueMinutes), 1.0);

  TSubtendedAngle angle;
  // AngleForPoint turns card millimetres into minutes at the current distance: -160 mm at 160 mm
  // per minute is -1.
  range->AngleForPoint(TPoint{-160, 0}, angle);
  EXPECT_DOUBLE_EQ(angle.InCartesianForm().X, -1);

  // A range with nothing set gives an aperture at the unset distance.
  const TRange unset;
  // -1 is the distance and position an unset range reports.
  EXPECT_EQ(unset.Aperature().Distance(), -1);
  EXPECT_EQ(unset.Aperature().Position(), (TRealPoint{-1, -1}));
}

// AssignContents replaces the three rings already present rather than appending to them, and the
// copied ring list is owned by the copy, not by the source.
TEST(Range, AssignCopiesRingsAndValues) {
  const auto source = MakeRange(Yards(500), {{25, "V", 5, 1}, {50, "5", 5, 0}}, 1200, 1300);
  source->SetGroup("Fullbore");
  source->SetIsHidden(true);
  source->DefaultScore() = TRingScore("1", 1, 0);
  TRange copy;
  copy.Rings().Add();
  copy.Rings().Add();
  copy.Rings().Add();
  copy.AssignContents(*source);
  EXPECT_TRUE(copy.ContentsEqual(*source, reoIgnoreGuid | reoIgnoreId));
  ASSERT_EQ(copy.Rings().Count(), 2);
  EXPECT_EQ(copy.Rings()[0]->Score().Display(), "V");
  EXPECT_EQ(copy.Rings()[1]->Radius(), 50);
  EXPECT_EQ(copy.Rings().Owner(), &copy);
  EXPECT_EQ(copy.DefaultScore().Display(), "1");
}

// The handler fires only on a real change: five setters with one repeat give four notices. Assign
// raises none, yet copies the handler, so a later change on the copy counts on the original's
// counter.
TEST(RecordKeys, NotifyOnRealChangesOnly) {
  TRecordKeys keys;
  int notices = 0;
  keys.SetOnUpdate([&notices](TRecordKeys *) { ++notices; });
  keys.SetShooterName("{S}");
  keys.SetShooterName("{S}");
  keys.SetRangeName("{R}");
  keys.SetFormName("{F}");
  keys.SetFileSection("Section");
  EXPECT_EQ(notices, 4);

  TRecordKeys copy;
  copy.Assign(keys);
  EXPECT_TRUE(copy.ContentsEqual(keys));
  EXPECT_EQ(notices, 4);
  copy.SetFormName("{G}");
  EXPECT_EQ(notices, 5) << "Assign takes the handler along";
  EXPECT_FALSE(copy.ContentsEqual(keys));
}

TEST(ShootDetails, CopyAndCompare) {
  // The clock is fixed only around construction, so the card takes that moment as its date; it is
  // reset straight after so no later code sees a fixed clock.
  TClock::SetFixed(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
  TShootDetails source;
  TClock::ResetFixed();
  EXPECT_DOUBLE_EQ(source.Date(), EncodeDateTime(2024, 5, 17, 14, 30));

  source.SetGuid(GuidA);
  source.SetComment("Gusty");
  source.SetElevation(12.25);
  source.SetWindage(-1.5);
  source.SetForesight(3.8);
  source.SetUpdateStamp(1234567890123);
  source.Keys().SetShooterName("{S}");
  source.Shots().AddSighter()->SetPosition(TPoint{10, -10});
  source.Shots().AddShot()->SetSights(TRealPoint{-1.5, 12.25});

  // Assign copies the shots and keys along with the scalar fields.
  TShootDetails copy;
  copy.Assign(source);
  EXPECT_TRUE(copy.ContentsEqual(source));
  EXPECT_EQ(copy.Shots().Count(), 2);
  EXPECT_EQ(copy.Keys().ShooterName(), "{S}");

  // A card has no name to compare.
  EXPECT_FALSE(source.ContentsEqual(source, reoNameOnly));

  copy.Shots()[0]->SetPosition(TPoint{10, -11});
  EXPECT_FALSE(copy.ContentsEqual(source));
  copy.Shots()[0]->SetPosition(TPoint{10, -10});
  // UpdateStamp takes part in the comparison too.
  copy.SetUpdateStamp(0);
  EXPECT_FALSE(copy.ContentsEqual(source));
}

// Assign shares the range, form, shooter and details pointers rather than copying the objects. It
// copies the GUID, starts UpdateCount at 0 and rescores: the one centre shot gives 5:1 on the test
// range.
TEST(ShootRecord, AssignTakesReferencesAndRescores) {
  const auto range = ModelFixtures::MakeTargetRange();
  const auto form = ModelFixtures::MakeForm(0, 10);
  TShooter shooter;
  TShootDetails details;
  details.Shots().AddShot()->SetPosition(TPoint{0, 0});

  TShootRecord source;
  source.SetGuid(GuidA);
  source.SetRange(range.get());
  source.SetForm(form.get());
  source.SetShooter(&shooter);
  source.SetDetails(&details);

  TShootRecord record;
  record.Assign(source);
  EXPECT_EQ(record.Range(), range.get());
  EXPECT_EQ(record.Form(), form.get());
  EXPECT_EQ(record.Shooter(), &shooter);
  EXPECT_EQ(record.Details(), &details);
  EXPECT_EQ(record.Guid(), GuidA);
  EXPECT_EQ(record.UpdateCount(), 0);
  EXPECT_EQ(record.Shots().TotalScore().ToString(), "5:1");
  EXPECT_TRUE(record.ContentsEqual(source));
  // Like a card, a record has no name for reoNameOnly to match.
  EXPECT_FALSE(record.ContentsEqual(source, reoNameOnly));
}

// Between BeginUpdate and EndUpdate the record holds back scoring: the shot added in the batch
// appears only once the batch closes.
TEST(ShootRecord, UpdateBatchesTheDetailsShots) {
  const auto range = ModelFixtures::MakeTargetRange();
  TShootDetails first;
  TShootDetails second;
  TShootRecord record;
  record.SetRange(range.get());
  record.SetDetails(&first);

  record.BeginUpdate();
  first.Shots().AddShot()->SetPosition(TPoint{0, 0});
  EXPECT_EQ(record.Shots().Count(), 0) << "scored only when the batch closes";
  record.EndUpdate();
  EXPECT_EQ(record.Shots().Count(), 1);

  // Changing the details inside a batch closes the batch that was opened, not one on the new card.
  record.BeginUpdate();
  second.Shots().BeginUpdate();
  // second already holds an open batch of its own, so after the record's EndUpdate it is still
  // updating. It is processed only when that batch ends, and the shot at (30, 0) then scores 5
  // with no minor value.
  record.SetDetails(&second);
  record.EndUpdate();
  EXPECT_FALSE(first.Shots().IsUpdating());
  EXPECT_TRUE(second.Shots().IsUpdating());
  second.Shots().AddShot()->SetPosition(TPoint{30, 0});
  second.Shots().EndUpdate();
  EXPECT_EQ(record.Shots().TotalScore().ToString(), "5");

  // The first card is no longer watched.
  first.Shots().AddShot();
  // first's new shot is not seen: the count stays at the single shot from second.
  EXPECT_EQ(record.Shots().Count(), 1);
}
