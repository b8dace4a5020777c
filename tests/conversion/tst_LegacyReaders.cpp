// The readers of the earlier file database, on the small legacy folder beside the tests.

#include "ConversionFixtures.h"

#include "conversion/uShootDatabase.h"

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

QByteArray FileBytes(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

TEST_F(LegacyReaders, ReadsRecordsWithoutTheMetaSectionAndRenumbersShortSectionsInMemoryOnly) {
  const QByteArray before = FileBytes(LegacyFile(QStringLiteral("Shooters/Alice.rs")));
  for (int read = 0; read < 2; ++read) {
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
    EXPECT_TRUE(details.ConvertedRecords());
    // Sighters A, B and D: the one after the gap is kept under its own letter; shots 1 and 2 ("3" is
    // empty).
    const TRawShots &shots = first->Shots();
    EXPECT_TRUE(shots.SightersDone());
    ASSERT_EQ(shots.Count(), 5);
    EXPECT_EQ(shots.SighterCount(), 3);
    EXPECT_EQ(shots[0]->ShotNumber().Display(), QStringLiteral("A"));
    EXPECT_EQ(shots[0]->Position(), (TPoint{10, -20}));
    EXPECT_EQ(shots[0]->CallString(), QStringLiteral("high"));
    EXPECT_EQ(shots[2]->ShotNumber().Display(), QStringLiteral("D"));
    EXPECT_EQ(shots[2]->ShotNumber().Number(), 4);
    EXPECT_EQ(shots[2]->Position(), (TPoint{40, 40}));
    EXPECT_FALSE(shots[3]->ShotNumber().IsSighter());
    EXPECT_EQ(shots[4]->ShotNumber().Number(), 2);
    EXPECT_EQ(shots[4]->CallString(), QStringLiteral("left"));
    EXPECT_EQ(shots.NextSighterNum(), 5);
    // Only the ring after a gap of the range "Gappy" is worth a line.
    EXPECT_EQ(legacy.Report().Lines(),
              QStringList{QStringLiteral("Ranges/Gappy.rr: ring 3 is missing, so the rings numbered after it are not "
                                         "part of the target.")});
    EXPECT_FALSE(legacy.Report().AnythingLeftOut());
    // The renumbering lives in memory: the file is read again just as it was.
    EXPECT_EQ(FileBytes(LegacyFile(QStringLiteral("Shooters/Alice.rs"))), before);
  }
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
  EXPECT_EQ(DecodeLegacyText("[Form]\nName=M\xFCller \x96 caf\xE9"),
            QByteArray("[Form]\nName=M\xC3\xBCller \xE2\x80\x93 caf\xC3\xA9"));
  EXPECT_EQ(DecodeLegacyText("caf\xC3\xA9"), QByteArray("caf\xC3\xA9")); // UTF-8 stays as it is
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
