/*
 * Tests the XML reader that turns an exported document into ranges, forms, shooters and records.
 * It drives the reader either through an in-memory stream or through files on disk, and checks
 * both what it kept and the numbered messages it sent. The TRead fixture and the Document, Range
 * and Record builders assemble small documents from fragments, so most tests swap one element or
 * attribute and inspect the result. Messages carry a status text, a total count, one tick per
 * child item and, on a fault, a failure text; some faults throw EVantoroError instead. The last
 * test checks the free conversions for reals, integers, booleans, colours and GUIDs.
 */
#include "interchange/uXMLImport.h"

#include "InterchangeFixtures.h"
#include "foundation/uErrors.h"
#include "interchange/uExportFormat.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace InterchangeTest;
using namespace XMLImportValues;

namespace {

// Asks for the three optional sections; records are read as well unless soNoRecords is added, as
// the section test shows.
const TSerializeOptions AllSections{soForms, soRanges, soShooters};

// One callback message: its number and the value the reader sent with it.
struct TMessage {
  int Number;
  QVariant Value;
};

// Reads a document from memory through the stream action, collecting the messages.
struct TRead {
  // Kept across runs, so a test can call Run twice on the same reader and check that state such as
  // the version is reset.
  TXMLImport Reader;
  std::vector<TMessage> Messages;
  bool Result = false;

  explicit TRead(TSerializeOptions options = AllSections) { Reader.SetImportOptions(options); }

  // Clears the earlier messages and wraps the bytes in a read-only QBuffer that lives only for
  // this call. It then runs the stream action with an empty file name. If Execute throws, Result
  // is not assigned and keeps its earlier value.
  bool Run(const QByteArray &document) {
    Messages.clear();
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    Result = Reader.Execute(
        saStream, QString(),
        [this](int n, const QVariant &v) {
          Messages.push_back({n, v});
        },
        &buffer);
    return Result;
  }
  // Only the texts of failure messages, in the order they were sent.
  QStringList Failures() const {
    QStringList texts;
    for (const TMessage &m : Messages)
      if (m.Number == TXMLImport::MsgFailure)
        texts.append(m.Value.toString());
    return texts;
  }
  // Counts tick messages; tests compare this with the total that arrives as the second message.
  int Ticks() const {
    return int(std::count_if(Messages.begin(), Messages.end(),
                             [](const TMessage &m) { return m.Number == TXMLImport::MsgTick; }));
  }
};

// The version text is pasted into the attribute unchecked, so tests can pass non-numeric or
// fractional text; Document("") gives an empty root of version 2.
QByteArray Document(const char *body, const char *version = "2") {
  return QByteArray("<?xml version=\"1.0\"?><vantoro version=\"") + version + "\">" + body + "</vantoro>";
}

// The last uid digit is the first letter's code modulo ten, so "A" (65) ends in 5, "B" in 6 and
// "C" in 7; reusing a name reuses its uid. Distance, measurement and dimensions are always written
// because a range without dimensions is refused.
QByteArray Range(const char *name, const char *inner, const char *attributes = "") {
  return QByteArray("<range name=\"") + name + "\" uid=\"{33333333-2222-3333-4444-55555555555" +
         QByteArray::number(int(name[0]) % 10) + "}\"" + attributes +
         "><distance>100</distance><measurement>Metres</measurement><dimensions width=\"10\" height=\"20\"/>" + inner +
         "</range>";
}

// The date, modifiedDate and <comment/> texts each occur once here because tests swap them with
// QByteArray::replace. Shots and attributes are pasted in whole, so passing an empty string leaves
// that list out of the record.
QByteArray Record(const char *shots, const char *attributes,
                  const char *uid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}") {
  return QByteArray("<record uid=\"") + uid +
         "\" modifiedDate=\"2024-05-18 09:00:00\"><shooter uid=\"S\"/><form uid=\"F\"/><range uid=\"R\"/>"
         "<date>2024-05-17 14:30:05</date><elevation>1</elevation><windage>2</windage><foresight>3</foresight>"
         "<comment/>" +
         shots + attributes + "</record>";
}

TEST(XMLImport, AnEmptyDocumentOfVersionTwoReadsSuccessfully) {
  TRead read;
  ASSERT_TRUE(read.Run(Document("")));
  // Exactly three messages: the status text, the total count (1 when no section has children) and
  // the closing status, with no ticks in between.
  ASSERT_EQ(read.Messages.size(), 3u);
  EXPECT_EQ(read.Messages[0].Number, 2);
  EXPECT_EQ(read.Messages[0].Value, QStringLiteral("Reading input file"));
  EXPECT_EQ(read.Messages[1].Number, 3);
  EXPECT_EQ(read.Messages[1].Value, 1);
  EXPECT_EQ(read.Messages[2].Value, QStringLiteral("Done"));
  EXPECT_EQ(read.Reader.Version(), 2);
  EXPECT_TRUE(read.Reader.VersionOK());
  // Sums all four lists, so any section wrongly filled by an empty document fails this check.
  EXPECT_EQ(read.Reader.Ranges().Count() + read.Reader.Forms().Count() + read.Reader.Shooters().Count() +
                read.Reader.Details().Count(),
            0);
}

