/*
 * Tests the program constants and settings against a private temporary folder. TProgramConstants
 * is built from a TProgramEnvironment giving the folders and screen size; on first run it creates
 * the user folders and copies the application's templates. TProgramSettings reads the settings and
 * default-tag files through those constants. It writes them back on Save, on a local store's
 * UpdateFile, and on destruction. The cases cover the folder and file layout, environment tokens,
 * the Global and Colours sections with their defaults and repairs, typed setting declarations,
 * per-class local stores and the process-wide objects.
 */
#include "foundation/uSettings.h"

#include "foundation/uErrors.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes with no text conversion; ASSERT_TRUE here only returns from the helper, not
// from the test.
void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// An application folder and a user data folder of their own for every test.
class SettingsTest : public ::testing::Test {
protected:
  // Only the application folder is made; the data folders are left for TProgramConstants to
  // create.
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    QDir().mkpath(AppDir());
  }

  QString AppDir() const { return FTemp.path() + "/app"; }
  QString DataDir() const { return FTemp.path() + "/data"; }
  QString UserDir() const { return DataDir() + "/Vantoro - Rifle Shooting Database"; }

  // An empty screenSize makes the constants fall back to ScreenSizeHint, then to 0x0.
  // CommonAppDataDir ends in "/" so that EnvReplace can be seen to drop it.
  TProgramEnvironment Env(std::function<QSize()> screenSize = {}) const {
    TProgramEnvironment env;
    env.ApplicationDir = AppDir();
    env.ExecutablePath = AppDir() + "/vantoro";
    env.AppDataDir = DataDir();
    env.LocalAppDataDir = FTemp.path() + "/local";
    env.CommonAppDataDir = FTemp.path() + "/common/";
    env.ScreenSize = std::move(screenSize);
    return env;
  }

  // Puts a settings file in place before the settings are read.
  void WriteSettingsFile(const QByteArray &text) const {
    // Throwaway constants give the settings path, and constructing them also creates the config
    // folder, so the write below has somewhere to go.
    const TProgramConstants constants(Env());
    WriteBytes(constants.SupportFiles().Settings, text);
  }

  // Removed with all its contents when the fixture ends, so every test starts with empty folders.
  QTemporaryDir FTemp;
};

} // namespace

// The first constants copy both templates byte for byte, keeping the byte order mark and CRLF. The
// second run finds the copies and leaves them alone even though the templates have changed.
TEST_F(SettingsTest, FirstRunCopiesTemplatesSecondRunKeepsThem) {
  const QByteArray iniTemplate("\xEF\xBB\xBF; template\r\n[Global]\r\nShownWelcome=1\r\n");
  // The explicit length 19 keeps the embedded zero byte and what follows, which the plain char
  // pointer constructor would stop at.
  const QByteArray dbTemplate("SQLite format 3\0\x01\x02\xff", 19);
  WriteBytes(AppDir() + "/Vantoro.ini", iniTemplate);
  WriteBytes(AppDir() + "/Vantoro.db", dbTemplate);

  const TProgramConstants first(Env());
  const TProgramDirectories &dirs = first.Directories();
  for (const QString &folder : {dirs.User, dirs.Settings, dirs.Log, dirs.SqlDatabase})
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  EXPECT_EQ(ReadBytes(first.SupportFiles().Settings), iniTemplate);
  EXPECT_EQ(ReadBytes(first.SupportFiles().SqlDatabase), dbTemplate);
  EXPECT_TRUE(QFileInfo(first.SupportFiles().Settings).isWritable());
  // The legacy folders beside the executable are only read, never created.
  EXPECT_FALSE(QFileInfo::exists(dirs.Records));

  WriteBytes(AppDir() + "/Vantoro.ini", "[Global]\nShownWelcome=0\n");
  WriteBytes(AppDir() + "/Vantoro.db", "changed");
  const TProgramConstants second(Env());
  EXPECT_EQ(ReadBytes(second.SupportFiles().Settings), iniTemplate);
  EXPECT_EQ(ReadBytes(second.SupportFiles().SqlDatabase), dbTemplate);
}

