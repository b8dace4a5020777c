// A database filled through the persistence API, exported, read back and compared entity by entity.

#include "InterchangeFixtures.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "sampledata/uSampleData.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

// Fixture holding three shooters, two forms, three ranges and four records, with the GUIDs of each
// kind kept in creation order so that Export can list every one of them. The second shooter's name
// needs XML entities and the third is not ASCII.
struct TFilledDatabase {
  TSampleDatabase Data;
  std::vector<QUuid> Shooters, Forms, Ranges;

  TFilledDatabase() {
    Shooters = {Data.AddShooter(QStringLiteral("Ann")), Data.AddShooter(QStringLiteral("Bob \"Bullseye\" & Co")),
                Data.AddShooter(QStringLiteral("Émile"))};
    Forms = {Data.AddForm(QStringLiteral("Prone 2+10"), 2, 10), Data.AddForm(QStringLiteral("Practice"), 0, 5)};
    // The ring fields read as in TSmallExport's expected document: radius, score text, major,
    // minor, then ring and border colours. The first range comes from the fixture as it stands,
    // the second carries three rings plus group, hidden flag, size and default score, and the
    // third has no rings and a default-constructed default score.
    Ranges = {Data.AddTargetRange(QStringLiteral("300 yards")),
              Data.AddRange(QStringLiteral("1000 yards"), 1000,
                            {{127.5, "V", 5, 1, 0x123456, 0xABCDEF}, {254, "5", 5, 0}, {381, "4", 4, 0}},
                            [](TRange &range) {
                              range.SetGroup(QStringLiteral("Long range"));
                              range.SetIsHidden(true);
                              range.SetWidth(1830);
                              range.SetHeight(1830);
                              range.DefaultScore() = TRingScore(QStringLiteral("1"), 1, 0.5);
                            }),
              Data.AddRange(QStringLiteral("100 metres"), 0, {}, [](TRange &range) {
                range.SetMeasurement(QStringLiteral("Metres"));
                range.SetDistance(100000);
                range.DefaultScore() = TRingScore();
              })};
    // Builds a setter for one record so that each record gets its own date, update stamp and
    // elevation (2.25 + day). The comment holds quotes, an ampersand and a line break, so escaping
    // and line-break handling are exercised on every record.
    const auto stamp = [](int day) {
      return [day](TShootDetails &card) {
        card.SetElevation(2.25 + day);
        card.SetWindage(-0.75);
        card.SetForesight(3.8);
        card.SetComment(QStringLiteral("Fishtail wind, \"gusty\" & cold\nsecond line"));
        card.SetDate(EncodeDateTime(2024, 3, day, 9, 15, 30));
        card.SetUpdateStamp(DateTimeToUnixSeconds(EncodeDateTime(2024, 4, day, 20, 0, 1)));
      };
    };
    // Shot fields, as in TSmallExport: fall X and Y in mm, sighter, miss, sight X and Y, call.
    // These six shots mix sighters, a miss, a negative sight value, empty and missing calls, and
    // points far off the rings.
    Data.AddRecord(Shooters[0], Forms[0], Ranges[0],
                   {{30, 40, true, false, 0.25, 1.5, "good"},
                    {-20, 10, true, false, 0.5, 1.5},
                    {0, 0, false, false, 0.5, 1.75, "V"},
                    {5, -60, false, false, 0.5, 1.75, "low"},
                    {400, 400, false, true, 0.5, 1.75, "miss"},
                    {900, 0, false, false, -0.125, 2, ""}},
                   {{"Rifle", "Swing"}, {"Weather", "wet = cold"}, {"Bullet", "155 gr"}}, stamp(1));
    // A record with neither shots nor attributes must still read back equal.
    Data.AddRecord(Shooters[1], Forms[1], Ranges[1], {}, {}, stamp(2));
    // Ranges[2] has no rings, so these three sighters score against a range with an empty ring
    // list.
    Data.AddRecord(Shooters[1], Forms[0], Ranges[2], {{1, 1, true}, {2, 2, true}, {3, 3, true}}, {{"Rifle", "Barnard"}},
                   stamp(3));
    // The attribute value carries an apostrophe and angle brackets, which must survive the trip
    // through the document.
    Data.AddRecord(Shooters[2], Forms[1], Ranges[1],
                   {{-100, 50, false, false, 1.1, -2.2, "call \"x\""}, {150, -200, false, false, 0, 0}},
                   {{"Competition", "Queen's <final>"}}, stamp(4));
  }