TEST(XMLImport, VersionsBelowTwoAreRefused) {
  struct TCase {
    QByteArray Document;
    int Version;
    bool Ok;
  };
  // A version attribute that is missing, not a number or fractional reads as 0; only "3" passes,
  // so versions above two are taken.
  const TCase cases[] = {
      {Document("<forms/>", "1"), 1, false},     {Document("<forms/>", "0"), 0, false},
      {"<vantoro><forms/></vantoro>", 0, false}, {Document("<forms/>", "abc"), 0, false},
      {Document("<forms/>", "2.5"), 0, false},   {Document("<forms/>", "3"), 3, true},
  };
  for (const TCase &c : cases) {
    TRead read;
    EXPECT_EQ(read.Run(c.Document), c.Ok) << c.Document.toStdString();
    EXPECT_EQ(read.Reader.Version(), c.Version);
    if (c.Ok) {
      EXPECT_EQ(read.Failures(), QStringList());
      continue;
    }
    // A refused version gives exactly one failure message, starting with this fixed prefix.
    ASSERT_EQ(read.Failures().size(), 1);
    EXPECT_TRUE(read.Failures()[0].startsWith(
        QStringLiteral("Import failure: the provided input is not a valid version for import: the input ")))
        << read.Failures()[0].toStdString();
  }
}

TEST(XMLImport, AFailedRunDoesNotKeepTheVersionOfAnEarlierOne) {
  TRead read;
  ASSERT_TRUE(read.Run(Document("")));
  EXPECT_TRUE(read.Reader.VersionOK());
  // A different root element fails, and VersionOK must drop back to false rather than keep the
  // success of the first run.
  EXPECT_FALSE(read.Run("<notvantoro version=\"2\"/>"));
  EXPECT_FALSE(read.Reader.VersionOK());
}

TEST(XMLImport, NoInputGivesItsMessage) {
  TXMLImport reader;
  std::vector<TMessage> messages;
  // With no device, the stream action returns false and sends two messages; the second has number
  // 1 and the text checked below.
  EXPECT_FALSE(reader.Execute(
      saStream, QString(),
      [&](int n, const QVariant &v) {
        messages.push_back({n, v});
      },
      nullptr));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Number, 1);
  EXPECT_EQ(messages[1].Value, QStringLiteral("No input provided"));
  // An empty callback is never invoked; the run still just returns false.
  EXPECT_FALSE(reader.Execute(saStream, QString(), TTaskMessage(), nullptr));
  // The file action on a path that cannot be opened throws instead of returning false.
  EXPECT_THROW(reader.Execute(saFile, QStringLiteral("/no/such/file.xml")), EVantoroError);
}

// Every file of the broken-input folder gives its failure message or its error, and never crashes.
TEST(XMLImport, BrokenInputsGiveTheirStatedErrors) {
  // Prefix of a wrong-root failure; note that it differs in wording from the version failure
  // checked earlier.
  const QString rootFailure = QStringLiteral("Import failure: the provided input is not valid version");
  // Malformed files are named, with the parser's description and where it stopped.
  const QString folderPath = TestSupport::TestDataPath(QStringLiteral("interchange/data/broken"));
  // Builds the whole malformed-document text for one file. With an empty description only the part
  // up to the colon is fixed, because the check below uses startsWith.
  const auto malformed = [&](const char *file, const char *what) {
    return QStringLiteral("Import failure: %1/%2 is not a well-formed XML document: %3")
        .arg(folderPath, QLatin1StringView(file), QLatin1StringView(what));
  };
  // Each file in the broken folder needs an entry here, mapping the file to the text its failure
  // or error must hold.
  const std::map<QString, QString> expected{
      {"not-well-formed.xml", malformed("not-well-formed.xml", "")},
      {"empty.xml", malformed("empty.xml", "No document element found at line 1, column 1")},
      {"other-root.xml", rootFailure + QStringLiteral(": %1/other-root.xml is not a Vantoro document (its root "
                                                      "element is \"cylindra\")")
                                           .arg(folderPath)},
      {"text-only.xml", malformed("text-only.xml", "")},
      {"form-missing-uid.xml", "\"uid\" is missing in forms/form[1]"},
      {"form-malformed-uid.xml", "uid \"22222222-2222-3333-4444-555555555555\" of forms/form[1] is not a GUID"},
      {"form-missing-shots.xml", "\"shots\" is missing in forms/form[1]"},
      {"range-missing-dimensions.xml", "\"dimensions\" is missing in ranges/range[1]"},
      {"range-missing-width.xml", "\"width\" is missing in ranges/range[1]/dimensions"},
      {"ring-missing-radius.xml", "\"radius\" is missing in ranges/range[1]/rings/ring[1]"},
      {"ring-missing-color.xml", "\"color\" is missing in ranges/range[1]/rings/ring[1]"},
      {"shooter-missing-name.xml", "\"name\" is missing in shooters/shooter[1]"},
      {"record-missing-uid.xml", "\"uid\" is missing in records/record[1]"},
      {"record-malformed-uid.xml", "is not a GUID"},
      {"record-missing-modifieddate.xml", "\"modifiedDate\" is missing in records/record[1]"},
      {"record-bad-date.xml", "\"yesterday\" in records/record[1]/date is not a date and time"},
      {"record-missing-date.xml", "\"date\" is missing in records/record[1]"},
      {"record-missing-shooter.xml", "\"shooter\" is missing in records/record[1]"},
      {"record-missing-comment.xml", "\"comment\" is missing in records/record[1]"},
      {"shot-missing-sighter.xml", "\"sighter\" is missing in records/record[1]/shots/shot[2]"},
      {"shot-missing-fallxmm.xml", "\"fallXmm\" is missing in records/record[1]/shots/shot[1]"},
      {"attribute-missing-name.xml", "\"name\" is missing in records/record[1]/attributes/attribute[1]"},
      // Places count on over later sections and lists of the same kind.
      {"later-section-shot-missing-sighter.xml", "\"sighter\" is missing in records/record[2]/shots/shot[3]"},
  };
  const QDir folder(TestSupport::TestDataPath(QStringLiteral("interchange/data/broken")));
  const QStringList files = folder.entryList(QDir::Files, QDir::Name);
  // Keeps the folder and the table one to one: adding a data file without an entry fails here.
  ASSERT_EQ(files.size(), qsizetype(expected.size()));
  for (const QString &file : files) {
    ASSERT_TRUE(expected.count(file)) << file.toStdString();
    const QString &want = expected.at(file);
    TXMLImport reader;
    reader.SetImportOptions(AllSections);
    std::vector<TMessage> messages;
    // A fault may surface either way: a false result whose last message has number 1 and starts
    // with the expected text, or an EVantoroError whose message holds that text after the file
    // prefix.
    try {
      const bool ok = reader.Execute(saFile, folder.filePath(file), [&](int n, const QVariant &v) {
        messages.push_back({n, v});
      });
      EXPECT_FALSE(ok) << file.toStdString();
      ASSERT_GE(messages.size(), 2u) << file.toStdString();
      EXPECT_EQ(messages.back().Number, 1) << file.toStdString();
      EXPECT_TRUE(messages.back().Value.toString().startsWith(want))
          << file.toStdString() << ": " << messages.back().Value.toString().toStdString();
    } catch (const EVantoroError &e) {
      // The file, then the item's place and what is wrong with it.
      EXPECT_TRUE(
          e.Message().startsWith(QStringLiteral("Import failure: %1 cannot be read: ").arg(folder.filePath(file))))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(want)) << file.toStdString() << ": " << e.Message().toStdString();
    }
  }
}