// Without templates nothing is copied and no error is raised, yet the settings still hold 126 shot
// colours.
TEST_F(SettingsTest, MissingTemplatesAreNoError) {
  const TProgramConstants constants(Env());
  EXPECT_FALSE(QFileInfo::exists(constants.SupportFiles().Settings));
  EXPECT_FALSE(QFileInfo::exists(constants.SupportFiles().SqlDatabase));
  const TProgramSettings settings(constants);
  EXPECT_EQ(settings.ShotColourCount(), 126);
}

// New data goes under the user folder, while the legacy folders and shipped files stay beside the
// executable. Folder paths end in "/" except Application and User.
TEST_F(SettingsTest, FoldersFilesAndLimits) {
  const TProgramConstants c(Env());
  const TProgramDirectories &d = c.Directories();
  EXPECT_EQ(d.Application, AppDir());
  EXPECT_EQ(d.User, UserDir());
  EXPECT_EQ(d.Settings, UserDir() + "/config/");
  EXPECT_EQ(d.Log, UserDir() + "/log/");
  EXPECT_EQ(d.SqlDatabase, UserDir() + "/database/");
  EXPECT_EQ(d.Database, AppDir() + "/");
  EXPECT_EQ(d.Records, AppDir() + "/Shooters/");
  EXPECT_EQ(d.Forms, AppDir() + "/Forms/");
  EXPECT_EQ(d.Ranges, AppDir() + "/Ranges/");

  const TProgramSupportFiles &f = c.SupportFiles();
  EXPECT_EQ(f.Executable, AppDir() + "/vantoro");
  EXPECT_EQ(f.Settings, UserDir() + "/config/Vantoro.ini");
  EXPECT_EQ(f.Help, AppDir() + "/Help/");
  EXPECT_EQ(f.SqlDatabase, UserDir() + "/database/Vantoro.db");
  EXPECT_EQ(f.DBConverterSettings, AppDir() + "/Vantoro-dbconv.ini");
  EXPECT_EQ(f.DBRangeGroupMap, AppDir() + "/Vantoro-rangegroup.ini");
  EXPECT_EQ(f.DefaultTags, UserDir() + "/config/DefaultTags.ini");
  EXPECT_EQ(f.PopRanges, AppDir() + "/Vantoro-ranges.vtdbxml");
  EXPECT_EQ(f.RangeGroupConfig, AppDir() + "/Vantoro-disciplines.conf");

  EXPECT_EQ(c.FileExtensions().Records, ".rs");
  EXPECT_EQ(c.FileExtensions().Ranges, ".rr");
  EXPECT_EQ(c.FileExtensions().Forms, ".rf");
  EXPECT_EQ(c.FormatChars().Degree, QString(QChar(0xB0)));
  EXPECT_EQ(c.FormatChars().Minute, "'");
  EXPECT_EQ(c.FormatChars().Second, "\"");
  EXPECT_EQ(c.Maximums().MaxShots, 100);
  EXPECT_EQ(c.Maximums().MaxSighters, 26);
  EXPECT_EQ(c.DatabaseIndexes().InitSizeRecords, 50000);
  EXPECT_EQ(c.DatabaseIndexes().InitSizeStandard, 500);
  EXPECT_EQ(c.ApplicationName(), "Vantoro: Rifle Shooting Database (v3.1)");
  EXPECT_EQ(c.SettingsSections().Global, "Global");
  EXPECT_EQ(c.SettingsSections().General, "General");
  EXPECT_EQ(c.SettingsSections().Colours, "Colours");

  EXPECT_EQ(c.BaseColourCount(), 22);
  EXPECT_EQ(c.BaseColour(0), RGBToColor(192, 0, 0));
  EXPECT_EQ(c.BaseColour(11), RGBToColor(211, 72, 23));
  EXPECT_EQ(c.BaseColour(21), RGBToColor(117, 117, 117));
  // Indices outside 0..21 on either side give colour 0 instead of failing.
  EXPECT_EQ(c.BaseColour(22), TColor(0));
  EXPECT_EQ(c.BaseColour(-1), TColor(0));
}

