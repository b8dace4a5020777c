/*
 * Tests of the XML export. They check the exact bytes of a small document, indented and
 * unindented; the file output's byte order mark, line breaks and non-UTF-8 encodings; which
 * records a shooter list or a caller's recordset selects; which shooters, forms and ranges are
 * written alongside those records; and the GUIDs of copies. Further tests cover number, colour and
 * locale formatting, statistics, failure on a device or file that cannot be written, and the
 * equality of parallel and batched output with a single-threaded run. Most tests export into a
 * buffer through ExportToBytes and pick results out with QXmlStreamReader helpers. The last groups
 * cover runs on a TTaskRunner and well-formedness as judged by QXmlStreamReader and, when
 * installed, xmllint.
 */
#include "interchange/uXMLExport.h"

#include "interchange/uExportFormat.h"
#include "interchange/uXMLImport.h"

#include "InterchangeFixtures.h"
#include "foundation/uErrors.h"
#include "foundation/uParallel.h"
#include "foundation/uTaskRunner.h"
#include "persistence/PersistenceTestUtil.h"
#include "persistence/uTags.h"
#include "sampledata/uSampleData.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

const QString EmptyGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// Runs the export in stream mode into an in-memory buffer and returns the bytes written.
QByteArray ExportToBytes(TXMLExport &exporter) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.Execute(saStream, QStringConverter::Utf8, &buffer, QString());
  return buffer.data();
}

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  // EXPECT rather than ASSERT, because the function returns a value and gtest's ASSERT needs a
  // void function.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// Every value of an attribute in document order.
QStringList AttributeValues(const QByteArray &document, const QString &element, const QString &attribute) {
  // Matches every element of that name at any depth, so a record's shooter reference and the
  // shooter item in the shooters section both count. The copy test relies on this. An element
  // without the attribute contributes an empty string.
  QXmlStreamReader reader(document);
  QStringList values;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == element)
      values.append(reader.attributes().value(attribute).toString());
  }
  return values;
}

// (name, text) of every child element of the first element named `parent`.
std::vector<std::pair<QString, QString>> ChildTexts(const QByteArray &document, const QString &parent) {
  QXmlStreamReader reader(document);
  std::vector<std::pair<QString, QString>> result;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == parent) {
      // readNextStartElement walks only direct children, and SkipChildElements keeps the text of
      // the child itself. Only the first matching parent is read.
      while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        result.emplace_back(name, reader.readElementText(QXmlStreamReader::SkipChildElements));
      }
      break;
    }
  }
  return result;
}

// One record with a sighter and a shot, on a one-ring range, by a shooter whose name needs entities.
struct TSmallExport {
  TSampleDatabase Data;
  QUuid Shooter, Form, Range;
  QString Record;

  TSmallExport() {
    Shooter = Data.AddShooter(QStringLiteral("Ann & \"Bo\""));
    Form = Data.AddForm(QStringLiteral("Prone 2+3"), 2, 3);
    // One ring of radius 25 scoring V (5 major, 1 minor), written in Expected as ring colour
    // 0000FFFF and border 00000000.
    Range = Data.AddRange(QStringLiteral("Short"), 300, {{25, "V", 5, 1, 0x00FFFF, 0x000000}},
                          [](TRange &range) { range.SetGroup(QStringLiteral("Club")); });
    // AddRecord's result is the record's uid text, which Expected substitutes for @R.
    Record =
        Data.AddRecord(Shooter, Form, Range, {{40, -120, true, false, 0.25, 1.5, ""}, {0, 0, false, false, 0, 0, "V"}},
                       {{"Rifle", "Swing <1>"}}, [](TShootDetails &card) {
                         card.SetElevation(1.5);
                         card.SetWindage(-0.25);
                         card.SetForesight(3.8);
                         card.SetComment(QStringLiteral("line one\nline two"));
                         // Gives modifiedDate="2024-05-18 09:00:00" in Expected.
                         card.SetUpdateStamp(DateTimeToUnixSeconds(EncodeDateTime(2024, 5, 18, 9, 0, 0)));
                       });
  }

  // Sets all four list/option values each time, so the same exporter can be reconfigured between
  // runs in one test.
  void Configure(TXMLExport &exporter, TSerializeOptions options) const {
    exporter.SetShootersList({Shooter});
    exporter.SetFormsList({Form});
    exporter.SetRangesList({Range});
    exporter.SetExportOptions(options);
  }

