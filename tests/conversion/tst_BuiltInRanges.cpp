// The built-in ranges: the shipped ranges file holds exactly the faces of the source table, every
// face scores as its discipline does, and the three data maps agree with the table.

#include "ConversionFixtures.h"

#include "conversion/uBuiltInRanges.h"
#include "foundation/uErrors.h"
#include "foundation/uIniFile.h"
#include "interchange/uXMLImport.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace ConversionFixtures;

namespace {

// The score of one shot at (x, y) whole millimetres on the range.
TScore ScoreAt(const TRange &range, int x, int y) {
  // Zero sighters and one shot, so the single shot added below is shot 0 and is scored as a
  // counting shot.
  TShootForm form;
  form.SetSighters(0);
  form.SetShots(1);
  TShootDetails details;
  TShootRecord record;
  // SetRange takes a non-const pointer. The record points at locals that live only until this
  // function returns.
  record.SetRange(const_cast<TRange *>(&range));
  record.SetForm(&form);
  record.SetDetails(&details);
  details.Shots().AddShot()->SetPosition(TPoint{x, y});
  // The score is read from the record rather than from the details, so it comes from the range's
  // rings.
  return record.Shots()[0]->Score();
}

std::vector<TBuiltInFace> Table() { return ReadBuiltInRangeTable(SourceTable()); }

} // namespace

TEST(BuiltInRanges, ShippedFileHoldsEveryFaceOfTheTableAndScoresItLikeTheDiscipline) {
  // The default locale is C while this object lives.
  TestSupport::TDefaultLocale locale(QLocale::c());
  const std::vector<TBuiltInFace> faces = Table();
  ASSERT_GE(faces.size(), 30u);
  TXMLImport reader;
  // Only the ranges section is read. No records are imported.
  reader.SetImportOptions(soNoRecords | soRanges);
  ASSERT_TRUE(reader.Execute(saFile, ShippedFile(QStringLiteral("Vantoro-ranges.vtdbxml"))));
  // The counts are equal, and every face's GUID is found below. Since the parser refuses a GUID
  // used twice, the file and the table match one to one.
  ASSERT_EQ(reader.Ranges().Count(), int(faces.size()));

  for (const TBuiltInFace &face : faces) {
    SCOPED_TRACE(face.Name.toStdString());
    const TProviderRangeItem *item = reader.Ranges().ByGuid(face.Guid);
    ASSERT_NE(item, nullptr);
    const TRange &range = *item->Data();
    EXPECT_EQ(range.Name(), face.Name);
    EXPECT_EQ(range.Group(), face.Group);
    EXPECT_EQ(range.Measurement(), face.Measurement);
    // The distance is compared in millimetres with a tolerance, since a face given in yards is
    // converted.
    EXPECT_NEAR(range.Distance(), face.DistanceMm, 1e-6);
    EXPECT_EQ(range.Width(), face.Width);
    EXPECT_EQ(range.Height(), face.Height);
    EXPECT_FALSE(range.IsHidden());
    // The rest score is what the card gives outside every ring.
    EXPECT_EQ(range.DefaultScore().MajorVal(), face.Rest);
    ASSERT_EQ(range.Rings().Count(), int(face.Rings.size()));
    // The highest major and minor values are tracked separately across the rings, and a shot at
    // the centre must score both.
    double highestMajor = 0, highestMinor = 0;
    for (int i = 0; i < range.Rings().Count(); ++i) {
      const TRangeRing &ring = *range.Rings()[i];
      const TBuiltInRing &row = face.Rings[std::size_t(i)];
      EXPECT_DOUBLE_EQ(ring.Radius(), row.Radius) << "ring " << i;
      EXPECT_EQ(ring.Score().Display(), row.Display) << "ring " << i;
      EXPECT_EQ(ring.Score().MajorVal(), row.Major) << "ring " << i;
      EXPECT_EQ(ring.Score().MinorVal(), row.Minor) << "ring " << i;
      EXPECT_EQ(ring.RingColour(), row.RingColour) << "ring " << i;
      EXPECT_EQ(ring.BorderColour(), row.BorderColour) << "ring " << i;
      highestMajor = std::max(highestMajor, row.Major);
      highestMinor = std::max(highestMinor, row.Minor);
    }
    // The centre is the best a shot can do; just outside the last ring the card still scores its rest.
    const TScore centre = ScoreAt(range, 0, 0);
    EXPECT_EQ(centre.MajorVal(), highestMajor);
    EXPECT_EQ(centre.MinorVal(), highestMinor);
    // This is the first whole millimetre past the last ring; a radius of 50.5 gives 51. It must
    // not exceed half the width, so the shot still lands on the card.
    const int outside = int(std::floor(face.Rings.back().Radius)) + 1;
    ASSERT_LE(outside, face.Width / 2);
    EXPECT_EQ(ScoreAt(range, outside, 0).MajorVal(), face.Rest);
    // The rest score is checked both along x and along negative y.
    EXPECT_EQ(ScoreAt(range, 0, -outside).MajorVal(), face.Rest);
    // Rings grow outwards and no ring scores more than the one inside it.
    for (int i = 1; i < range.Rings().Count(); ++i)
      EXPECT_LE(range.Rings()[i]->Score().CompareWith(range.Rings()[i - 1]->Score()), 0) << "ring " << i;
  }
}