TEST(XMLImport, MalformedInputIsReportedWithThePositionAndOtherFilesThanDocumentsAreRefused) {
  TRead read;
  // The <forms> element is never closed, so the parser stops at </vantoro> on the fourth line; the
  // column is matched loosely.
  EXPECT_FALSE(read.Run("<?xml version=\"1.0\"?>\n<vantoro version=\"2\">\n  <forms>\n</vantoro>\n"));
  ASSERT_EQ(read.Failures().size(), 1);
  EXPECT_TRUE(read.Failures()[0].startsWith("Import failure: the input is not a well-formed XML document: "))
      << read.Failures()[0].toStdString();
  EXPECT_TRUE(read.Failures()[0].contains(QRegularExpression(" at line 4, column \\d+$")))
      << read.Failures()[0].toStdString();

  // A folder, a device or a pipe would be read without end or block: refused, naming the file.
  // The device (an endless source of zero bytes) and the pipe are made in the test's own folder.
  QTemporaryDir dir;
  // The temporary folder itself is always tried; the device and the pipe join the list only when
  // they can be created.
  QStringList paths{dir.path()};
  const QString zero = dir.filePath(QStringLiteral("zero"));
  // Creating a character device usually needs privileges; when mknod fails, that case is skipped
  // rather than failing the test.
  if (::mknod(QFile::encodeName(zero).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0)
    paths << zero;
  const QString pipe = dir.filePath(QStringLiteral("pipe"));
  if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0)
    paths << pipe;
  for (const QString &path : paths) {
    TXMLImport reader;
    try {
      // Runs with an empty callback; reaching the next line means the path was accepted, which
      // counts as a failure.
      reader.Execute(saFile, path, {});
      ADD_FAILURE() << path.toStdString() << " was read";
    } catch (const EVantoroError &e) {
      EXPECT_TRUE(e.Message().contains(path + ": it is not a regular file")) << e.Message().toStdString();
    }
  }

  // A file beyond any export (sparse: it takes no room) is refused before a byte is read.
  const QString huge = dir.filePath(QStringLiteral("huge.xml"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<vantoro version=\"2\">");
    // Resizing leaves a hole after the short header, so the file reports one byte over the limit
    // while taking almost no disk.
    ASSERT_TRUE(file.resize(TXMLImport::MaximumDocumentSize + 1));
  }
  TXMLImport reader;
  try {
    reader.Execute(saFile, huge, {});
    ADD_FAILURE() << "the huge file was read";
  } catch (const EVantoroError &e) {
    EXPECT_TRUE(e.Message().contains(huge + ": it is too large")) << e.Message().toStdString();
  }
}

TEST(XMLImport, TextIsAllTheTextOfAnElementWithoutForbiddenControlCharacters) {
  struct Case {
    const char *comment;
    const char *expected;
  };
  // Each fragment replaces <comment/> in one record and must come back as the listed text.
  // Comments and processing instructions add nothing, and CDATA is kept literally, even where it
  // looks like a reference.
  const Case cases[] = {
      {"<comment><!-- x -->New <?pi x?>barrel</comment>", "New barrel"},
      {"<comment>a<![CDATA[<b>&#0;]]>c<!--z--></comment>", "a<b>&#0;c"},
      // Control characters other than TAB, LF and CR: dropped, the rest of the text stays.
      {"<comment>be&#0;fore&#27;[31m&#x1B;&#9;tab&#10;</comment>", "before[31m\ttab\n"},
      // References between, after and inside sections; a reference that is not one stays text.
      {"<comment>&#1;a<!--&#1;-->b&#x1;<?pi &#1;?>c<![CDATA[&#1;]]>&#1;d&amp;#1;&#</comment>", "abc&#1;d&#1;&#"},
  };
  for (const Case &c : cases) {
    TRead read;
    QByteArray record = Record("<shots/>", "<attributes/>");
    // Relies on Record holding exactly one <comment/> to replace.
    record.replace("<comment/>", c.comment);
    ASSERT_TRUE(read.Run(Document(("<records>" + record + "</records>").constData()))) << c.comment;
    ASSERT_EQ(read.Reader.Details().Count(), 1) << c.comment;
    EXPECT_EQ(read.Reader.Details().Data(0)->Comment(), QString::fromUtf8(c.expected)) << c.comment;
  }
  TRead read;
  // Forbidden control characters are dropped in attribute values too: "A&#27;nn&#1;" reads as
  // "Ann".
  ASSERT_TRUE(read.Run(Document("<shooters><shooter name=\"A&#27;nn&#1;\" "
                                "uid=\"{22222222-2222-3333-4444-555555555555}\"/></shooters>")));
  EXPECT_EQ(read.Reader.Shooters().Data(0)->Name(), "Ann");
}