  QString Expected() const {
    // The indented document, with CRLF breaks and two spaces per level. The comment's bare "\n" is
    // written as "\r\n". The sighter is numbered "A" and the scored shot "1", and the score 5:1
    // comes from the one scored shot alone. No statistics element appears because the callers
    // include soNoRecordStats. The datestamp comes from the test's TClockScope.
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<vantoro version=\"2\" datestamp=\"2024-06-01 08:09:10\">\r\n"
        "  <records>\r\n"
        "    <record uid=\"@R\" index=\"0\" modifiedDate=\"2024-05-18 09:00:00\" complete=\"false\">\r\n"
        "      <shooter uid=\"@S\">Ann &amp; &quot;Bo&quot;</shooter>\r\n"
        "      <form uid=\"@F\">Prone 2+3</form>\r\n"
        "      <range uid=\"@G\">Short</range>\r\n"
        "      <date>2024-05-17 14:30:05</date>\r\n"
        "      <score>5:1</score>\r\n"
        "      <elevation>1.5</elevation>\r\n"
        "      <windage>-0.25</windage>\r\n"
        "      <foresight>3.8</foresight>\r\n"
        "      <comment>line one\r\nline two</comment>\r\n"
        "      <attributes>\r\n"
        "        <attribute name=\"Rifle\">Swing &lt;1&gt;</attribute>\r\n"
        "      </attributes>\r\n"
        "      <shots scored=\"1\" sighters=\"1\">\r\n"
        "        <shot number=\"A\" sighter=\"true\" miss=\"false\" fallXmm=\"40\" fallYmm=\"-120\" fallX=\"0.50\" "
        "fallY=\"-1.50\" sightX=\"0.25\" sightY=\"1.5\" score=\"1\" call=\"\" />\r\n"
        "        <shot number=\"1\" sighter=\"false\" miss=\"false\" fallXmm=\"0\" fallYmm=\"0\" fallX=\"0.00\" "
        "fallY=\"0.00\" sightX=\"0\" sightY=\"0\" score=\"V\" call=\"V\" />\r\n"
        "      </shots>\r\n"
        "    </record>\r\n"
        "  </records>\r\n"
        "  <forms>\r\n"
        "    <form name=\"Prone 2+3\" uid=\"@F\">\r\n"
        "      <sighters>2</sighters>\r\n"
        "      <shots>3</shots>\r\n"
        "    </form>\r\n"
        "  </forms>\r\n"
        "  <ranges>\r\n"
        "    <range name=\"Short\" uid=\"@G\" hidden=\"false\">\r\n"
        "      <distance>274320.549</distance>\r\n"
        "      <measurement>Yards</measurement>\r\n"
        "      <dimensions width=\"1000\" height=\"1000\" />\r\n"
        "      <basescore major=\"1\" minor=\"0\">1</basescore>\r\n"
        "      <group>Club</group>\r\n"
        "      <rings>\r\n"
        "        <ring radius=\"25\">\r\n"
        "          <color ring=\"0000FFFF\" border=\"00000000\" />\r\n"
        "          <score major=\"5\" minor=\"1\">V</score>\r\n"
        "        </ring>\r\n"
        "      </rings>\r\n"
        "    </range>\r\n"
        "  </ranges>\r\n"
        "  <shooters>\r\n"
        "    <shooter name=\"Ann &amp; &quot;Bo&quot;\" uid=\"@S\" />\r\n"
        "  </shooters>\r\n"
        "</vantoro>");
    // Placeholders are replaced after the literal is built, because the GUIDs are only known once
    // the fixture has run.
    text.replace(QStringLiteral("@R"), Record)
        .replace(QStringLiteral("@S"), GuidToText(Shooter))
        .replace(QStringLiteral("@F"), GuidToText(Form))
        .replace(QStringLiteral("@G"), GuidToText(Range));
    return text;
  }
};

// The unindented form of an indented document: no breaks between markup, no space before "/>".
QString Unindented(QString indented) {
  // Only a CRLF followed by spaces between ">" and "<" is removed, so ">\r\n    <record" becomes
  // "><record" while the break inside the comment text survives.
  indented.replace(QRegularExpression(QStringLiteral(">\r\n *<")), QStringLiteral("><"));
  indented.replace(QStringLiteral(" />"), QStringLiteral("/>"));
  return indented;
}

// The export dialog's options. soNoRecordStats leaves out each record's statistics element.
const TSerializeOptions ExportDialogOptions{soNoRecordStats, soForms, soRanges, soShooters};

// General form uses up to Precision significant digits, drops trailing zeros and writes exponents
// as "E" with no plus sign; 0.0001 stays plain while 0.00001 becomes 1E-5. Fixed3 gives three
// decimals (12345678.25 gives 12345678.250, -0.0001 gives an unsigned 0.000) unless the general
// form at that precision needs an exponent, as in 99999999.9996 rounding to 1E8, in which case it
// gives that.
TEST(XMLExport, NumberForms) {
  TLocaleScope locale(QLocale::c());
  struct TCase {
    double Value;
    int Precision;
    const char *General;
    const char *Fixed3;
  };
  const TCase cases[] = {
      {0, 10, "0", "0.000"},
      {1.5, 10, "1.5", "1.500"},
      {-0.25, 15, "-0.25", "-0.250"},
      {-1.41421356, 8, "-1.4142136", "-1.414"},
      {-0.0001, 10, "-0.0001", "0.000"},
      {0.00001, 10, "1E-5", "0.000"},
      {1.25e-7, 15, "1.25E-7", "0.000"},
      {123456789012.0, 10, "1.23456789E11", "1.23456789E11"},
      {123456789.5, 8, "1.2345679E8", "1.2345679E8"},
      {99999999.9996, 8, "1E8", "1E8"},
      {12345678.25, 8, "12345678", "12345678.250"},
      {1e20, 15, "1E20", "1E20"},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ExportGeneral(c.Value, c.Precision), QString::fromLatin1(c.General)) << c.Value;
    EXPECT_EQ(ExportFixed3(c.Value, c.Precision), QString::fromLatin1(c.Fixed3)) << c.Value;
  }
  // Colours are written as eight upper-case hex digits, padded with zeros.
  EXPECT_EQ(ExportColour(0x00FFFF), QStringLiteral("0000FFFF"));
  EXPECT_EQ(ExportColour(0xFEDCBA98), QStringLiteral("FEDCBA98"));
}