TEST(BuiltInRanges, DataMapsListEveryFaceWithItsGroup) {
  const std::vector<TBuiltInFace> faces = Table();
  // These are the three shipped data maps, each read from its file beside the binaries.
  const TRangeGroupMap groups(ShippedFile(QStringLiteral("Vantoro-rangegroup.ini")));
  const TDisciplineList disciplines(ShippedFile(QStringLiteral("Vantoro-disciplines.conf")));
  const TIniFile conversion(ShippedFile(QStringLiteral("Vantoro-dbconv.ini")));
  QSet<QString> faceGuids, faceGroups;
  for (const TBuiltInFace &face : faces) {
    SCOPED_TRACE(face.Name.toStdString());
    EXPECT_EQ(groups.GetGroup(GuidToText(face.Guid)), face.Group);
    EXPECT_TRUE(groups.GetIsKnown(face.Guid));
    // Each face's group must be one that the discipline list offers.
    EXPECT_TRUE(disciplines.GetIsGroupAvailable(face.Group));
    // Its own name converts to it too, so that a legacy copy of it is refreshed by the ranges file.
    EXPECT_EQ(TextToGuid(conversion.ReadString(QStringLiteral("ranges"), face.Name, QString())), face.Guid);
    faceGuids.insert(GuidToText(face.Guid));
    faceGroups.insert(face.Group);
  }
  // Each of these groups must have at least one face in the table.
  const QStringList required = {"ISSF",
                                "NRA (USA) High Power",
                                "NRA (USA) Smallbore",
                                "ICFRA Target Rifle (metric)",
                                "ICFRA Target Rifle (yards)",
                                "F-Class"};
  for (const QString &group : required)
    EXPECT_TRUE(faceGroups.contains(group)) << qPrintable(group);
  // Every legacy name leads to a built-in face; the usual ones are there.
  for (const QString &line : conversion.ReadSectionValues(QStringLiteral("ranges")))
    EXPECT_TRUE(faceGuids.contains(line.section(u'=', 1))) << qPrintable(line);
  // Each of these usual legacy names must convert to the GUID of a built-in face.
  for (const char *name : {"300 yds", "600 yds", "1000 yds", "50 m ISSF"})
    EXPECT_TRUE(faceGuids.contains(conversion.ReadString(QStringLiteral("ranges"), QString::fromLatin1(name), {})))
        << name;
}

TEST(BuiltInRanges, BrokenTablesAreRejectedNamingTheLine) {
  const QByteArray header = "# a comment\n\n";
  const QByteArray good =
      "A | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 100 | 1 | 10 | V | 5 | 1 | black | white\n";
  struct TCase {
    const char *Name;
    QByteArray Rows;
    const char *Expected;
  };
  // In the two-row cases the second row repeats face A for another ring. "Ring outside the card"
  // uses radius 51 on a card 100 wide, one more than half; "face columns differ" changes the
  // height from 100 to 120.
  const std::vector<TCase> cases = {
      {"too few columns", "A | {11111111-1111-1111-1111-111111111111} | G\n", "line 3"},
      {"bad GUID", "A | {nope} | G | 300 m | 100 | 100 | 1 | 10 | V | 5 | 1 | black | white\n", "malformed"},
      {"bad unit",
       "A | {11111111-1111-1111-1111-111111111111} | G | 300 km | 100 | 100 | 1 | 10 | V | 5 | 1 | black | white\n",
       "unit"},
      {"bad colour",
       "A | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 100 | 1 | 10 | V | 5 | 1 | red | white\n",
       "colour"},
      {"ring shrinks",
       good +
           "A | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 100 | 1 | 9 | 5 | 5 | 0 | black | white\n",
       "grow outwards"},
      {"ring outside the card",
       good +
           "A | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 100 | 1 | 51 | 5 | 5 | 0 | black | white\n",
       "larger than its card"},
      {"face columns differ",
       good +
           "A | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 120 | 1 | 20 | 5 | 5 | 0 | black | white\n",
       "differ"},
      {"GUID used twice",
       good +
           "B | {11111111-1111-1111-1111-111111111111} | G | 300 m | 100 | 100 | 1 | 10 | V | 5 | 1 | black | white\n",
       "used twice"},
  };
  // Each case must throw EVantoroError with a message that names the file and the fault. Reaching
  // ADD_FAILURE means the table was accepted.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ParseBuiltInRangeTable(header + c.Rows, QStringLiteral("table.txt"));
      ADD_FAILURE() << "accepted";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().contains(QStringLiteral("table.txt"))) << qPrintable(error.Message());
      EXPECT_TRUE(error.Message().contains(QLatin1StringView(c.Expected))) << qPrintable(error.Message());
    }
  }
  // The good row alone parses. "300 m" becomes 300000 mm with the measurement Metres.
  const std::vector<TBuiltInFace> faces = ParseBuiltInRangeTable(header + good, QStringLiteral("table.txt"));
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].DistanceMm, 300000.0);
  EXPECT_EQ(faces[0].Measurement, QStringLiteral("Metres"));
}