  // The export dialog's document of every shooter with the forms and ranges.
  QByteArray Export(TSerializeOptions extra) {
    TXMLExport exporter(Data.Db());
    exporter.SetShootersList(Shooters);
    exporter.SetFormsList(Forms);
    exporter.SetRangesList(Ranges);
    // The fixed options are the export dialog's; `extra` adds soFormatOutput or soIsCopy, so one
    // fixture serves the layout tests and the copy test.
    exporter.SetExportOptions(TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters} | extra);
    const QString path = Data.FilePath(QStringLiteral("roundtrip.vtdbxml"));
    exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);
    QFile file(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
};

// Compares every item of a provider read from the document with the database's item of that GUID.
template <class TProvider, class TDbProvider>
void ExpectSameItems(const TProvider &read, TDbProvider *stored, TRecordEqualityOptions options, const char *what) {
  // ASSERT stops the loop before Data(i) can run past a shorter provider. Items are matched by
  // GUID rather than by position, so only the set of items has to agree, not their order.
  ASSERT_EQ(read.Count(), stored->Count()) << what;
  for (int i = 0; i < read.Count(); ++i) {
    const auto &item = *read.Data(i);
    const auto *match = stored->ByGuid(item.Guid());
    ASSERT_NE(match, nullptr) << what << " " << i;
    EXPECT_TRUE(item.ContentsEqual(*match->Data(), options)) << what << " " << i;
  }
}

// Adds what ContentsEqual leaves out: distance, default score text and each ring's score text,
// with rings compared by position.
void ExpectSameRanges(const TProviderRange &read, TProviderRange &stored) {
  ExpectSameItems(read, &stored, reoIgnoreId, "range");
  for (int i = 0; i < read.Count(); ++i) {
    const TRange &range = *read.Data(i);
    const TRange &original = *stored.ByGuid(range.Guid())->Data();
    // ContentsEqual passes over what is only shown; the document keeps that too.
    // Distances carry 15 significant digits.
    EXPECT_NEAR(range.Distance(), original.Distance(), original.Distance() * 1e-14) << i;
    EXPECT_EQ(range.DefaultScore().Display(), original.DefaultScore().Display()) << i;
    ASSERT_EQ(range.Rings().Count(), original.Rings().Count()) << i;
    for (int r = 0; r < range.Rings().Count(); ++r)
      EXPECT_EQ(range.Rings()[r]->Score().Display(), original.Rings()[r]->Score().Display()) << i << "/" << r;
  }
}

// The records in the order the export fetched them (the order of its SQL query).
void ExpectSameRecords(const TXMLImport &reader, TFilledDatabase &filled, bool copies) {
  // Fetches records under the same condition the export uses, so position i here is position i in
  // the document.
  std::unique_ptr<TProviderDetailsSql> stored =
      filled.Data.Db().DetailsInterface().GetRecordset(TXMLExport::ShootersCondition(filled.Shooters));
  ASSERT_EQ(reader.Details().Count(), stored->Count());
  for (int i = 0; i < stored->Count(); ++i) {
    const TShootDetails &card = *reader.Details().Data(i);
    const TShootDetails &original = *stored->Data(i);
    EXPECT_TRUE(card.ContentsEqual(original, copies ? TRecordEqualityOptions{reoIgnoreId, reoIgnoreGuid}
                                                    : TRecordEqualityOptions{reoIgnoreId}))
        << "record " << i;
    EXPECT_EQ(card.Guid().isNull(), copies);
    std::vector<std::pair<QString, QString>> attributes;
    // Stored tag lines are split into (name, value) pairs so they can be compared with the
    // reader's pairs for the same record index, order included.
    for (const QString &line : stored->RecordTags(i))
      attributes.emplace_back(TagLineName(line), TagLineValue(line));
    EXPECT_EQ(reader.AttributePairsForRecord(i), attributes) << "record " << i;
  }
}

TEST(XMLRoundTrip, ExportedDataReadsBackUnchanged) {
  struct TCase {
    TSerializeOptions Extra;
    const char *Name;
  };
  // The same data is exported once unindented and once with soFormatOutput; both must read back
  // the same.
  for (const TCase &c : {TCase{{}, "unindented"}, TCase{soFormatOutput, "indented"}}) {
    SCOPED_TRACE(c.Name);
    // Fixes the C locale so that both writing and reading use decimal points.
    TLocaleScope locale(QLocale::c());
    TFilledDatabase filled;
    const QByteArray document = filled.Export(c.Extra);
    TXMLImport reader;
    // Asks the reader for the form, range and shooter sections as well as the records.
    reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
    ASSERT_TRUE(reader.ExecuteBytes(document));
    TShootSqlDatabase &db = filled.Data.Db();
    ExpectSameItems(reader.Shooters(), db.Shooters(), reoIgnoreId, "shooter");
    ExpectSameItems(reader.Forms(), db.Forms(), reoIgnoreId, "form");
    ExpectSameRanges(reader.Ranges(), *db.Ranges());
    ExpectSameRecords(reader, filled, false);
  }
}