TEST(XMLExport, WritesTheDocumentByteForByteIndentedAndUnindented) {
  TLocaleScope locale(QLocale::c());
  // Fixes the clock so the datestamp attribute matches Expected.
  TClockScope clock(QDateTime(QDate(2024, 6, 1), QTime(8, 9, 10)));
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());

  data.Configure(exporter, ExportDialogOptions | soFormatOutput);
  const QByteArray indented = ExportToBytes(exporter);
  EXPECT_EQ(indented, data.Expected().toUtf8()) << Visible(indented);

  // The same exporter runs again with soFormatOutput dropped; the result must be Expected with the
  // indentation taken out.
  data.Configure(exporter, ExportDialogOptions);
  const QByteArray unindented = ExportToBytes(exporter);
  EXPECT_EQ(unindented, Unindented(data.Expected()).toUtf8()) << Visible(unindented);
}

TEST(XMLExport, FileOutputHasAByteOrderMarkAndFinalLineBreakOnlyWhenUnindented) {
  TLocaleScope locale(QLocale::c());
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  const QString path = data.Data.FilePath(QStringLiteral("out.vtdbxml"));

  data.Configure(exporter, ExportDialogOptions);
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);
  const QByteArray plain = ReadFile(path);
  // The unindented UTF-8 file starts with the EF BB BF byte order mark and ends with a CRLF after
  // the root element.
  EXPECT_TRUE(plain.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><vantoro "));
  EXPECT_TRUE(plain.endsWith("</vantoro>\r\n"));
  // The only line break inside is the comment's.
  EXPECT_EQ(plain.count("\r\n"), 2);

  // The indented file has neither a byte order mark nor a final line break.
  data.Configure(exporter, ExportDialogOptions | soFormatOutput);
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);
  const QByteArray formatted = ReadFile(path);
  EXPECT_TRUE(formatted.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vantoro "));
  EXPECT_TRUE(formatted.endsWith("\r\n</vantoro>"));

  // Another encoding: its own mark, no encoding declaration, and otherwise the same text, records
  // included (formatted apart and encoded on their own), with no second mark.
  data.Configure(exporter, ExportDialogOptions);
  // In UTF-16LE the mark is FF FE and each ASCII character is followed by a zero byte.
  exporter.Execute(saFile, QStringConverter::Utf16LE, nullptr, path);
  const QByteArray utf16 = ReadFile(path);
  EXPECT_TRUE(utf16.startsWith(QByteArray("\xFF\xFE<\0?\0x\0m\0l\0", 12)));
  // Decodes from byte 2, after the mark, two bytes per code unit.
  const QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData() + 2), (utf16.size() - 2) / 2);
  EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\"?><vantoro")));
  // No U+FEFF inside the text, so the separately encoded records brought no mark of their own.
  EXPECT_EQ(text.count(QChar(0xFEFF)), 0);
  // From "<records>" onward the decoded UTF-16 text must equal the UTF-8 file's text, so only the
  // prologue differs.
  EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("<records>"))),
            QString::fromUtf8(plain.mid(plain.indexOf("<records>"))));
}

TEST(XMLExport, EmptyShooterListGivesAnEmptyRecordsSection) {
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  // No shooters listed and no recordset given, so the exporter's own query selects nothing.
  exporter.SetExportOptions({});
  // Captures the SQL the export runs, with bound values written into the statement text.
  PersistenceTest::TStatementLog log(data.Data.Db().Connection());
  const QByteArray document = ExportToBytes(exporter);
  EXPECT_TRUE(document.contains("\"><records/></vantoro>")) << Visible(document);
  // The empty list is bound as one value (the log writes bound values in).
  EXPECT_TRUE(log.Statements().contains(
      QStringLiteral("SELECT * FROM tblRecords WHERE shooterGuid IN (SELECT value FROM json_each('[]'))")))
      << log.Statements().join('\n').toStdString();
}

