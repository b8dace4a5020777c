/*
 * Tests the INI reader and writer with a hand-written sample file, table-driven cases, and
 * temporary files. The sample checks parsing and lookups, the tables check typed reads and the
 * integer parser, and the temporary files check decoding, editing with a rewrite, a missing file
 * and write failures. Each test builds its own TIniFile from a path. Edits stay in memory until
 * UpdateFile writes them, and a new TIniFile on the same path reads them back. A failed write
 * surfaces as EVantoroError carrying the path.
 */
#include "foundation/uIniFile.h"

#include "foundation/uErrors.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the bytes with no text conversion, so a test controls the exact encoding and line ends.
// ASSERT_TRUE inside a void helper only returns from the helper, not from the calling test.
void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Shared sample file; the test that edits it works on a copy so the shared file stays as it is.
QString MixedIni() { return TestSupport::TestDataPath(QStringLiteral("foundation/data/ini/mixed.ini")); }

} // namespace

TEST(IniFile, ParsesHandWrittenFile) {
  const TIniFile ini(MixedIni());
  // Sections in file order; the repeated [global] is merged into the first, the broken and
  // nameless headers and everything before the first section are dropped.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Global", "Colours"}));
  // The section is found whatever its letter case, yet the keys come back in file order with their
  // stored spelling. That includes the keys of the merged second header and the later lowercase
  // duplicate "name".
  EXPECT_EQ(ini.ReadSection(QStringLiteral("GLOBAL")),
            QStringList({"Name", "Count", "Hex", "Flag", "Off", "Word", "AllBits", "Extra", "name"}));
  // Values come back raw as name=value lines, with no colour or number conversion.
  EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("colours")), QStringList({"0=$000000C0", "1=$0000FF"}));

  // Lookups ignore letter case; blanks around names and values are not part of them; the first
  // of two equal keys wins.
  EXPECT_EQ(ini.ReadString(QStringLiteral("global"), QStringLiteral("NAME"), QString()), QStringLiteral("Vantoro"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("extra"), QString()),
            QStringLiteral("merged into the first Global"));
  // A missing key gives back the caller's default unchanged.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("stray"), QStringLiteral("def")),
            QStringLiteral("def"));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Global"), QStringLiteral("orphan")));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("COLOURS")));
  // A header that failed to parse leaves no section behind, not even under its own text.
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("broken header")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("Nowhere"), QStringLiteral("Name")));
}

TEST(IniFile, TypedReads) {
  const TIniFile ini(MixedIni());
  struct Case {
    const char *key;
    int def;
    int integer;
    bool boolean; // read with the default `def != 0`
  };
  // Each key is read twice, once as an integer and once as a bool with default def != 0. The two
  // "Word" rows show the default passing straight through: def 5 gives 5 and true, and def 0 gives
  // 0 and false.
  const Case cases[] = {
      {"Count", 0, 42, true},    {"Hex", 0, 31, true},     {"Flag", 0, 7, true},  // any non-zero integer is true
      {"Off", 1, 0, false},      {"Word", 5, 5, true},     {"Word", 0, 0, false}, // not a number: the default
      {"Missing", -3, -3, true}, {"AllBits", 0, 0, false},                        // too big for an int: the default
  };
  for (const Case &c : cases) {
    const QString key = QString::fromLatin1(c.key);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), key, c.def), c.integer) << c.key;
    EXPECT_EQ(ini.ReadBool(QStringLiteral("Global"), key, c.def != 0), c.boolean) << c.key;
  }
}