// Exported with soIsCopy: the records lose their GUIDs, while the items keep theirs because
// records name them by GUID.
TEST(XMLRoundTrip, CopiedRecordsLoseOnlyTheirIdentity) {
  TFilledDatabase filled;
  TXMLImport reader;
  reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  ASSERT_TRUE(reader.ExecuteBytes(filled.Export(soIsCopy)));
  ExpectSameRecords(reader, filled, true);
  // Every shooter, form and range has records, which name it by its GUID: it keeps it.
  TShootSqlDatabase &db = filled.Data.Db();
  ExpectSameItems(reader.Shooters(), db.Shooters(), reoIgnoreId, "shooter");
  ExpectSameItems(reader.Forms(), db.Forms(), reoIgnoreId, "form");
  ExpectSameRanges(reader.Ranges(), *db.Ranges());
}

// Writes under one locale and reads under the other, in both directions. The brace block closes
// the writing scope before the reading scope opens.
TEST(XMLRoundTrip, DocumentsTravelBetweenDecimalCommaAndDecimalPoint) {
  const QLocale comma(QLocale::German, QLocale::Germany);
  for (const auto &[writeLocale, readLocale] :
       {std::pair<QLocale, QLocale>{comma, QLocale::c()}, std::pair<QLocale, QLocale>{QLocale::c(), comma}}) {
    TFilledDatabase filled;
    QByteArray document;
    {
      TLocaleScope scope(writeLocale);
      document = filled.Export({});
    }
    TLocaleScope scope(readLocale);
    TXMLImport reader;
    reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
    ASSERT_TRUE(reader.ExecuteBytes(document));
    ExpectSameRanges(reader.Ranges(), *filled.Data.Db().Ranges());
    ExpectSameRecords(reader, filled, false);
  }
}

// The sample data holds the awkward cases of a real database: misses, shots off the rings and off
// the card, sighters short of the form, incomplete cards, calls and attributes.
TEST(XMLRoundTrip, SampleDataReadsBackUnchanged) {
  // Four shooters and sixty records from a fixed seed, so every run exports the same data.
  TSampleDatabase data;
  TSampleDataOptions options;
  options.Shooters = 4;
  options.Records = 60;
  options.Seed = 7;
  GenerateSampleData(data.Db(), options);
  TShootSqlDatabase &db = data.Db();
  db.Reinitialise();
  std::unique_ptr<TProviderDetailsSql> records = data.AllRecords();
  ASSERT_EQ(records->Count(), 60);

  TXMLExport exporter(db);
  exporter.SetRecordset(records.get());
  ListEverything(db, exporter);
  exporter.SetExportOptions(TSerializeOptions{soForms, soRanges, soShooters, soFormatOutput});
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.Execute(saStream, QStringConverter::Utf8, &buffer, QString());

  TXMLImport reader;
  reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  ASSERT_TRUE(reader.ExecuteBytes(buffer.data()));
  ExpectSameItems(reader.Shooters(), db.Shooters(), reoIgnoreId, "shooter");
  ExpectSameItems(reader.Forms(), db.Forms(), reoIgnoreId, "form");
  ExpectSameRanges(reader.Ranges(), *db.Ranges());
  ASSERT_EQ(reader.Details().Count(), records->Count());
  int shots = 0;
  for (int i = 0; i < records->Count(); ++i) {
    EXPECT_TRUE(reader.Details().Data(i)->ContentsEqual(*records->Data(i), reoIgnoreId)) << "record " << i;
    std::vector<std::pair<QString, QString>> attributes;
    for (const QString &line : records->RecordTags(i))
      attributes.emplace_back(TagLineName(line), TagLineValue(line));
    EXPECT_EQ(reader.AttributePairsForRecord(i), attributes) << "record " << i;
    shots += records->Data(i)->Shots().Count();
  }
  // Makes sure the comparison above covered at least one shot and did not pass on records that
  // were all empty.
  EXPECT_GT(shots, 0);
}

} // namespace