TEST(XMLExport, RecordsAreSelectedByShooter) {
  TSampleDatabase data;
  const QUuid ann = data.AddShooter(QStringLiteral("Ann"));
  const QUuid bob = data.AddShooter(QStringLiteral("Bob"));
  const QUuid cat = data.AddShooter(QStringLiteral("Cat"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 0, 1);
  const QUuid range = data.AddTargetRange();
  // Bob has two records, so {ann, bob} selects 1 + 2 = 3 and {bob, cat} selects 2 + 1 = 3.
  for (const QUuid &shooter : {ann, bob, cat, bob})
    data.AddRecord(shooter, form, range, {{0, 0}});

  const auto count = [&](const TShootSqlExportList &shooters) {
    return data.Db().DetailsInterface().GetRecordset(TXMLExport::ShootersCondition(shooters))->Count();
  };
  EXPECT_EQ(count({}), 0);
  EXPECT_EQ(count({ann, bob}), 3);

  TXMLExport exporter(data.Db());
  exporter.SetShootersList({bob, cat});
  const QByteArray document = ExportToBytes(exporter);
  EXPECT_EQ(AttributeValues(document, QStringLiteral("record"), QStringLiteral("uid")).size(), 3);
  // Ann has no record among those exported and default options write no shooters section, so her
  // GUID appears nowhere.
  EXPECT_FALSE(AttributeValues(document, QStringLiteral("shooter"), QStringLiteral("uid")).contains(GuidToText(ann)));
  EXPECT_EQ(exporter.Recordset(), nullptr); // the run's own recordset is gone with the run
}

TEST(XMLExport, IndexFollowsTheCallersRecordsetOrder) {
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 0, 1);
  const QUuid range = data.AddTargetRange();
  for (int i = 0; i < 3; ++i)
    data.AddRecord(shooter, form, range, {{i, i}});
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  // Swaps the first and last records, so the document's order can be told apart from the
  // database's.
  records->ExchangeItems(0, 2);

  TXMLExport exporter(data.Db());
  exporter.SetRecordset(records.get());
  const QByteArray document = ExportToBytes(exporter);
  // index is the position in the caller's recordset (0, 1, 2), while uid follows the swapped
  // records.
  EXPECT_EQ(AttributeValues(document, QStringLiteral("record"), QStringLiteral("index")), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(
      AttributeValues(document, QStringLiteral("record"), QStringLiteral("uid")),
      (QStringList{records->Data(0)->PrimaryKey(), records->Data(1)->PrimaryKey(), records->Data(2)->PrimaryKey()}));
  EXPECT_EQ(exporter.Recordset(), records.get()); // the caller's recordset stays
}

TEST(XMLExport, RecordWithoutShotsOrAttributesKeepsTheirElements) {
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 2, 10);
  const QUuid range = data.AddTargetRange();
  data.AddRecord(shooter, form, range, {});
  TXMLExport exporter(data.Db());
  exporter.SetShootersList({shooter});
  exporter.SetExportOptions(soNoRecordStats);
  const QByteArray document = ExportToBytes(exporter);
  // A record without shots or attributes still gets empty comment and attributes elements, and a
  // shots element with both counts at 0.
  EXPECT_TRUE(document.contains("<comment/><attributes/><shots scored=\"0\" sighters=\"0\"/></record>"))
      << Visible(document);
}

// A copy's records are new records; the items they use keep their GUIDs, by which the records name
// them, so that the copy imports completely. Only an item no record uses is written as a new one.
TEST(XMLExport, CopiesCarryTheEmptyGuidExceptForTheItemsTheRecordsUse) {
  TSmallExport data;
  // A form that no record uses.
  const QUuid spare = data.Data.AddForm(QStringLiteral("Spare"), 0, 10);
  TXMLExport exporter(data.Data.Db());
  data.Configure(exporter, ExportDialogOptions | soIsCopy);
  // Lists the spare form first and the record's form second.
  exporter.SetFormsList({spare, data.Form});
  const QByteArray document = ExportToBytes(exporter);
  EXPECT_EQ(AttributeValues(document, QStringLiteral("record"), QStringLiteral("uid")), QStringList{EmptyGuid});
  // The record's references, then the items.
  EXPECT_EQ(AttributeValues(document, QStringLiteral("shooter"), QStringLiteral("uid")),
            (QStringList{GuidToText(data.Shooter), GuidToText(data.Shooter)}));
  EXPECT_EQ(AttributeValues(document, QStringLiteral("range"), QStringLiteral("uid")),
            (QStringList{GuidToText(data.Range), GuidToText(data.Range)}));
  // The record's reference comes first, then the spare form written with EmptyGuid, then the
  // record's form keeping its GUID.
  EXPECT_EQ(AttributeValues(document, QStringLiteral("form"), QStringLiteral("uid")),
            (QStringList{GuidToText(data.Form), EmptyGuid, GuidToText(data.Form)}));
}

