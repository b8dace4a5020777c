/*
 * Checks the three lookup tables the program reads from data files: range GUIDs to groups, the
 * list of available discipline groups, and legacy form and range names to GUIDs. Each table is
 * built first from a test copy of its file and then from a missing file. The process-wide
 * instances are then checked after CreateProgramConstants points them at copies beside a temporary
 * executable folder. Last, the files shipped with the program are checked for the groups and
 * sections they must hold.
 */
#include "foundation/uDataMaps.h"

#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString MapFile(const char *name) { return TestSupport::TestDataPath(QStringLiteral("foundation/data/maps/") + name); }
} // namespace

TEST(DataMaps, RangeGroupMap) {
  const TRangeGroupMap map(MapFile("rangegroup.ini"));
  struct Case {
    const char *guid;
    bool known;
  };
  // GetIsKnown takes a QUuid while GetGroup below takes text; in both, a GUID listed with no group
  // answers the same as one that is not listed at all.
  const Case cases[] = {
      {"{11111111-2222-3333-4444-555555555555}", true},  // listed with a group
      {"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", false}, // listed without one
      {"{99999999-2222-3333-4444-555555555555}", false}, // not listed
  };
  for (const Case &c : cases)
    EXPECT_EQ(map.GetIsKnown(QUuid::fromString(QLatin1String(c.guid))), c.known) << c.guid;
  EXPECT_EQ(map.GetGroup("{11111111-2222-3333-4444-555555555555}"), "Fullbore");
  EXPECT_EQ(map.GetGroup("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"), "");
  EXPECT_EQ(map.GetGroup("no such range"), "");

  // A missing file gives an empty map rather than an error, so every lookup reports unknown.
  const TRangeGroupMap none(MapFile("missing.ini"));
  EXPECT_FALSE(none.GetIsKnown(QUuid::fromString(QLatin1String("{11111111-2222-3333-4444-555555555555}"))));
}

TEST(DataMaps, Disciplines) {
  const TDisciplineList groups(MapFile("disciplines.conf"));
  struct Case {
    const char *group;
    bool available;
  };
  // The expectations show group names matching regardless of case, while an empty name is never
  // available.
  const Case cases[] = {{"Fullbore", true},  {"FULLBORE", true},   {"f-class", true},
                        {"Air Rifle", true}, {"Smallbore", false}, {"", false}};
  for (const Case &c : cases)
    EXPECT_EQ(groups.GetIsGroupAvailable(QString::fromLatin1(c.group)), c.available) << c.group;

  // A missing discipline file likewise leaves no group available.
  const TDisciplineList none(MapFile("missing.conf"));
  EXPECT_FALSE(none.GetIsGroupAvailable("Fullbore"));
}

TEST(DataMaps, GuidMap) {
  const TLegacyGuidMap map(MapFile("dbconv.ini"));
  const QUuid shortRange = QUuid::fromString(QLatin1String("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
  // Form names match regardless of case: both spellings give the same GUID.
  EXPECT_EQ(map.GetForm("Short Range"), shortRange);
  EXPECT_EQ(map.GetForm("SHORT RANGE"), shortRange);
  EXPECT_EQ(map.GetRange("300 yards"), QUuid::fromString(QLatin1String("{12345678-9ABC-DEF0-1234-56789ABCDEF0}")));
  // A form name is no range name.
  EXPECT_NE(map.GetRange("Short Range"), shortRange);

  // Malformed or missing values, or no map at all: a new GUID on every call.
  const TLegacyGuidMap none(MapFile("missing.ini"));
  // Each pair is a map and a name it cannot resolve: a malformed entry, an unlisted name, and a
  // name looked up in a map with no file.
  const std::pair<const TLegacyGuidMap *, const char *> unknowns[] = {
      {&map, "Broken"}, {&map, "Not listed"}, {&none, "Short Range"}};
  for (const auto &[guids, name] : unknowns) {
    const QUuid first = guids->GetForm(name);
    const QUuid second = guids->GetForm(name);
    EXPECT_FALSE(first.isNull()) << name;
    // Two calls for the same unknown name give two different non-null GUIDs, for forms and for
    // ranges alike.
    EXPECT_NE(first, second) << name;
    EXPECT_NE(guids->GetRange(name), guids->GetRange(name)) << name;
  }
}

// The process-wide instances read the files beside the executable, as named by the constants.
TEST(DataMaps, InstancesAndCheckAvailability) {
  QTemporaryDir temp;
  const QString app = temp.path() + "/app";
  QDir().mkpath(app);
  ASSERT_TRUE(QFile::copy(MapFile("rangegroup.ini"), app + "/Vantoro-rangegroup.ini"));
  ASSERT_TRUE(QFile::copy(MapFile("disciplines.conf"), app + "/Vantoro-disciplines.conf"));
  ASSERT_TRUE(QFile::copy(MapFile("dbconv.ini"), app + "/Vantoro-dbconv.ini"));
  // ApplicationDir points at the folder holding the copies, under the names the instances look
  // for; AppDataDir is a separate folder in the same temporary directory.
  TProgramEnvironment env;
  env.ApplicationDir = app;
  env.AppDataDir = temp.path() + "/data";
  CreateProgramConstants(env);

  struct Case {
    const char *group;
    bool available;
  };
  // Unlike GetIsGroupAvailable, CheckAvailability accepts an empty or blank group, and case again
  // does not matter.
  const Case cases[] = {{"FullBore", true}, {"air RIFLE", true}, {"Smallbore", false}, {"   ", true}, {"", true}};
  for (const Case &c : cases)
    EXPECT_EQ(CheckAvailability(QString::fromLatin1(c.group)), c.available) << '"' << c.group << '"';
  // GetInstance hands back one shared object, not a new one per call.
  EXPECT_EQ(&TDisciplineList::GetInstance(), &TDisciplineList::GetInstance());

  EXPECT_EQ(TRangeGroupMap::GetInstance().GetGroup("{11111111-2222-3333-4444-555555555555}"), "Fullbore");
  EXPECT_EQ(TLegacyGuidMap::GetInstance().GetForm("Short Range"),
            QUuid::fromString(QLatin1String("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")));
  // Releases what CreateProgramConstants set up before the temporary folder is removed at the end
  // of the scope.
  FreeProgramConstants();
}

// The maps that ship with the program parse and hold what they should.
TEST(DataMaps, ShippedFiles) {
  // Reads the files from the build's binary folder, so these checks cover the data that ships
  // rather than the test copies.
  const TDisciplineList groups(TestSupport::BinDir() + "/Vantoro-disciplines.conf");
  for (const char *group : {"ISSF", "NRA (USA) High Power", "NRA (USA) Smallbore", "ICFRA Target Rifle (metric)",
                            "ICFRA Target Rifle (yards)", "F-Class"})
    EXPECT_TRUE(groups.GetIsGroupAvailable(QString::fromLatin1(group))) << group;
  EXPECT_TRUE(TIniFile(TestSupport::BinDir() + "/Vantoro-rangegroup.ini").SectionExists("ranges"));
  const TIniFile dbconv(TestSupport::BinDir() + "/Vantoro-dbconv.ini");
  // The comparison is of ordered lists, so the file must hold exactly the sections forms and
  // ranges, in that order.
  EXPECT_EQ(dbconv.ReadSections(), QStringList({"forms", "ranges"}));
}