// Tokens match in any letter case and every occurrence is replaced; an unknown token is left as
// written.
TEST_F(SettingsTest, EnvReplaceIgnoresLetterCase) {
  const TProgramConstants c(Env());
  struct Case {
    QString text;
    QString expected;
  };
  const Case cases[] = {
      {"%appdata%/x", DataDir() + "/x"},
      {"%AppData%", DataDir()},
      {"%LocalAppData%/y", FTemp.path() + "/local/y"},
      {"%COMMONAPPDATA%", FTemp.path() + "/common"}, // returned without the trailing "/"
      {"%exedir%/a%EXEDIR%", AppDir() + "/a" + AppDir()},
      {"%userdir%", UserDir()},
      {"%UNKNOWN% and no tokens", "%UNKNOWN% and no tokens"},
  };
  for (const Case &cs : cases)
    EXPECT_EQ(c.EnvReplace(cs.text), cs.expected) << cs.text.toStdString();
}

// Res is worked out on each call from the callback, so changing the captured size changes the next
// result. The callback holds screen by reference, which must outlive c.
TEST_F(SettingsTest, ResFollowsTheScreen) {
  QSize screen(1366, 768);
  const TProgramConstants c(Env([&screen] { return screen; }));
  EXPECT_EQ(c.SettingsSections().ResFmt, "%dx%d");
  EXPECT_EQ(c.SettingsSections().Res(), "1366x768");
  screen = QSize(1920, 1080);
  EXPECT_EQ(c.SettingsSections().Res(), "1920x1080");

  // Without a callback, the hint; without a hint, 0x0 (the foundation knows no screens: the program's
  // entry point hands the primary screen in).
  TProgramEnvironment hinted = Env();
  hinted.ScreenSizeHint = QSize(1024, 600);
  EXPECT_EQ(TProgramConstants(hinted).SettingsSections().Res(), "1024x600");
  EXPECT_EQ(TProgramConstants(Env()).SettingsSections().Res(), "0x0");
}

// Flags treat any non-zero integer as true. A word is treated like a missing key, so the default
// applies, and an unknown convention number also falls back to mmTrueMinutes.
TEST_F(SettingsTest, GlobalSection) {
  struct Case {
    const char *name;
    QByteArray file;
    bool converted, populated, welcome, exitWithLast, force;
    TMoAMode moa;
  };
  const Case cases[] = {
      {"no file", QByteArray(), false, false, false, true, false, mmTrueMinutes},
      {"all set",
       "[Global]\nSqlDb=1\nSqlDbPopulated=1\nShownWelcome=1\nExitWithLastTarget=0\nForceDefaultTags=1\nMoAConvention="
       "1\n",
       true, true, true, false, true, mmConventionalMinutes},
      {"non-zero is true", "[global]\nsqldb=5\nFORCEDEFAULTTAGS=-1\n", true, false, false, true, true, mmTrueMinutes},
      {"words give defaults", "[Global]\nSqlDb=yes\nExitWithLastTarget=no\nMoAConvention=conventional\n", false, false,
       false, true, false, mmTrueMinutes},
      {"unknown convention", "[Global]\nMoAConvention=7\n", false, false, false, true, false, mmTrueMinutes},
      {"garbage file", ReadBytes(TestSupport::TestDataPath("foundation/data/ini/garbage-settings.ini")), false, false,
       false, true, false, mmTrueMinutes},
  };
  for (const Case &c : cases) {
    const TProgramConstants constants(Env());
    // The previous case's settings may have written the file on destruction, so it is removed
    // before each case.
    QFile::remove(constants.SupportFiles().Settings);
    // A null array stands for no file at all, as opposed to an empty file.
    if (!c.file.isNull())
      WriteSettingsFile(c.file);
    const TProgramSettings s(constants);
    EXPECT_EQ(s.DatabaseConverted(), c.converted) << c.name;
    EXPECT_EQ(s.DatabasePopulated(), c.populated) << c.name;
    EXPECT_EQ(s.ShownWelcome(), c.welcome) << c.name;
    EXPECT_EQ(s.ExitWithLastTarget(), c.exitWithLast) << c.name;
    EXPECT_EQ(s.ForceDefaultTags(), c.force) << c.name;
    EXPECT_EQ(s.MoAConvention(), c.moa) << c.name;
    EXPECT_EQ(s.ShotColourCount(), 126) << c.name;
  }
}