TEST(XMLImport, DatesOutOfRangeAreWrittenAsTheNearestOneTheReaderTakes) {
  struct Case {
    TDateTime date;
    std::int64_t stamp;
    const char *expected;
  };
  // Far beyond any date in both directions, so ExportDateTime has to clamp to the bounding texts.
  const double huge = 1e300;
  // Each case pairs a date with a stamp; the table expects NaN to print as 1899-12-30 and the
  // largest stamp to clamp to the last second of 9999.
  const Case cases[] = {
      {huge, 253402300800000, "9999-12-31 23:59:59"},
      {-huge, -62135596800000, "0001-01-01 00:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<std::int64_t>::min(), "1899-12-30 00:00:00"},
      {EncodeDateTime(9999, 12, 31, 23, 59, 59), std::numeric_limits<std::int64_t>::max(), "9999-12-31 23:59:59"},
  };
  for (const Case &c : cases) {
    const QString date = ExportDateTime(c.date);
    const QString stamp = ExportStamp(c.stamp);
    EXPECT_EQ(date, c.expected);
    QByteArray record = Record("<shots/>", "<attributes/>");
    // Both exported texts are swapped into the record, read back and exported again. They must
    // come back unchanged, so every limit the writer clamps to is a value the reader accepts.
    record.replace("2024-05-17 14:30:05", date.toUtf8()).replace("2024-05-18 09:00:00", stamp.toUtf8());
    TRead read;
    ASSERT_TRUE(read.Run(Document(("<records>" + record + "</records>").constData()))) << date.toStdString();
    EXPECT_EQ(ExportDateTime(read.Reader.Details().Data(0)->Date()), date);
    EXPECT_EQ(ExportStamp(read.Reader.Details().Data(0)->UpdateStamp()), stamp);
  }
}

TEST(XMLImport, WhatWasReadBeforeAnErrorStays) {
  TRead read;
  const QByteArray document =
      Document(("<forms><form name=\"A\" uid=\"{22222222-2222-3333-4444-555555555555}\"><sighters>1</sighters>"
                "<shots>2</shots></form><form name=\"B\" uid=\"nonsense\"/></forms>"));
  // The second form's uid is not a GUID, so the run throws partway through the forms list.
  EXPECT_THROW(read.Run(document), EVantoroError);
  // Both forms are already in the list, the failing one included. The first keeps the values read
  // before the fault.
  ASSERT_EQ(read.Reader.Forms().Count(), 2);
  EXPECT_EQ(read.Reader.Forms().Data(0)->Name(), QStringLiteral("A"));
  EXPECT_EQ(read.Reader.Forms().Data(0)->Shots(), 2);
}

TEST(XMLImport, ShotsTakeTheirKindFromSighterAndAreNumberedByTheList) {
  TRead read;
  // The number attribute plays no part: "Q", "9" and a missing number are all ignored. Shots are
  // numbered by list order instead, 1, 2 for scored shots and A, B for sighters.
  const QByteArray shots =
      "<shots>"
      "<shot number=\"Q\" sighter=\"TRUE\" miss=\"0\" fallXmm=\"1\" fallYmm=\"2\" sightX=\"0.5\" sightY=\"-1\" "
      "call=\"hi\"/>"
      "<shot number=\"9\" sighter=\"False\" miss=\"1\" fallXmm=\"x\" fallYmm=\"-4\" sightX=\"?\" sightY=\"2\" "
      "call=\"\"/>"
      "<shot sighter=\"yes\" miss=\"maybe\" fallXmm=\"5\" fallYmm=\"6\" sightX=\"0\" sightY=\"0\" call=\"\"/>"
      "<shot sighter=\"2\" miss=\"TRUE\" fallXmm=\"7\" fallYmm=\"8\" sightX=\"0\" sightY=\"0\" call=\"\"/>"
      "</shots>";
  ASSERT_TRUE(read.Run(Document(("<records>" + Record(shots, "<attributes/>") + "</records>").constData())));
  ASSERT_EQ(read.Reader.Details().Count(), 1);
  const TRawShots &raw = read.Reader.Details().Data(0)->Shots();
  ASSERT_EQ(raw.Count(), 4);
  EXPECT_TRUE(raw[0]->Number().IsSighter());
  EXPECT_EQ(raw[0]->Number().Display(), QStringLiteral("A"));
  EXPECT_EQ(raw[0]->Position(), (TPoint{1, 2}));
  EXPECT_EQ(raw[0]->Sights(), (TRealPoint{0.5, -1}));
  EXPECT_EQ(raw[0]->CallString(), QStringLiteral("hi"));
  EXPECT_FALSE(raw[0]->IsMiss());
  EXPECT_FALSE(raw[1]->Number().IsSighter());
  // The first scored shot, so it is numbered 1. fallXmm "x" and sightX "?" do not convert and take
  // 0.
  EXPECT_EQ(raw[1]->Number().Display(), QStringLiteral("1"));
  EXPECT_TRUE(raw[1]->IsMiss());
  EXPECT_EQ(raw[1]->Position(), (TPoint{0, -4}));
  EXPECT_EQ(raw[1]->Sights(), (TRealPoint{0, 2}));
  // "yes" is not a boolean: the defaults (a scored shot, not a miss).
  EXPECT_FALSE(raw[2]->Number().IsSighter());
  EXPECT_EQ(raw[2]->Number().Display(), QStringLiteral("2"));
  EXPECT_FALSE(raw[2]->IsMiss());
  // sighter="2" is a non-zero number and so true, making this the second sighter, B. miss="TRUE"
  // shows that case is ignored.
  EXPECT_TRUE(raw[3]->Number().IsSighter());
  EXPECT_EQ(raw[3]->Number().Display(), QStringLiteral("B"));
  EXPECT_TRUE(raw[3]->IsMiss());
}

TEST(XMLImport, OutOfRangeNumbersReadAsTheNearestLimit) {
  // A shot far beyond the integer range is far off the target (a miss), never the centre; a form's
  // counts are held to the program's maxima, so a crafted form cannot make any loop run for ever.
  TRead read;
  // The first two shots overflow in both directions: as a long integer, as a real and one past the
  // 32-bit range. Every such coordinate clamps to the nearest int32 limit.
  const QByteArray shots =
      "<shots>"
      "<shot sighter=\"0\" miss=\"0\" fallXmm=\"9223372036854775808\" fallYmm=\"-99999999999999999999999\" "
      "sightX=\"0\" sightY=\"0\" call=\"\"/>"
      "<shot sighter=\"0\" miss=\"0\" fallXmm=\"1.5e300\" fallYmm=\"-2147483649\" sightX=\"0\" sightY=\"0\" "
      "call=\"\"/>"
      "<shot sighter=\"0\" miss=\"0\" fallXmm=\"12\" fallYmm=\"nonsense\" sightX=\"0\" sightY=\"0\" call=\"\"/>"
      "</shots>";
  // Form A asks for far too many sighters and shots. Form B asks for negative sighters and one
  // shot over the maximum.
  const QByteArray forms = "<forms>"
                           "<form name=\"A\" uid=\"{22222222-2222-3333-4444-555555555551}\"><sighters>2000000000"
                           "</sighters><shots>99999999999</shots></form>"
                           "<form name=\"B\" uid=\"{22222222-2222-3333-4444-555555555552}\"><sighters>-5</sighters>"
                           "<shots>101</shots></form>"
                           "</forms>";
  ASSERT_TRUE(read.Run(Document((forms + "<records>" + Record(shots, "<attributes/>") + "</records>").constData())));
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t greatest = std::numeric_limits<std::int32_t>::max();
  const TRawShots &raw = read.Reader.Details().Data(0)->Shots();
  ASSERT_EQ(raw.Count(), 3);
  EXPECT_EQ(raw[0]->Position(), (TPoint{greatest, least}));
  EXPECT_EQ(raw[1]->Position(), (TPoint{greatest, least}));
  EXPECT_EQ(raw[2]->Position(), (TPoint{12, 0})); // not a number: the default
  ASSERT_EQ(read.Reader.Forms().Count(), 2);
  // Counts are held to 0 to 26 sighters and at most 100 shots, so even a shots text beyond 32 bits
  // ends at 100.
  EXPECT_EQ(read.Reader.Forms().Data(0)->Sighters(), 26);
  EXPECT_EQ(read.Reader.Forms().Data(0)->Shots(), 100);
  EXPECT_EQ(read.Reader.Forms().Data(1)->Sighters(), 0);
  EXPECT_EQ(read.Reader.Forms().Data(1)->Shots(), 100);
}

TEST(XMLImport, RecordValuesKeysAndAttributes) {
  TRead read;
  // Names and values may contain '='; an empty element gives an empty value.
  const QByteArray attributes = "<attributes><attribute name=\"Rifle\">Swing</attribute>"
                                "<attribute name=\"a=b\">c=d</attribute><attribute name=\"Empty\"/></attributes>";
  ASSERT_TRUE(read.Run(Document(("<records>" + Record("<shots/>", attributes) + "</records>").constData())));
  const TShootDetails &card = *read.Reader.Details().Data(0);
  EXPECT_EQ(card.PrimaryKey(), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  // The uid attributes of shooter, form and range are taken as the key names exactly as written,
  // with no GUID check.
  EXPECT_EQ(card.Keys().ShooterName(), QStringLiteral("S"));
  EXPECT_EQ(card.Keys().FormName(), QStringLiteral("F"));
  EXPECT_EQ(card.Keys().RangeName(), QStringLiteral("R"));
  EXPECT_EQ(DateTimeToSqlStr(card.Date()), QStringLiteral("2024-05-17 14:30:05"));
  // modifiedDate is kept as Unix seconds, while date stays a TDateTime.
  EXPECT_EQ(card.UpdateStamp(), DateTimeToUnixSeconds(EncodeDateTime(2024, 5, 18, 9, 0, 0)));
  EXPECT_EQ(card.Elevation(), 1);
  EXPECT_EQ(card.Windage(), 2);
  EXPECT_EQ(card.Foresight(), 3);
  EXPECT_EQ(card.Comment(), QString());
  // The joined strings put name, '=' and value together, so "a=b" and "c=d" become "a=b=c=d" and
  // cannot be split back; the pairs below keep them apart.
  EXPECT_EQ(read.Reader.AttributesForRecord(0), (QStringList{"Rifle=Swing", "a=b=c=d", "Empty="}));
  const auto &pairs = read.Reader.AttributePairsForRecord(0);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1].first, QStringLiteral("a=b"));
  EXPECT_EQ(pairs[1].second, QStringLiteral("c=d"));
}