// The cases bound the accepted range at -2147483648 below and 0xFFFFFFFF above, one step past
// either end being rejected. The 64-bit output is what lets the unsigned hex maximum through.
TEST(IniFile, IntegerTexts) {
  struct Case {
    const char *text;
    bool ok;
    std::int64_t value;
  };
  const Case cases[] = {
      {"42", true, 42},
      {" -7 ", true, -7},
      {"+5", true, 5},
      {"$FF", true, 255},
      {"0x1f", true, 31},
      {"$FFFFFFFF", true, 0xFFFFFFFFLL},
      {"-2147483648", true, -2147483648LL},
      {"-2147483649", false, 0},
      {"4294967296", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"$", false, 0},
      {"1 2", false, 0},
      {"--1", false, 0},
      {"\xd9\xa3", false, 0}, // an Arabic-Indic digit is not one of ours
  };
  for (const Case &c : cases) {
    std::int64_t value = 0;
    // The value is only compared when parsing succeeds; what it holds after a failure is not
    // checked.
    EXPECT_EQ(TryIniStrToInt(QString::fromUtf8(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Every byte sequence must read back as the same text. The leading byte order mark and the CR
// before LF are stripped, Latin-1 bytes that are not valid UTF-8 are still decoded, and a last
// line with no line end is kept.
TEST(IniFile, DecodesUtf8Latin1AndLineEnds) {
  QTemporaryDir dir;
  struct Case {
    const char *name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"utf8", QByteArray("[S]\nk=Caf\xc3\xa9\n")},
      {"bom and crlf", QByteArray("\xEF\xBB\xBF[S]\r\nk=Caf\xc3\xa9\r\n")},
      {"latin-1", QByteArray("[S]\nk=Caf\xe9\n")},
      {"no final line end", QByteArray("[S]\nk=Caf\xc3\xa9")},
  };
  for (const Case &c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ini");
    WriteBytes(path, c.bytes);
    // Section and key are looked up in the other letter case from the one written.
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("s"), QStringLiteral("K"), QString()), QStringLiteral("Café"))
        << c.name;
  }
}

// Updating an existing key keeps its place and its stored spelling, and new sections go at the
// end. Deleting a missing key or section changes nothing, and a newline inside a value is written
// as a blank so the entry stays on one line.
TEST(IniFile, EditAndRoundTripKeepsOrderAndComments) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("edit.ini"));
  ASSERT_TRUE(QFile::copy(MixedIni(), path));

  TIniFile ini(path);
  ini.WriteString(QStringLiteral("GLOBAL"), QStringLiteral("count"), QStringLiteral("43")); // keeps "Count"
  ini.WriteInteger(QStringLiteral("New"), QStringLiteral("Number"), -12);
  ini.WriteBool(QStringLiteral("New"), QStringLiteral("Yes"), true);
  ini.WriteString(QStringLiteral("New"), QStringLiteral("Text"), QStringLiteral("two\nlines"));
  ini.DeleteKey(QStringLiteral("Global"), QStringLiteral("WORD"));
  ini.DeleteKey(QStringLiteral("Global"), QStringLiteral("NoSuchKey"));
  ini.DeleteKey(QStringLiteral("NoSuchSection"), QStringLiteral("Count"));
  ini.EraseSection(QStringLiteral("colours"));
  ini.EraseSection(QStringLiteral("NoSuchSection"));
  // Nothing reaches the disk before this call.
  ini.UpdateFile();

  const TIniFile back(path);
  // The reloaded file must give exactly the text held in memory, so the writer's output parses
  // back to itself.
  EXPECT_EQ(back.ToText(), ini.ToText());
  EXPECT_EQ(back.ReadSections(), QStringList({"Global", "New"}));
  EXPECT_EQ(back.ReadSectionValues(QStringLiteral("Global")).first(), QStringLiteral("Name=Vantoro"));
  // Only "Word" is gone; the remaining keys keep their order.
  EXPECT_EQ(back.ReadSection(QStringLiteral("Global")),
            QStringList({"Name", "Count", "Hex", "Flag", "Off", "AllBits", "Extra", "name"}));
  EXPECT_EQ(back.ReadInteger(QStringLiteral("Global"), QStringLiteral("Count"), 0), 43);
  EXPECT_EQ(back.ReadSectionValues(QStringLiteral("New")), QStringList({"Number=-12", "Yes=1", "Text=two lines"}));
  // The comment before the first section survives the rewrite, with no byte order mark.
  EXPECT_TRUE(back.ToText().startsWith("; Written by hand")) << back.ToText().left(40).toStdString();
}

// A path with no file behind it reads as empty, and only UpdateFile creates the file.
TEST(IniFile, MissingFileIsEmptyAndCreatedOnUpdate) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("new.ini"));
  TIniFile ini(path);
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
  ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
  ini.UpdateFile();
  EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("a"), QStringLiteral("B"), QString()), QStringLiteral("c"));
}

// Two paths that cannot be written: a file under folders that do not exist, and a path that is
// itself a folder. Both must raise EVantoroError whose message contains the path.
TEST(IniFile, WriteFailureNamesTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  const QString paths[] = {dir.filePath(QStringLiteral("missing/folder/x.ini")),
                           dir.filePath(QStringLiteral("folder"))};
  for (const QString &path : paths) {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const EVantoroError &e) {
      EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
  }
  // The failed write must leave the existing folder a folder, not replace it with a file.
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}
