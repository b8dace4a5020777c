// The readers of the earlier file database, on the small legacy folder beside the tests.

#include "ConversionFixtures.h"

#include "conversion/uShootDatabase.h"
#include "foundation/uIniFile.h"

#include <QFile>

using namespace ConversionFixtures;

namespace {
class LegacyReaders : public ConversionTest {};

const TShootDetails *CardWithRange(const TProviderDetails &details, const QString &shooter, const QString &range) {
  for (int i = 0; i < details.Count(); ++i)
    if (details.Data(i)->Keys().ShooterName() == shooter && details.Data(i)->Keys().RangeName() == range)
      return details.Data(i);
  return nullptr;
}
} // namespace

TEST_F(LegacyReaders, ReadsShootersFormsAndRangesWithTheirOldScoreTexts) {
  TShootDatabase legacy(Source);
  ASSERT_EQ(legacy.Shooters().Count(), 2);
  EXPECT_EQ(legacy.Shooters().Data(0)->Name(), QStringLiteral("Alice"));
  EXPECT_EQ(GuidToText(legacy.Shooters().Data(0)->Guid()), QStringLiteral("{A11CE000-0000-4000-8000-000000000001}"));
  EXPECT_FALSE(legacy.Shooters().Data(1)->Guid().isNull()); // no "__META__": a new GUID

  ASSERT_EQ(legacy.Forms().Count(), 1);
  EXPECT_EQ(legacy.Forms().Data(0)->Sighters(), 2);
  EXPECT_EQ(legacy.Forms().Data(0)->Shots(), 10);

  ASSERT_EQ(legacy.Ranges().Count(), 2);
  const TRange &gappy = *legacy.Ranges().Data(0);
  EXPECT_EQ(gappy.Name(), QStringLiteral("Gappy"));
  EXPECT_EQ(gappy.Rings().Count(), 2); // rings 1, 2 and 4: reading stops at the missing 3
  const TRange &old = *legacy.Ranges().Data(1);
  EXPECT_EQ(old.Measurement(), QStringLiteral("Yards"));
  EXPECT_NEAR(old.Distance(), 300 * 914.40183, 1e-3);
  ASSERT_EQ(old.Rings().Count(), 3);
  struct TExpected {
    const char *Display;
    double Major, Minor;
  };
  const TExpected expected[] = {{"v", 5, 1}, {"X", 10, 1}, {"9", 9, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(old.Rings()[i]->Score().Display(), QLatin1StringView(expected[i].Display));
    EXPECT_EQ(old.Rings()[i]->Score().MajorVal(), expected[i].Major) << i;
    EXPECT_EQ(old.Rings()[i]->Score().MinorVal(), expected[i].Minor) << i;
  }
  EXPECT_EQ(old.Rings()[0]->RingColour(), RGBToColor(0, 0, 0));
  EXPECT_EQ(old.Rings()[1]->RingColour(), RGBToColor(255, 255, 255));
  EXPECT_EQ(old.Rings()[2]->RingColour(), LegacyColour(QStringLiteral("clBtnFace"), 1)); // absent
  EXPECT_EQ(old.Rings()[0]->BorderColour(), RGBToColor(255, 255, 255));
}

TEST_F(LegacyReaders, ReadsRecordsWithoutTheMetaSectionAndRenumbersShortSections) {
  QByteArray before;
  {
    TShootDatabase legacy(Source);
    const TProviderDetails &details = legacy.Details();
    // Alice: "1", "2" and a long section; Zoe: one. "__META__" is no record.
    ASSERT_EQ(details.Count(), 4);
    const TShootDetails *first = CardWithRange(details, QStringLiteral("Alice"), QStringLiteral("Old Scores"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GuidToText(first->Guid()), QStringLiteral("{A11CE000-0000-4000-8000-0000000000A1}"));
    EXPECT_EQ(first->Keys().FormName(), QStringLiteral("Match"));
    EXPECT_EQ(first->Comment(), QStringLiteral("first card"));
    EXPECT_EQ(first->Elevation(), 12.5);
    EXPECT_EQ(first->Windage(), -1.25);
    EXPECT_EQ(first->Foresight(), 3.6);
    EXPECT_EQ(DateTimeToSqlStr(first->Date()), QStringLiteral("2004-03-05 14:15:00"));
    EXPECT_GE(first->Keys().FileSection().size(), 6);
    // Sighters A, B, D: reading stops at the missing C; shots 1 and 2: "3" is empty.
    const TRawShots &shots = first->Shots();
    EXPECT_TRUE(shots.SightersDone());
    ASSERT_EQ(shots.Count(), 4);
    EXPECT_EQ(shots.SighterCount(), 2);
    EXPECT_EQ(shots[0]->ShotNumber().Display(), QStringLiteral("A"));
    EXPECT_EQ(shots[0]->Position(), (TPoint{10, -20}));
    EXPECT_EQ(shots[0]->CallString(), QStringLiteral("high"));
    EXPECT_EQ(shots[3]->ShotNumber().Number(), 2);
    EXPECT_EQ(shots[3]->CallString(), QStringLiteral("left"));

    // The file was rewritten at once without the old short sections...
    const TIniFile alice(LegacyFile(QStringLiteral("Shooters/Alice.rs")));
    EXPECT_FALSE(alice.SectionExists(QStringLiteral("1")));
    EXPECT_FALSE(alice.SectionExists(QStringLiteral("2")));
    // ...and the renumbered records were stored under their new names.
    EXPECT_TRUE(alice.SectionExists(first->Keys().FileSection()));
    EXPECT_EQ(alice.ReadString(first->Keys().FileSection(), QStringLiteral("Guid"), {}),
              QStringLiteral("{A11CE000-0000-4000-8000-0000000000A1}"));
    EXPECT_EQ(alice.ReadString(first->Keys().FileSection(), QStringLiteral("Call-A"), {}), QStringLiteral("high"));
    EXPECT_TRUE(alice.SectionExists(QStringLiteral("__META__")));
    EXPECT_TRUE(alice.SectionExists(QStringLiteral("1078000000000000")));
    QFile file(LegacyFile(QStringLiteral("Shooters/Alice.rs")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    before = file.readAll();
  }
  // Read again: the rewritten file reads back the same cards and is left as it is.
  TShootDatabase again(Source);
  ASSERT_EQ(again.Details().Count(), 4);
  const TShootDetails *first = CardWithRange(again.Details(), QStringLiteral("Alice"), QStringLiteral("Old Scores"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DateTimeToSqlStr(first->Date()), QStringLiteral("2004-03-05 14:15:00"));
  EXPECT_EQ(first->Shots().Count(), 4);
  EXPECT_EQ(first->Elevation(), 12.5);
  QFile file(LegacyFile(QStringLiteral("Shooters/Alice.rs")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(LegacyReaders, RecordsWithoutGuidGetANewOneOnEveryReadAndWindowsTextSurvives) {
  QUuid first, second;
  for (QUuid *guid : {&first, &second}) {
    TShootDatabase legacy(Source);
    const TShootDetails *zoe = CardWithRange(legacy.Details(), QStringLiteral("Zoe"), QStringLiteral("Gappy"));
    ASSERT_NE(zoe, nullptr);
    *guid = zoe->Guid();
    // Written by the Windows program in Windows-1252: the accents and the dash come through.
    EXPECT_EQ(zoe->Comment(), QStringLiteral(u"Schießen bei Müller – gut"));
  }
  EXPECT_FALSE(first.isNull());
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadLegacyIniBytes(LegacyFile(QStringLiteral("Forms/Match.rf"))).left(6), QByteArray("[Form]"));
}

TEST_F(LegacyReaders, DeletingAShooterDeletesTheRecordsKeyedWithItsExactName) {
  TShootDatabase legacy(Source);
  legacy.Details().Data(3)->Keys().SetShooterName(QStringLiteral("alice")); // another letter case
  legacy.Shooters().Delete(0);                                              // Alice
  int deleted = 0;
  for (int i = 0; i < legacy.Details().Count(); ++i)
    deleted += legacy.Details().ItemAt(i)->Deleted() ? 1 : 0;
  EXPECT_EQ(deleted, 3);
  EXPECT_FALSE(legacy.Details().ItemAt(3)->Deleted());
}