TEST(XMLImport, CopiesAreReadWithTheEmptyGuid) {
  TRead read;
  ASSERT_TRUE(read.Run(
      Document(("<records>" + Record("<shots/>", "<attributes/>", "{00000000-0000-0000-0000-000000000000}") +
                "</records><shooters><shooter name=\"A\" uid=\"{00000000-0000-0000-0000-000000000000}\"/></shooters>")
                   .constData())));
  EXPECT_TRUE(read.Reader.Details().Data(0)->Guid().isNull());
  EXPECT_TRUE(read.Reader.Shooters().Data(0)->Guid().isNull());
}

// Nothing ends the reading early: a missing list reads as empty, a list or section given twice is
// read whole, and everything after them is read.
TEST(XMLImport, MissingOrRepeatedListsAndSectionsAreReadWhole) {
  const QByteArray ring =
      "<ring radius=\"5\"><color ring=\"0\" border=\"0\"/><score major=\"1\" minor=\"0\">1</score></ring>";
  const QByteArray shot =
      "<shot sighter=\"false\" miss=\"false\" fallXmm=\"1\" fallYmm=\"2\" sightX=\"0\" sightY=\"0\" "
      "call=\"\"/>";
  const QByteArray attribute = "<attribute name=\"Rifle\">Swing</attribute>";
  const QByteArray oneRing = "<rings>" + ring + "</rings>";
  const QByteArray oneShot = "<shots>" + shot + "</shots>";
  const QByteArray oneAttribute = "<attributes>" + attribute + "</attributes>";
  const QByteArray goodRange = Range("A", oneRing);
  const QByteArray goodRecord = Record(oneShot, oneAttribute);
  struct TCase {
    const char *Name;
    QByteArray Body;
    int Ranges, Rings, Records, Shots, Attributes;
  };
  // Expected totals per case. For "record with two lists of each", the first record reads both
  // shots lists and both attributes lists, two items each, and goodRecord adds one, giving 3 and
  // 3.
  const TCase cases[] = {
      {"range without rings", "<ranges>" + goodRange + Range("B", "") + goodRange + goodRange + "</ranges>", 4, 3, 0, 0,
       0},
      {"range with two rings lists", "<ranges>" + Range("B", oneRing + oneRing) + goodRange + "</ranges>", 2, 3, 0, 0,
       0},
      {"record without shots",
       "<records>" + goodRecord + Record("", oneAttribute) + goodRecord + goodRecord + "</records>", 0, 0, 4, 3, 4},
      {"record without attributes",
       "<records>" + goodRecord + Record(oneShot, "") + goodRecord + goodRecord + "</records>", 0, 0, 4, 4, 3},
      {"record without either", "<records>" + Record("", "") + goodRecord + "</records>", 0, 0, 2, 1, 1},
      {"record with two lists of each",
       "<records>" + Record(oneShot + oneShot, oneAttribute + oneAttribute) + goodRecord + "</records>", 0, 0, 2, 3, 3},
      {"sections given twice",
       "<ranges>" + goodRange + "</ranges><records>" + goodRecord + "</records><ranges>" + goodRange +
           "</ranges><records>" + goodRecord + goodRecord + "</records>",
       2, 2, 3, 3, 3},
  };
  for (const TCase &c : cases) {
    TRead read;
    ASSERT_TRUE(read.Run(Document(c.Body.constData()))) << c.Name;
    const TXMLImport &reader = read.Reader;
    int rings = 0, shots = 0, attributes = 0;
    for (int i = 0; i < reader.Ranges().Count(); ++i)
      rings += reader.Ranges().Data(i)->Rings().Count();
    for (int i = 0; i < reader.Details().Count(); ++i) {
      shots += reader.Details().Data(i)->Shots().Count();
      attributes += int(reader.AttributePairsForRecord(i).size());
      // Every record's elevation must still be 1, which shows that the fields after a missing or
      // doubled list were still read.
      EXPECT_EQ(reader.Details().Data(i)->Elevation(), 1) << c.Name << " " << i;
    }
    EXPECT_EQ(reader.Ranges().Count(), c.Ranges) << c.Name;
    EXPECT_EQ(rings, c.Rings) << c.Name;
    EXPECT_EQ(reader.Details().Count(), c.Records) << c.Name;
    EXPECT_EQ(shots, c.Shots) << c.Name;
    EXPECT_EQ(attributes, c.Attributes) << c.Name;
    // Every item was looked at: the progress covers the whole document.
    EXPECT_EQ(read.Ticks(), read.Messages[1].Value.toInt() - 1) << c.Name;
  }
}