// The array counts as complete when its last key is 125 or more. A shorter list, or any value that
// is not a number, regenerates it: base colours first, then distinct random colours. Lines after a
// bad value still override. Values use the $00BBGGRR layout with red in the low byte: "$0000FF" is
// (255, 0, 0), and decimal 65280 is 0xFF00, giving (0, 255, 0).
TEST_F(SettingsTest, ColoursSection) {
  const TColor mine = 0x123456;
  const QString mineText = "$00123456";
  struct Case {
    const char *name;
    std::vector<std::pair<int, QString>> lines; // key, value
    bool regenerated;                           // base colours 0..21 and new random colours after them
    std::map<int, TColor> expected;             // entries whatever else happens
    int readAfter = 1000;                       // entries from here on hold the lines read after a regeneration
  };
  // Builds one line per key from first to last, each holding mineText unless special gives that
  // key another value.
  auto keys = [&](int first, int last, std::map<int, QString> special = {}) {
    std::vector<std::pair<int, QString>> lines;
    for (int k = first; k <= last; ++k)
      lines.emplace_back(k, special.count(k) ? special[k] : mineText);
    return lines;
  };
  const Case cases[] = {
      {"missing section", {}, true, {}},
      {"last key 120 is too short", keys(0, 120), true, {}},
      {"last key 125 is used unchanged", keys(0, 125), false, {{0, mine}, {21, mine}, {125, mine}}},
      {"more than 126 kept", keys(0, 130), false, {{130, mine}}},
      {"$0000FF is pure red", keys(0, 125, {{0, "$0000FF"}}), false, {{0, RGBToColor(255, 0, 0)}, {1, mine}}},
      {"decimal accepted", keys(0, 125, {{3, "65280"}}), false, {{3, RGBToColor(0, 255, 0)}}},
      // A word regenerates the array; the lines after it are still read into it.
      {"word regenerates", keys(0, 125, {{5, "red"}}), true, {{4, RGBToColor(227, 108, 9)}, {6, mine}, {125, mine}}, 6},
      // Keys 0, 1 and 125 only: the last key says complete, yet there are three lines. The colours
      // read are kept and the missing entries filled in.
      {"gap in the keys", {{0, mineText}, {1, mineText}, {125, mineText}}, false, {{0, mine}, {1, mine}, {2, mine}}},
  };
  for (const Case &c : cases) {
    QByteArray text("[Global]\nMoAConvention=0\n[Colours]\n");
    for (const auto &[key, value] : c.lines)
      text += QString("%1=%2\n").arg(key).arg(value).toUtf8();
    const TProgramConstants constants(Env());
    WriteSettingsFile(text);
    const TProgramSettings s(constants);

    // The count is 126 or the number of lines, whichever is more. The gap case has three lines and
    // still gives 126.
    EXPECT_EQ(s.ShotColourCount(), std::max<int>(126, int(c.lines.size()))) << c.name;
    for (const auto &[index, colour] : c.expected)
      EXPECT_EQ(s.ShotColour(index), colour) << c.name << " entry " << index;
    // After a regeneration the entries below readAfter must match the base colours up to 22 and
    // must all differ. Entries from readAfter on came from the file and may repeat.
    if (c.regenerated) {
      for (int i = 0; i < std::min(22, c.readAfter); ++i)
        EXPECT_EQ(s.ShotColour(i), constants.BaseColour(i)) << c.name << " entry " << i;
      std::set<TColor> seen;
      for (int i = 0; i < std::min(s.ShotColourCount(), c.readAfter); ++i)
        EXPECT_TRUE(seen.insert(s.ShotColour(i)).second) << c.name << ": entry " << i << " repeats a colour";
    }
  }
}