// Whoever writes records (the database window's output of its list and its clipboard, the command
// line, the export dialog), the document holds the shooter, form and range of every record once,
// after the items the caller listed; an unknown or repeated item of a list is not written.
TEST(XMLExport, EveryDocumentHoldsTheItemsItsRecordsUse) {
  TSampleDatabase data;
  const QUuid ann = data.AddShooter(QStringLiteral("Ann")), bob = data.AddShooter(QStringLiteral("Bob"));
  const QUuid prone = data.AddForm(QStringLiteral("Prone"), 2, 10), spare = data.AddForm(QStringLiteral("Spare"), 0, 5);
  const QUuid shortRange = data.AddTargetRange(QStringLiteral("Short")),
              longRange = data.AddTargetRange(QStringLiteral("Long"));
  data.AddRecord(ann, prone, shortRange, {{0, 0}}, {{"Rifle", "Swing"}});
  data.AddRecord(bob, prone, longRange, {{1, 1}});
  data.AddRecord(ann, prone, longRange, {});
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();

  struct TCase {
    const char *Caller;
    bool Recordset;
    TSerializeOptions Options;
    TShootSqlExportList Forms;
    QStringList ExpectedForms;
  };
  const QString p = GuidToText(prone), s = GuidToText(spare);
  // The first three cases lack soForms, so the listed spare form is not written and only the form
  // the records use appears. The export dialog lists spare, an unknown GUID and spare again: spare
  // is written once, the unknown one is dropped, and the records' form follows.
  const TCase cases[] = {
      {"list output", true, {}, {spare}, {p}},
      {"clipboard cut", true, {soNoRecordStats}, {}, {p}},
      {"clipboard copy", true, {soNoRecordStats, soIsCopy}, {}, {p}},
      {"export dialog", false, ExportDialogOptions, {spare, QUuid::createUuid(), spare}, {s, p}},
  };
  for (const TCase &c : cases) {
    TXMLExport exporter(data.Db());
    // The export dialog case passes no recordset, so the exporter fetches the records itself by
    // the shooter list.
    exporter.SetRecordset(c.Recordset ? records.get() : nullptr);
    exporter.SetShootersList({bob, ann});
    exporter.SetFormsList(c.Forms);
    exporter.SetExportOptions(c.Options);
    const QByteArray document = ExportToBytes(exporter);

    TXMLImport reader;
    reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
    ASSERT_TRUE(reader.ExecuteBytes(document)) << c.Caller;
    ASSERT_EQ(reader.Details().Count(), 3) << c.Caller;
    const auto guids = [](const auto &provider) {
      QStringList list;
      for (int i = 0; i < provider.Count(); ++i)
        list.append(provider.Data(i)->PrimaryKey());
      return list;
    };
    EXPECT_EQ(guids(reader.Forms()), c.ExpectedForms) << c.Caller;
    // Listed shooters in the caller's order; otherwise the ones the records use.
    QStringList shooters = guids(reader.Shooters());
    // Without soShooters the order follows the records rather than the list, so only the set of
    // shooters is compared. With soShooters the order must be bob, ann, as listed.
    if (!c.Options.testFlag(soShooters))
      shooters.sort();
    QStringList expectedShooters{GuidToText(bob), GuidToText(ann)};
    if (!c.Options.testFlag(soShooters))
      expectedShooters.sort();
    EXPECT_EQ(shooters, expectedShooters) << c.Caller;
    // The records use the short and the long range.
    EXPECT_EQ(guids(reader.Ranges()).size(), 2) << c.Caller;
    for (int i = 0; i < reader.Details().Count(); ++i) {
      // Every record's keys must resolve to an item written in the same document.
      const TRecordKeys &keys = reader.Details().Data(i)->Keys();
      EXPECT_NE(reader.Shooters().ByGuid(keys.ShooterName()), nullptr) << c.Caller << " " << i;
      EXPECT_NE(reader.Forms().ByGuid(keys.FormName()), nullptr) << c.Caller << " " << i;
      EXPECT_NE(reader.Ranges().ByGuid(keys.RangeName()), nullptr) << c.Caller << " " << i;
    }
    // The exporter's counters must agree with what the reader found.
    EXPECT_EQ(exporter.RecordsWritten(), 3) << c.Caller;
    EXPECT_EQ(exporter.FormsWritten().size(), std::size_t(c.ExpectedForms.size())) << c.Caller;
    EXPECT_EQ(exporter.ShootersWritten().size(), 2u) << c.Caller;
  }
}

TEST(XMLExport, UnknownItemsAreSkippedSilently) {
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  exporter.SetFormsList({QUuid::createUuid(), data.Form});
  exporter.SetRangesList({QUuid::createUuid()});
  exporter.SetShootersList({QUuid::createUuid()});
  // soNoRecords leaves out the records section, so no items are added on the records' behalf. Only
  // the one known listed form is written, and the ranges and shooters sections are empty.
  exporter.SetExportOptions(TSerializeOptions{soNoRecords, soForms, soRanges, soShooters});
  const QByteArray document = ExportToBytes(exporter);
  EXPECT_FALSE(document.contains("<records"));
  EXPECT_TRUE(document.contains("<forms><form name=\"Prone 2+3\""));
  EXPECT_TRUE(document.contains("</forms><ranges/><shooters/></vantoro>")) << Visible(document);
}