TEST(XMLImport, RangeValuesAndTheirDefaults) {
  TRead read;
  const QByteArray ranges =
      "<ranges>" +
      Range("A",
            "<group>Club</group><basescore major=\"2.5\" minor=\"x\">D</basescore><rings>"
            "<ring radius=\"12.5\"><color ring=\"0000FF00\" border=\"00ABCDEF\"/><score major=\"5\" "
            "minor=\"1\">V</score></ring>"
            "<ring radius=\"wide\"><color ring=\"white\" border=\"-1\"/><score major=\"?\" minor=\"1\">5</score></ring>"
            "</rings>",
            " hidden=\"TRUE\"") +
      Range("B", "<rings/>", " hidden=\"perhaps\"") + Range("C", "<rings/>") + "</ranges>";
  ASSERT_TRUE(read.Run(Document(ranges.constData())));
  ASSERT_EQ(read.Reader.Ranges().Count(), 3);
  const TRange &a = *read.Reader.Ranges().Data(0);
  EXPECT_TRUE(a.IsHidden());
  EXPECT_EQ(a.Distance(), 100);
  EXPECT_EQ(a.Measurement(), QStringLiteral("Metres"));
  EXPECT_EQ(a.Width(), 10);
  EXPECT_EQ(a.Height(), 20);
  EXPECT_EQ(a.Group(), QStringLiteral("Club"));
  // major "2.5" is read as a real; minor "x" falls back to 0 while the display text "D" is kept.
  EXPECT_EQ(a.DefaultScore().MajorVal(), 2.5);
  EXPECT_EQ(a.DefaultScore().MinorVal(), 0);
  EXPECT_EQ(a.DefaultScore().Display(), QStringLiteral("D"));
  ASSERT_EQ(a.Rings().Count(), 2);
  EXPECT_EQ(a.Rings()[0]->Radius(), 12.5);
  // Colours are hexadecimal text, so "0000FF00" gives 0xFF00.
  EXPECT_EQ(a.Rings()[0]->RingColour(), 0xFF00u);
  EXPECT_EQ(a.Rings()[0]->BorderColour(), 0xABCDEFu);
  EXPECT_EQ(a.Rings()[0]->Score().Display(), QStringLiteral("V"));
  // Values that do not convert take the defaults: radius 100, white fill, black border, score 0.
  EXPECT_EQ(a.Rings()[1]->Radius(), 100);
  EXPECT_EQ(a.Rings()[1]->RingColour(), 0xFFFFFFu);
  EXPECT_EQ(a.Rings()[1]->BorderColour(), 0u);
  EXPECT_EQ(a.Rings()[1]->Score().MajorVal(), 0);
  EXPECT_EQ(a.Rings()[1]->Score().MinorVal(), 1);
  // No basescore, no group, a hidden flag that is not a boolean: a new range's values.
  const TRange fresh;
  for (int i : {1, 2}) {
    const TRange &range = *read.Reader.Ranges().Data(i);
    EXPECT_FALSE(range.IsHidden());
    EXPECT_EQ(range.Group(), fresh.Group());
    EXPECT_EQ(range.DefaultScore().Display(), fresh.DefaultScore().Display());
    EXPECT_EQ(range.DefaultScore().CompareWith(fresh.DefaultScore()), 0);
  }
}