// Keys 0 and 125 are kept and 120 is stale. Save then writes keys 0..125 in order, each as "$" and
// eight upper-case hex digits.
TEST_F(SettingsTest, ColoursAreWrittenAsHexAndReadBack) {
  const TProgramConstants constants(Env());
  WriteSettingsFile("[Colours]\n0=$00FFFFFF\n120=$00FFFFFF\n125=$00FFFFFF\n");
  std::vector<TColor> written;
  {
    TProgramSettings s(constants);
    s.Save();
    for (int i = 0; i < s.ShotColourCount(); ++i)
      written.push_back(s.ShotColour(i));
  }
  const TIniFile ini(constants.SupportFiles().Settings);
  const QStringList keys = ini.ReadSection("Colours");
  ASSERT_EQ(keys.size(), 126); // the stale key 120 is gone, keys run 0..125
  const QRegularExpression hex("^\\$[0-9A-F]{8}$");
  for (int i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i], QString::number(i));
    EXPECT_TRUE(hex.match(ini.ReadString("Colours", keys[i], QString())).hasMatch()) << i;
  }
  EXPECT_EQ(ini.ReadString("Colours", "0", QString()), "$00FFFFFF");
  EXPECT_EQ(ini.ReadString("Colours", "3", QString()), "$00C07000");

  // A new object must read back exactly the colours the first one held before it was destroyed.
  const TProgramSettings back(constants);
  ASSERT_EQ(back.ShotColourCount(), 126);
  for (int i = 0; i < 126; ++i)
    EXPECT_EQ(back.ShotColour(i), written[std::size_t(i)]) << i;
}

// TSetting ties a key name to a default. Read gives the default while the key is missing, and
// Write stores bools as 0 or 1, ints in decimal and text as given, in call order.
TEST_F(SettingsTest, ADeclaredSettingGivesItsDefaultAndKeepsTheStoresText) {
  const TProgramConstants constants(Env());
  TIniFile ini(constants.SupportFiles().Settings);
  const TSetting<bool> flag{"Flag", true};
  const TSetting<int> count{"Count", 7};
  const TSetting<QString> name{"Name", QStringLiteral("none")};
  EXPECT_TRUE(flag.Read(ini, "S"));
  EXPECT_EQ(count.Read(ini, "S"), 7);
  EXPECT_EQ(name.Read(ini, "S"), "none");

  flag.Write(ini, "S", false);
  count.Write(ini, "S", -3);
  name.Write(ini, "S", "a b");
  EXPECT_EQ(ini.ReadSectionValues("S"), QStringList({"Flag=0", "Count=-3", "Name=a b"}));
  EXPECT_FALSE(flag.Read(ini, "S"));
  EXPECT_EQ(count.Read(ini, "S"), -3);
  EXPECT_EQ(name.Read(ini, "S"), "a b");
}