TEST(XMLExport, StatisticsInAdjustedMinutesWithThreeDecimals) {
  TLocaleScope locale(QLocale::c());
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 0, 2);
  const QUuid range = data.AddTargetRange();
  // At 300 yards a true minute is 80 mm: one minute either side of the group's centre.
  data.AddRecord(shooter, form, range, {{-80, 40, false, false, 0.5, 0}, {80, 40, false, false, 0.5, 0}});
  TXMLExport exporter(data.Db());
  exporter.SetShootersList({shooter});
  const auto statistics = ChildTexts(ExportToBytes(exporter), QStringLiteral("statistics"));
  QStringList names;
  for (const auto &[name, text] : statistics) {
    names.append(name);
    // Each statistic has an optional sign, digits and exactly three decimals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{3}$")).match(text).hasMatch()) << name.toStdString();
  }
  EXPECT_EQ(names, QString("SDR SDH SDV MHD MVD EXS EHD EVD DIA MGR MSD CCA NMS SUM PROD").split(u' '));
  const std::map<QString, QString> values(statistics.begin(), statistics.end());
  // sqrt(((-1)² + 1²) / (2 - 1)) = sqrt(2) = 1.414, which needs the n - 1 divisor; the n divisor
  // would give 1.000.
  EXPECT_EQ(values.at("SDH"), "1.414");
  // From -1 to +1 is 2 minutes across. With equal heights the extreme spread is the same and the
  // vertical one is 0.
  EXPECT_EQ(values.at("EHD"), "2.000");
  EXPECT_EQ(values.at("EXS"), "2.000");
  EXPECT_EQ(values.at("EVD"), "0.000");
  EXPECT_EQ(values.at("MSD"), "0.000");
}

TEST(XMLExport, DecimalCommaFollowsTheRegionalSettings) {
  // Under a German locale the decimal separator is a comma wherever a number is written.
  TLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  data.Configure(exporter, TSerializeOptions{soForms, soRanges, soShooters});
  const QByteArray document = ExportToBytes(exporter);
  EXPECT_TRUE(document.contains("<elevation>1,5</elevation><windage>-0,25</windage><foresight>3,8</foresight>"));
  EXPECT_TRUE(document.contains("fallX=\"0,50\" fallY=\"-1,50\" sightX=\"0,25\" sightY=\"1,5\""));
  EXPECT_TRUE(document.contains("<distance>274320,549</distance>"));
  EXPECT_TRUE(document.contains("<EVD>0,000</EVD>")) << Visible(document);
  // No decimal point anywhere, which checks elevation's 1.5 in particular.
  EXPECT_FALSE(document.contains("1.5"));
}

// A device that takes nothing: every write fails.
class TFailingDevice : public QIODevice {
protected:
  // Both overrides return -1, which QIODevice treats as an error, so every write fails.
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(XMLExport, AFailureMidwayRaisesAndReleasesTheFetchedRecordset) {
  TSampleDatabase data;
  const QUuid shooter = data.AddShooter(QStringLiteral("Ann"));
  const QUuid form = data.AddForm(QStringLiteral("F"), 0, 1);
  const QUuid range = data.AddTargetRange();
  // Enough text that the writer hands bytes to the device while the records are still being written.
  for (int i = 0; i < 100; ++i)
    data.AddRecord(shooter, form, range, {{0, 0}}, {},
                   [](TShootDetails &card) { card.SetComment(QString(1000, QChar(u'x'))); });
  TXMLExport exporter(data.Db());
  exporter.SetShootersList({shooter});
  TFailingDevice device;
  device.open(QIODevice::WriteOnly);
  EXPECT_THROW(exporter.Execute(saStream, QStringConverter::Utf8, &device, QString()), EVantoroError);
  // The recordset the run fetched for itself is released on the error path too.
  EXPECT_EQ(exporter.Recordset(), nullptr);

  // A file that cannot be written leaves nothing behind.
  const QString path = data.FilePath(QStringLiteral("missing/out.xml"));
  // The directory does not exist, so opening the file fails.
  EXPECT_THROW(exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path), EVantoroError);
  EXPECT_FALSE(QFile::exists(path));
}

// A generated database with every shooter chosen for export, at a fixed moment.
struct TGeneratedExport {
  TSampleDatabase Data;
  TShootSqlExportList Shooters;
  // Declared after Data and Shooters and set up before the constructor body. It keeps the
  // datestamp equal between the documents a test compares.
  TClockScope FixedClock{QDateTime(QDate(2024, 3, 1), QTime(12, 0))};

  explicit TGeneratedExport(const TSampleDataOptions &options) {
    GenerateSampleData(Data.Db(), options);
    Data.Db().Reinitialise();
    // Shooters are listed in the provider's order, so every write in a test gets the same list.
    for (int i = 0; i < Data.Db().Shooters()->Count(); ++i)
      Shooters.push_back(Data.Db().Shooters()->Data(i)->Guid());
  }
};