TEST(XMLImport, OnlyTheSectionsAskedForAreReadAndEveryChildTicks) {
  // The shooters section has three children: a shooter, a text node and an unknown element. Forms
  // and records have one each, so the total is 1 + 3 + 1 + 1 whatever is asked for.
  const QByteArray document = Document(
      ("<shooters><shooter name=\"A\" uid=\"{11111111-2222-3333-4444-555555555555}\"/>text<other/></shooters>"
       "<forms><form name=\"F\" uid=\"{22222222-2222-3333-4444-555555555555}\"><sighters>x</sighters><shots>10</shots>"
       "</form></forms><records>" +
       Record("<shots/>", "<attributes/>") + "</records>")
          .constData());
  struct TCase {
    TSerializeOptions Options;
    int Shooters, Forms, Records, Ticks;
  };
  // Ticks come only from sections that are read. With no options only records are read, giving one
  // tick; soShooters adds the three shooters children, giving four. soNoRecords drops the record,
  // so forms alone give one, and shooters with forms give four.
  const TCase cases[] = {
      {{}, 0, 0, 1, 1},
      {{soShooters}, 1, 0, 1, 4},
      {{soForms, soNoRecords}, 0, 1, 0, 1},
      {AllSections | soNoRecords, 1, 1, 0, 4},
  };
  for (const TCase &c : cases) {
    TRead read(c.Options);
    ASSERT_TRUE(read.Run(document));
    EXPECT_EQ(read.Reader.Shooters().Count(), c.Shooters);
    EXPECT_EQ(read.Reader.Forms().Count(), c.Forms);
    EXPECT_EQ(read.Reader.Details().Count(), c.Records);
    EXPECT_EQ(read.Ticks(), c.Ticks);
    EXPECT_EQ(read.Messages[1].Value, 1 + 3 + 1 + 1); // the processing count covers every section
  }
  // sighters "x" is not a number and reads as 0, while shots stays 10.
  TRead read(TSerializeOptions{soForms});
  ASSERT_TRUE(read.Run(document));
  EXPECT_EQ(read.Reader.Forms().Data(0)->Sighters(), 0);
  EXPECT_EQ(read.Reader.Forms().Data(0)->Shots(), 10);
}