// Default tags live in the Tags section of their own file. Another section and the leading comment
// survive the rewrite, and the tags are naturally sorted both after reading and after
// SetDefaultTags.
TEST_F(SettingsTest, RoundTripAndDefaultTags) {
  const TProgramConstants constants(Env());
  WriteBytes(constants.SupportFiles().DefaultTags,
             "; mine\n[Other]\nkeep=me\n[Tags]\nRange 10=b\nRange 9=a\nclub=North\n");
  {
    TProgramSettings s(constants);
    // The tags are read in natural order, not file order: "club" before "Range 9" before "Range
    // 10".
    EXPECT_EQ(s.DefaultTags(), QStringList({"club=North", "Range 9=a", "Range 10=b"}));
    s.SetDatabaseConverted(true);
    s.SetDatabasePopulated(true);
    s.SetShownWelcome(true);
    s.SetExitWithLastTarget(false);
    s.SetForceDefaultTags(true);
    s.SetMoAConvention(mmConventionalMinutes);
    s.SetDefaultTags({"Wind=Calm", "Ammo=", "Lane 12=x", "Lane 2=y"});
    s.Save();
    EXPECT_EQ(s.DefaultTags(), QStringList({"Ammo=", "Lane 2=y", "Lane 12=x", "Wind=Calm"}));
  }
  const TIniFile tags(constants.SupportFiles().DefaultTags);
  EXPECT_EQ(tags.ReadSectionValues("Tags"), QStringList({"Ammo=", "Lane 2=y", "Lane 12=x", "Wind=Calm"}));
  EXPECT_EQ(tags.ReadString("Other", "keep", QString()), "me");
  // The rewrite adds a blank line after the leading comment and between sections.
  EXPECT_TRUE(tags.ToText().startsWith("; mine\n\n[Other]\nkeep=me\n\n[Tags]\n"));

  const TIniFile ini(constants.SupportFiles().Settings);
  EXPECT_EQ(ini.ReadSectionValues("Global"),
            QStringList({"SqlDb=1", "SqlDbPopulated=1", "ShownWelcome=1", "ExitWithLastTarget=0", "ForceDefaultTags=1",
                         "MoAConvention=1"}));

  const TProgramSettings back(constants);
  EXPECT_TRUE(back.DatabaseConverted());
  EXPECT_TRUE(back.DatabasePopulated());
  EXPECT_TRUE(back.ShownWelcome());
  EXPECT_FALSE(back.ExitWithLastTarget());
  EXPECT_TRUE(back.ForceDefaultTags());
  EXPECT_EQ(back.MoAConvention(), mmConventionalMinutes);
  EXPECT_EQ(back.DefaultTags(), QStringList({"Ammo=", "Lane 2=y", "Lane 12=x", "Wind=Calm"}));
  EXPECT_EQ(back.DefaultHintPause(), 500);
  // Without a second argument the hint pause is 500; the constructor's second argument replaces
  // it.
  EXPECT_EQ(TProgramSettings(constants, 250).DefaultHintPause(), 250);
}

// There is no Save call, so the destructor alone must write the changed flag.
TEST_F(SettingsTest, DestructionWritesTheSettings) {
  const TProgramConstants constants(Env());
  {
    TProgramSettings s(constants);
    s.SetShownWelcome(true);
  }
  EXPECT_EQ(TIniFile(constants.SupportFiles().Settings).ReadString("Global", "ShownWelcome", QString()), "1");
}

TEST_F(SettingsTest, WriteFailureIsRaisedAndDestructionSurvivesIt) {
  const TProgramConstants constants(Env());
  auto s = std::make_unique<TProgramSettings>(constants);
  // The config folder turns into a file: nothing can be written below it any more.
  ASSERT_TRUE(QDir(constants.Directories().Settings).removeRecursively());
  // The path without its trailing "/" becomes a plain file, so the config folder cannot be
  // recreated.
  WriteBytes(constants.Directories().Settings.chopped(1), "in the way");
  try {
    s->Save();
    ADD_FAILURE() << "Save reported no error";
  } catch (const EVantoroError &e) {
    // The message must name the config folder that blocked the write.
    EXPECT_TRUE(e.Message().contains(constants.Directories().Settings)) << e.Message().toStdString();
  }
  s.reset(); // only logs the failure
}