// The records are scored and formatted on every core and put into the document in order: the
// document is the one a single thread writes, byte for byte, in every layout. The attributes of all
// records, read in one query, are each record's own in the order of its own query.
TEST(XMLExport, ParallelWritingGivesTheSequentialDocument) {
  TSampleDataOptions options;
  options.Shooters = 4;
  options.Records = 400;
  options.Seed = 5;
  TGeneratedExport generated(options);
  TSampleDatabase &data = generated.Data;
  TShootSqlDatabase &db = data.Db();
  const TShootSqlExportList &shooters = generated.Shooters;
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();

  for (const TSerializeOptions exportOptions : {TSerializeOptions{}, TSerializeOptions{soFormatOutput, soShooters},
                                                TSerializeOptions{soNoRecordStats, soIsCopy}}) {
    // With fetch true no recordset is given and the exporter reads its own. The thread count is
    // set back to 0 before returning, so later writes and tests do not inherit it.
    const auto write = [&](int threads, bool fetch) {
      Parallel::SetThreadCount(threads);
      TXMLExport exporter(db);
      exporter.SetRecordset(fetch ? nullptr : records.get());
      exporter.SetShootersList(shooters);
      exporter.SetExportOptions(exportOptions);
      const QByteArray document = ExportToBytes(exporter);
      Parallel::SetThreadCount(0);
      return document;
    };
    const QByteArray sequential = write(1, false);
    EXPECT_EQ(AttributeValues(sequential, "record", "index").size(), 400);
    // Four threads on the given recordset must give the single-threaded bytes exactly, for each of
    // the three option sets.
    EXPECT_TRUE(sequential == write(4, false)) << int(exportOptions);
    // The self-fetching path compares one thread with three.
    EXPECT_TRUE(write(1, true) == write(3, true)) << int(exportOptions);
  }

  // Tags of all records from one query must equal each record's own query, order included.
  const QHash<QString, QStringList> all = db.TagsInterface().GetAllRecordTags();
  int several = 0;
  for (int i = 0; i < records->Count(); ++i) {
    const QString guid = records->Data(i)->PrimaryKey();
    const QStringList own = db.TagsInterface().GetRecordTags(guid);
    EXPECT_EQ(all.value(guid), own) << guid.toStdString();
    several += own.size() > 1;
  }
  // More than ten records with several tags, so the order within a record's list is actually
  // tested.
  EXPECT_GT(several, 10);
}

// An export that reads its own records reads their shots a batch at a time while the batch before
// is formatted, and lets go of them once written: over several batches its document is the one
// written from the same records loaded whole, and records handed to the export keep their shots.
TEST(XMLExport, ShotsReadInBatchesGiveTheDocumentOfTheLoadedRecords) {
  TSampleDataOptions options;
  options.Shooters = 3;
  options.Records = 4500; // three batches
  options.ShotsPerRecord = 4;
  options.Seed = 11;
  TGeneratedExport generated(options);
  TShootSqlDatabase &db = generated.Data.Db();
  const TShootSqlExportList &shooters = generated.Shooters;
  // The records the export would read itself, loaded whole.
  std::unique_ptr<TProviderDetailsSql> loaded =
      db.DetailsInterface().GetRecordset(TXMLExport::ShootersCondition(shooters));
  const auto shotCount = [&] {
    int shots = 0;
    for (int i = 0; i < loaded->Count(); ++i)
      shots += loaded->Data(i)->Shots().Count();
    return shots;
  };
  // Taken before any export, to show at the end that the loaded records kept their shots.
  const int shotsBefore = shotCount();
  ASSERT_EQ(loaded->Count(), 4500);

  const auto write = [&](int threads, TProviderDetailsSql *records) {
    Parallel::SetThreadCount(threads);
    TXMLExport exporter(db);
    exporter.SetRecordset(records);
    exporter.SetShootersList(shooters);
    exporter.SetExportOptions(TSerializeOptions{soShooters});
    const QByteArray document = ExportToBytes(exporter);
    Parallel::SetThreadCount(0);
    return document;
  };
  // The reference document is written from the records loaded whole, with one thread.
  const QByteArray whole = write(1, loaded.get());
  EXPECT_EQ(AttributeValues(whole, "record", "index").size(), 4500);
  EXPECT_EQ(AttributeValues(whole, "shot", "number").size(), shotsBefore);
  // The exporter's own batched reading, with one thread and with three, must give the same bytes.
  EXPECT_TRUE(write(1, nullptr) == whole);
  EXPECT_TRUE(write(3, nullptr) == whole);
  EXPECT_EQ(shotCount(), shotsBefore);
}

// ---- Background task --------------------------------------------------------------------------------

struct TReceived {
  int Number;
  QVariant Value;
  bool OnMainThread;
};

// Starts the export into a file on the task runner while this thread's event loop delivers the
// messages.
std::vector<TReceived> RunThreaded(TXMLExport &exporter, const QString &path) {
  std::vector<TReceived> received;
  TTaskRunner runner;
  // Because runner lives on this thread and is the context object, messages emitted from the
  // worker are queued and run here; OnMainThread records whether that happened.
  QObject::connect(&runner, &TTaskRunner::Message, &runner, [&](int number, const QVariant &value) {
    received.push_back({number, value, QThread::currentThread() == QCoreApplication::instance()->thread()});
  });
  QString error;
  // Finished's text is kept for the check below. The second connection quits the loop, so exec
  // returns once the task ends.
  QObject::connect(&runner, &TTaskRunner::Finished, &runner, [&](bool, const QString &text) { error = text; });
  QEventLoop loop;
  QObject::connect(&runner, &TTaskRunner::Finished, &loop, &QEventLoop::quit);
  // If Start fails there is no Finished to quit the loop, so the loop is not entered.
  if (!exporter.Start(runner, saFile, QStringConverter::Utf8, nullptr, path))
    ADD_FAILURE() << "the runner did not start";
  else
    loop.exec();
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return received;
}