// The text versions and the UTF-8 versions (the parser's own text, with a fast path) agree.
TEST(XMLImport, ValueConversions) {
  struct TRealCase {
    const char *Text;
    double Value;
  };
  // A comma and a full stop are both read as the decimal separator whatever the locale.
  for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    // Sets the locale for this loop body only. The German run shows that the locale does not
    // change how either separator is read.
    TLocaleScope scope(locale);
    // -7 marks rejection. Text mixing both separators, infinities, NaN, overflow, a lone sign and
    // empty text all give the default; a leading no-break space is trimmed like a blank.
    for (const TRealCase &c :
         {TRealCase{"1.5", 1.5}, TRealCase{"1,5", 1.5}, TRealCase{" -0.25 ", -0.25}, TRealCase{"+2", 2},
          TRealCase{"2", 2}, TRealCase{"1.5E-5", 1.5e-5}, TRealCase{"1,5E-5", 1.5e-5}, TRealCase{"1e+3", 1000},
          TRealCase{"1.000,5", -7}, TRealCase{"1,000.5", -7}, TRealCase{"abc", -7}, TRealCase{"", -7},
          TRealCase{"-", -7}, TRealCase{"1e", -7}, TRealCase{"inf", -7}, TRealCase{"nan", -7}, TRealCase{"1e999", -7},
          TRealCase{"\u00A0"
                    "3",
                    3}}) {
      const QString name = QString::fromUtf8(c.Text) + QStringLiteral(" in ") + locale.name();
      EXPECT_EQ(ReadReal(QString::fromUtf8(c.Text), -7), c.Value) << name.toStdString();
      EXPECT_EQ(ReadReal(c.Text, -7), c.Value) << name.toStdString();
    }
  }
  // The fast path of the UTF-8 version gives the correctly rounded value of every decimal text.
  std::uint64_t seed = 12345;
  // A 64-bit linear congruential generator with a fixed seed, so the 2000 texts are the same on
  // every run. Only bits 33 and up are used, because the low bits of such a generator repeat
  // quickly.
  auto next = [&seed](int range) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((seed >> 33) % std::uint64_t(range));
  };
  // Each text has an optional minus and 1 to 12 whole digits. It may also have 1 to 9 fraction
  // digits after a randomly chosen comma or full stop.
  for (int n = 0; n < 2000; ++n) {
    std::string text = next(2) ? "-" : "";
    const int whole = 1 + next(12), fraction = next(10);
    for (int d = 0; d < whole; ++d)
      text += char('0' + next(10));
    if (fraction > 0) {
      text += next(2) ? '.' : ',';
      for (int d = 0; d < fraction; ++d)
        text += char('0' + next(10));
    }
    QString expected = QString::fromStdString(text);
    expected.replace(u',', u'.');
    // The reference value comes from Qt in the C locale, after turning the comma into a full stop;
    // the comparison is exact, not within a tolerance.
    EXPECT_EQ(ReadReal(text.c_str(), -7), QLocale::c().toDouble(expected)) << text;
  }
  // Only whole numbers within int32 are taken: "2147483648" and "1.5" give the default rather than
  // being clamped or truncated. "$10" is read as hexadecimal, giving 16.
  for (const auto &[text, value] : std::vector<std::pair<const char *, int>>{{"12", 12},
                                                                             {" -3 ", -3},
                                                                             {"+4", 4},
                                                                             {"1.5", -1},
                                                                             {"x", -1},
                                                                             {"-", -1},
                                                                             {"2147483647", 2147483647},
                                                                             {"2147483648", -1},
                                                                             {"99999999999", -1},
                                                                             {"$10", 16}}) {
    EXPECT_EQ(ReadInteger(QString::fromUtf8(text), -1), value) << text;
    EXPECT_EQ(ReadInteger(text, -1), value) << text;
  }
  // Accepts true or false in any case, or any number, where zero means false: "-2" and "0,5" are
  // true and "0.0" is false. A -1 in the table means the given default is expected.
  for (const auto &[text, value] : std::vector<std::pair<const char *, int>>{{"true", 1},
                                                                             {"TRUE", 1},
                                                                             {" False", 0},
                                                                             {"0", 0},
                                                                             {"-2", 1},
                                                                             {"0.0", 0},
                                                                             {"0,5", 1},
                                                                             {"yes", -1},
                                                                             {"", -1}}) {
    for (const bool def : {false, true}) {
      EXPECT_EQ(ReadBoolean(QString::fromUtf8(text), def), value == -1 ? def : bool(value)) << text;
      EXPECT_EQ(ReadBoolean(text, def), value == -1 ? def : bool(value)) << text;
    }
  }
  // Up to eight hexadecimal digits are taken, and a trailing blank is allowed. Nine digits, a sign
  // or a 0x prefix give the default 7.
  for (const auto &[text, value] : std::vector<std::pair<const char *, TColor>>{{"00FFFFFF", 0xFFFFFF},
                                                                                {"ff", 0xFF},
                                                                                {"ff ", 0xFF},
                                                                                {"FFFFFFFF", 0xFFFFFFFF},
                                                                                {"1FFFFFFFF", 7},
                                                                                {"-1", 7},
                                                                                {"0x1F", 7},
                                                                                {"zz", 7},
                                                                                {"", 7}}) {
    EXPECT_EQ(ReadColour(QString::fromUtf8(text), 7), value) << text;
    EXPECT_EQ(ReadColour(text, 7), value) << text;
  }
  // Braced GUIDs in either case read as the same value and print back in upper case.
  for (const char *good : {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}"}) {
    QUuid fromText, fromUtf8;
    EXPECT_TRUE(ReadGuid(QString::fromLatin1(good), fromText));
    EXPECT_TRUE(ReadGuid(good, fromUtf8));
    EXPECT_EQ(GuidToText(fromText), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(fromUtf8, fromText);
  }
  QUuid guid;
  // Refused: no braces, a short last group, a missing hyphen with an extra digit, a non-hex digit,
  // and empty text.
  for (const char *bad : {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "{6F9619FF-8B86-D011-B42D-00C04FC964F}",
                          "{6F9619FF8B86-D011-B42D-00C04FC964FFF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FX}", ""}) {
    EXPECT_FALSE(ReadGuid(QString::fromLatin1(bad), guid)) << bad;
    EXPECT_FALSE(ReadGuid(bad, guid)) << bad;
  }
}

} // namespace