// A local store sees only sections named with its exact name and a dash, with that prefix removed,
// and asking again for the same name gives the same object. Its writes go into the shared
// settings.
TEST_F(SettingsTest, LocalSettings) {
  const TProgramConstants constants(Env());
  WriteSettingsFile("[Global]\nSqlDb=1\n[TTarget-1366x768]\nLeft=10\n[TTargetX-Foo]\na=1\n[ttarget-lower]\nb=2\n"
                    "[TPlot-General]\nc=3\n");
  TProgramSettings s(constants);
  TLocalSettings &target = s.LocalSettings("TTarget");
  EXPECT_EQ(&s.LocalSettings("TTarget"), &target);
  EXPECT_NE(&s.LocalSettings("TPlot"), &target);
  EXPECT_EQ(target.Name(), "TTarget");

  target.WriteString("General", "Grid", "1");
  target.WriteBool("General", "Rings", true);
  EXPECT_EQ(target.ReadInteger("1366x768", "Left", 0), 10);
  EXPECT_TRUE(target.SectionExists("General"));
  EXPECT_TRUE(target.ValueExists("General", "Grid"));
  EXPECT_FALSE(target.SectionExists("Global"));
  // Exact, case-sensitive prefix: neither "TTargetX-" nor "ttarget-" belongs to this store.
  EXPECT_EQ(target.ReadSections(), QStringList({"1366x768", "General"}));
  EXPECT_EQ(target.ReadSection("General"), QStringList({"Grid", "Rings"}));
  EXPECT_EQ(target.ReadSectionValues("General"), QStringList({"Grid=1", "Rings=1"}));
  target.DeleteKey("General", "Rings");
  target.EraseSection("1366x768");

  s.SetShownWelcome(true);
  // Also saves the Global change made through s and the colours.
  target.UpdateFile(); // saves the whole settings file
  const TIniFile ini(constants.SupportFiles().Settings);
  // Prefix sections not owned by the store are untouched, and the erased section is gone. The new
  // local section is appended, and Colours, absent from the file before, is written after it.
  EXPECT_EQ(ini.ReadSections(),
            QStringList({"Global", "TTargetX-Foo", "ttarget-lower", "TPlot-General", "TTarget-General", "Colours"}));
  EXPECT_EQ(ini.ReadSectionValues("TTarget-General"), QStringList({"Grid=1"}));
  EXPECT_EQ(ini.ReadString("Global", "ShownWelcome", QString()), "1");
  EXPECT_EQ(ini.ReadSection("Colours").size(), 126);
}

// The shipped template must give the same defaults as having no settings file at all.
TEST_F(SettingsTest, ShippedTemplateGivesTheDefaults) {
  ASSERT_TRUE(QFile::copy(TestSupport::BinDir() + "/Vantoro.ini", AppDir() + "/Vantoro.ini"));
  const TProgramConstants constants(Env());
  const TProgramSettings s(constants);
  EXPECT_FALSE(s.DatabaseConverted());
  EXPECT_FALSE(s.DatabasePopulated());
  EXPECT_FALSE(s.ShownWelcome());
  EXPECT_TRUE(s.ExitWithLastTarget());
  EXPECT_FALSE(s.ForceDefaultTags());
  EXPECT_EQ(s.MoAConvention(), mmTrueMinutes);
  EXPECT_TRUE(s.DefaultTags().isEmpty());
}

// Using the process-wide constants or settings before they are created throws EVantoroError, and
// the settings cannot be created before the constants.
TEST_F(SettingsTest, ProcessWideObjects) {
  EXPECT_FALSE(ProgramConstantsExist());
  EXPECT_THROW(ProgramConstants(), EVantoroError);
  EXPECT_THROW(CreateProgramSettings(), EVantoroError); // the constants come first

  CreateProgramConstants(Env());
  TProgramSettings &settings = CreateProgramSettings();
  EXPECT_EQ(&ProgramSettings(), &settings);
  // The process-wide settings are tied to the process-wide constants object itself.
  EXPECT_EQ(&settings.Constants(), &ProgramConstants());
  settings.SetShownWelcome(true);
  const QString file = ProgramConstants().SupportFiles().Settings;

  FreeProgramSettings(); // writes the settings once more
  EXPECT_FALSE(ProgramSettingsExist());
  EXPECT_THROW(ProgramSettings(), EVantoroError);
  EXPECT_EQ(TIniFile(file).ReadString("Global", "ShownWelcome", QString()), "1");
  FreeProgramConstants();
  EXPECT_FALSE(ProgramConstantsExist());
}