TEST(XMLExport, ThreadedRunReportsProgressToTheGuiThread) {
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  data.Configure(exporter, ExportDialogOptions | soFormatOutput);
  const QString path = data.Data.FilePath(QStringLiteral("threaded.vtdbxml"));
  const std::vector<TReceived> received = RunThreaded(exporter, path);

  // The exact sequence of message numbers and values for the small one-record export.
  const std::vector<std::pair<int, QVariant>> expected{{2, QStringLiteral("Generating XML")},
                                                       {3, 3},
                                                       {3, 4},
                                                       {1, 1},
                                                       {1, 2},
                                                       {1, 3},
                                                       {1, 4},
                                                       {2, QStringLiteral("Writing export to file")},
                                                       {2, QStringLiteral("Done")}};
  ASSERT_EQ(received.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(received[i].Number, expected[i].first) << i;
    EXPECT_EQ(received[i].Value, expected[i].second) << i;
    EXPECT_TRUE(received[i].OnMainThread) << i;
  }
  // An indented file, so no byte order mark precedes the declaration.
  EXPECT_TRUE(ReadFile(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

TEST(XMLExport, StartRunsOnTheTaskRunnerWithTheDatabaseHandedOver) {
  TSmallExport data;
  TXMLExport exporter(data.Data.Db());
  data.Configure(exporter, ExportDialogOptions | soFormatOutput);
  const QString path = data.Data.FilePath(QStringLiteral("started.vtdbxml"));
  TTaskRunner runner;
  QSignalSpy finished(&runner, &TTaskRunner::Finished);
  ASSERT_TRUE(exporter.Start(runner, saFile, QStringConverter::Utf8, nullptr, path));
  // Blocks until the task ends, without running an event loop.
  ASSERT_TRUE(runner.WaitForFinished(30000));
  ASSERT_EQ(finished.count(), 1);
  // Finished's first argument is success and its second is the error text, printed if the run
  // failed.
  EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
  EXPECT_TRUE(ReadFile(path).contains("<vantoro"));
  // Given back when the task ended.
  EXPECT_EQ(data.Data.Db().Connection().OwnerThread(), nullptr);
}

// ---- Well-formedness ----------------------------------------------------------------------------------

TEST(XMLExport, EveryDocumentIsWellFormedForIndependentParsers) {
  TSampleDatabase data;
  // Holds a control character, quotes, an ampersand, an apostrophe, angle brackets, a non-ASCII
  // character, a character outside the BMP, a lone surrogate, LF, CRLF, CR, a tab and "]]>".
  const QString awkward =
      QString::fromUtf16(u"A\u0001\"&'<>\u00B7\U0001F3AF") + QChar(0xD800) + QStringLiteral("\nline\r\nCR\rtab\t]]>");
  const QUuid shooter = data.AddShooter(awkward);
  const QUuid form = data.AddForm(awkward, 1, 2);
  const QUuid range = data.AddRange(awkward, 600, {{50, "X", 5, 1}}, [&](TRange &r) {
    r.SetMeasurement(awkward);
    r.SetGroup(awkward);
  });
  // The call, the attribute names and values, and the comment carry the same awkward text.
  data.AddRecord(shooter, form, range, {{1, 2, true, false, 0, 0, "call\n\"x\""}, {3, 4, false, true}},
                 {{"name\nwith break", "value\nwith break"}, {"<&>", "]]>"}},
                 [&](TShootDetails &card) { card.SetComment(awkward); });
  TXMLExport exporter(data.Db());
  exporter.SetShootersList({shooter});
  exporter.SetFormsList({form});
  exporter.SetRangesList({range});

  // Empty when xmllint is not on PATH.
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  for (const TSerializeOptions options : {TSerializeOptions{soForms, soRanges, soShooters},
                                          TSerializeOptions{soForms, soRanges, soShooters, soFormatOutput},
                                          TSerializeOptions{soNoRecordStats, soIsCopy, soFormatOutput}}) {
    exporter.SetExportOptions(options);
    const QString path = data.FilePath(QStringLiteral("wellformed.xml"));
    exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);

    // Reads to the end, so any error anywhere in the file is reported.
    QXmlStreamReader reader(ReadFile(path));
    while (!reader.atEnd())
      reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();

    if (xmllint.isEmpty())
      continue; // the independent check needs the tool; the stream reader above still ran
    QProcess lint;
    // --noout makes xmllint only parse and report errors.
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  }
  // Skips only after the loop, so the QXmlStreamReader checks have already run and counted.
  if (xmllint.isEmpty())
    GTEST_SKIP() << "xmllint is not installed; only QXmlStreamReader checked the documents";
}

} // namespace
