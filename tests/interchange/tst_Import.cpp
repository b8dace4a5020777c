// The import engine: the analysis of clashes, applying the decisions for both importers, and the
// promise that an import either completes or leaves the database exactly as it was.

#include "InterchangeFixtures.h"
#include "interchange/uImportShared.h"
#include "interchange/uSqlImporter.h"
#include "interchange/uXMLExport.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace InterchangeTest;

namespace {

enum TSourceKind { skDatabase, skXml };

std::string KindName(const testing::TestParamInfo<TSourceKind> &info) {
  return info.param == skDatabase ? "Database" : "Xml";
}

// Every row of every table of the main database, in a stable order: "exactly as it was".
QStringList Dump(TSqliteConnection &connection) {
  QStringList tables;
  {
    TSqliteStatement query(connection,
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (query.Step())
      tables.append(query.ColumnText(0));
  }
  QStringList rows;
  for (const QString &table : tables) {
    TSqliteStatement query(connection, QStringLiteral("SELECT * FROM [%1]").arg(table));
    while (query.Step()) {
      QString row = table + QLatin1Char(':');
      for (int c = 0; c < query.ColumnCount(); ++c)
        row += QLatin1Char('|') + query.ColumnText(c);
      rows.append(row);
    }
  }
  rows.sort();
  return rows;
}

// The export dialog's document of every shooter, form and range of the database.
QString ExportAll(TShootSqlDatabase &db, const QString &path) {
  db.Initialise();
  TShootSqlExportList shooters, forms, ranges;
  for (int i = 0; i < db.Shooters()->Count(); ++i)
    shooters.push_back(db.Shooters()->Data(i)->Guid());
  for (int i = 0; i < db.Forms()->Count(); ++i)
    forms.push_back(db.Forms()->Data(i)->Guid());
  for (int i = 0; i < db.Ranges()->Count(); ++i)
    ranges.push_back(db.Ranges()->Data(i)->Guid());
  TXMLExport exporter(db);
  exporter.SetShootersList(shooters);
  exporter.SetFormsList(forms);
  exporter.SetRangesList(ranges);
  exporter.SetExportOptions(TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters, soFormatOutput});
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);
  return path;
}

// The file an importer of the kind reads for the source database.
QString SourceFile(TSourceKind kind, TSampleDatabase &source) {
  if (kind == skXml)
    return ExportAll(source.Db(), source.FilePath(QStringLiteral("source.vtdbxml")));
  return source.Db().FileName();
}

// The dialog's calling order up to the analysis.
std::unique_ptr<TShootSqlImporterBase> Analyse(TShootSqlDatabase &target, const QString &file,
                                               TImportItemStatesSet &states) {
  std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(target, file);
  EXPECT_TRUE(importer);
  if (!importer)
    return importer;
  EXPECT_TRUE(importer->Attach()) << importer->ErrorStr().toStdString();
  EXPECT_TRUE(importer->SanityCheck());
  EXPECT_TRUE(importer->VersionCheck());
  EXPECT_TRUE(importer->Initialise());
  importer->AnalyseImportShooters(states.Shooters);
  importer->AnalyseImportRanges(states.Ranges);
  importer->AnalyseImportForms(states.Forms);
  return importer;
}

QStringList FormNames(TShootSqlDatabase &db) {
  QStringList names;
  for (int i = 0; i < db.Forms()->Count(); ++i)
    names.append(db.Forms()->Data(i)->Name());
  names.sort();
  return names;
}

QString RecordColumn(TShootSqlDatabase &db, const QString &guid, const QString &column) {
  TSqliteStatement query(db.Connection(), QStringLiteral("SELECT %1 FROM tblRecords WHERE guid = ?").arg(column));
  query.BindText(1, guid);
  return query.Step() ? query.ColumnText(0) : QString();
}

// A source with one shooter, range and form "Prone" and a record on them.
struct TSource {
  TSampleDatabase Data;
  QUuid Shooter, Range, Form;
  QString Record;
  TSource(int formShots, std::int64_t stamp = 1700000000, const char *comment = "from the source") {
    Shooter = Data.AddShooter(QStringLiteral("Ann"));
    Range = Data.AddTargetRange();
    Form = Data.AddForm(QStringLiteral("Prone"), 2, formShots);
    Record =
        Data.AddRecord(Shooter, Form, Range, {{1, 2, true}, {3, 4}}, {{"Rifle", "Swing"}}, [&](TShootDetails &card) {
          card.SetComment(QString::fromUtf8(comment));
          card.SetUpdateStamp(stamp);
        });
  }
};

class ImportTest : public testing::TestWithParam<TSourceKind> {};

TEST_P(ImportTest, AFileImportedIntoTheDatabaseItCameFromChangesNothing) {
  TSampleDatabase target;
  TSampleDataOptions options;
  options.Shooters = 3;
  options.Records = 30;
  GenerateSampleData(target.Db(), options);
  const QString file = GetParam() == skXml ? ExportAll(target.Db(), target.FilePath(QStringLiteral("self.vtdbxml")))
                                           : target.FilePath(QStringLiteral("self.db"));
  if (GetParam() == skDatabase) {
    ASSERT_TRUE(QFile::copy(target.Db().FileName(), file));
  }
  const QStringList before = Dump(target.Db().Connection());

  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), file, states);
  for (const TImportItemStates *list : {&states.Shooters, &states.Ranges, &states.Forms}) {
    EXPECT_FALSE(list->empty());
    for (const TImportItemState &state : *list) {
      EXPECT_EQ(state.Status, iisNoConflict);
      EXPECT_EQ(state.ConflictResult, iicrKeepOriginal);
    }
  }
  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  EXPECT_EQ(summary.Records.Added + summary.Records.Updated, 0);
  EXPECT_EQ(summary.Records.Skipped, 30);
  EXPECT_EQ(Dump(target.Db().Connection()), before);
}

TEST_P(ImportTest, ASameFormUnderAnotherGuidMergesAndItsRecordsLandOnTheExistingForm) {
  TSampleDatabase target;
  const QUuid existing = target.AddForm(QStringLiteral("Prone"), 2, 10);
  TSource source(10);
  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), SourceFile(GetParam(), source.Data), states);
  ASSERT_EQ(states.Forms.size(), 1u);
  EXPECT_EQ(states.Forms[0].Status, iisNameAndContentsSameGuidDifferent);
  EXPECT_EQ(states.Forms[0].ConflictResult, iicrMakeSame);
  EXPECT_EQ(states.Forms[0].ConflictingGuid, existing);

  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  EXPECT_EQ(summary.Forms.Repointed, 1);
  EXPECT_EQ(summary.Records.Added, 1);
  EXPECT_EQ(FormNames(target.Db()), QStringList{QStringLiteral("Prone")});
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("formGuid")), GuidToText(existing));
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("shooterGuid")), GuidToText(source.Shooter));
  // The attributes came along.
  EXPECT_EQ(target.Db().TagsInterface().GetRecordTags(source.Record),
            QStringList{MakeTagLine(QStringLiteral("Rifle"), QStringLiteral("Swing"))});
}

TEST_P(ImportTest, OtherContentsKeptSeparateAddASecondFormOfTheSameName) {
  TSampleDatabase target;
  target.AddForm(QStringLiteral("Prone"), 2, 10);
  TSource source(15);
  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), SourceFile(GetParam(), source.Data), states);
  ASSERT_EQ(states.Forms.size(), 1u);
  EXPECT_EQ(states.Forms[0].Status, iisNameSameGuidAndContentsDifferent);
  EXPECT_EQ(states.Forms[0].ConflictResult, iicrAddImportAsDuplicate);

  importer->ExecuteThreaded(states, {});
  EXPECT_EQ(FormNames(target.Db()), (QStringList{QStringLiteral("Prone"), QStringLiteral("Prone")}));
  ASSERT_TRUE(target.Db().Forms()->ByGuid(source.Form));
  EXPECT_EQ(target.Db().Forms()->ByGuid(source.Form)->Data()->Shots(), 15);
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("formGuid")), GuidToText(source.Form));
}

TEST_P(ImportTest, ARecordIsReplacedOnlyByAStrictlyLaterOne) {
  struct TCase {
    std::int64_t SourceStamp;
    const char *Expected;
  };
  for (const TCase &c : {TCase{1700000000, "in the database"}, TCase{1800000000, "in the database"},
                         TCase{1800000001, "from the source"}}) {
    TSource source(10, c.SourceStamp);
    // The target holds the same shooter, range, form and record, its record stamped later or the same.
    TSampleDatabase target;
    const QString copy = target.FilePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(source.Data.Db().FileName(), copy));
    TShootSqlDatabase db(copy);
    db.Initialise();
    {
      TSqliteStatement update(db.Connection(),
                              QStringLiteral("UPDATE tblRecords SET updateStamp = 1800000000, comment = ?"));
      update.BindText(1, QStringLiteral("in the database"));
      update.Execute();
    }
    TImportItemStatesSet states;
    auto importer = Analyse(db, SourceFile(GetParam(), source.Data), states);
    importer->ExecuteThreaded(states, {});
    EXPECT_EQ(RecordColumn(db, source.Record, QStringLiteral("comment")), QString::fromUtf8(c.Expected))
        << "source stamp " << c.SourceStamp;
  }
}

// Everything that stops an import half way: the database ends exactly as it was, in its rows and
// in its loaded collections.
TEST_P(ImportTest, AFailedImportLeavesTheDatabaseExactlyAsItWas) {
  enum TFault { fInvalidPairing, fShortArray, fErrorInRecords, fCancel, fNoBackup };
  for (TFault fault : {fInvalidPairing, fShortArray, fErrorInRecords, fCancel, fNoBackup}) {
    SCOPED_TRACE(int(fault));
    TSampleDatabase target;
    target.AddForm(QStringLiteral("Prone"), 2, 10);
    target.AddShooter(QStringLiteral("Bob"));
    TSampleDatabase sourceData;
    TSampleDataOptions options;
    options.Shooters = 2;
    options.Records = 12;
    GenerateSampleData(sourceData.Db(), options);
    sourceData.AddForm(QStringLiteral("Prone"), 2, 10);
    const QStringList before = Dump(target.Db().Connection());
    const QByteArray bytesBefore = [&] {
      QFile file(target.Db().FileName());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      return file.readAll();
    }();

    TImportItemStatesSet states;
    auto importer = Analyse(target.Db(), SourceFile(GetParam(), sourceData), states);
    ASSERT_GE(states.Ranges.size(), 2u);
    std::function<bool()> stop;
    QString expected;
    switch (fault) {
    case fInvalidPairing:
      states.Ranges[1].ConflictResult = iicrMakeSame;
      expected = QStringLiteral("Invalid conflict resolution for \"1\"");
      break;
    case fShortArray:
      states.Forms.pop_back();
      expected = QStringLiteral("Conflict Resolutions not provided");
      break;
    case fErrorInRecords:
      importer->SetStepHook([](const QString &step, int index) {
        if (step == QStringLiteral("Records") && index == 5)
          throw EDatabaseError(QStringLiteral("disk I/O error"), 10);
      });
      expected = QStringLiteral("disk I/O error");
      break;
    case fCancel: {
      auto ticks = std::make_shared<int>(0);
      stop = [ticks] { return ++*ticks > 20; };
      expected = QStringLiteral("cancelled");
      break;
    }
    case fNoBackup:
      importer->SetBackupFileName(target.FilePath(QStringLiteral("missing/folder/backup.db")));
      expected = QStringLiteral("not started");
      break;
    }
    try {
      importer->ExecuteThreaded(states, {}, stop);
      ADD_FAILURE() << "the import succeeded";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().contains(expected)) << error.Message().toStdString();
    }
    EXPECT_EQ(Dump(target.Db().Connection()), before);
    QFile file(target.Db().FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytesBefore);
    EXPECT_EQ(target.Db().Forms()->Count(), 1);
    EXPECT_EQ(target.Db().Shooters()->Count(), 1);
    EXPECT_EQ(target.Db().Ranges()->Count(), 0);
    for (int i = 0; i < target.Db().Forms()->Count(); ++i)
      EXPECT_EQ(target.Db().Forms()->ItemAt(i)->Status(), isNormal);
    // No backup is left behind in the temporary folder's place of this test.
    EXPECT_FALSE(QFile::exists(target.FilePath(QStringLiteral("missing/folder/backup.db"))));
  }
}

INSTANTIATE_TEST_SUITE_P(Importers, ImportTest, testing::Values(skDatabase, skXml), KindName);

TEST(ImportRoundTrip, ExportImportExportGivesTheSameDocumentButForItsDate) {
  TSampleDatabase source;
  TSampleDataOptions options;
  options.Shooters = 4;
  options.Records = 60;
  options.Seed = 7;
  GenerateSampleData(source.Db(), options);
  const QString first = ExportAll(source.Db(), source.FilePath(QStringLiteral("first.vtdbxml")));

  TSampleDatabase fresh;
  TImportItemStatesSet states;
  auto importer = Analyse(fresh.Db(), first, states);
  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  EXPECT_EQ(summary.Records.Added, 60);
  const QString second = ExportAll(fresh.Db(), fresh.FilePath(QStringLiteral("second.vtdbxml")));

  const auto read = [](const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll())
                            .remove(QRegularExpression(QStringLiteral("datestamp=\"[^\"]*\"")))
                            .split(QLatin1Char('\n'));
    // The database keeps no order among a record's attributes (they come back in the order their
    // name and value pairs were first stored anywhere), so each record's attributes are compared
    // as a set.
    for (qsizetype i = 0; i < lines.size();) {
      qsizetype j = i;
      while (j < lines.size() && lines[j].contains(QStringLiteral("<attribute name=")))
        ++j;
      std::sort(lines.begin() + i, lines.begin() + j);
      i = j == i ? i + 1 : j;
    }
    return lines.join(QLatin1Char('\n'));
  };
  const QString a = read(first);
  const QString b = read(second);
  EXPECT_GT(a.size(), 10000);
  EXPECT_TRUE(a == b);
  const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < std::min(la.size(), lb.size()); ++i)
    if (la[i] != lb[i]) {
      ADD_FAILURE() << "line " << i << ":\n" << la[i].toStdString() << "\n" << lb[i].toStdString();
      break;
    }
}

TEST(ImportFileType, RecognisesDatabasesAndXmlByTheirFirstBytes) {
  struct TCase {
    QByteArray Bytes;
    TImportFileType Expected;
  };
  const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("<\0?\0x\0m\0l\0 \0v\0", 14);
  const TCase cases[] = {
      {QByteArray("SQLite format 3\0rest", 20), iftDatabase},
      {utf16, iftXML},
      {QByteArray("\xEF\xBB\xBF<vantoro version=\"2\">"), iftXML},
      {QByteArray("<?xml version=\"1.0\"?>"), iftXML},
      {QByteArray("<?xml"), iftXML},
      {QByteArray("<html><body>"), iftUnknown},
      {QByteArray("sqlite format 3"), iftUnknown},
      {QByteArray(), iftUnknown},
  };
  QTemporaryDir dir;
  int n = 0;
  for (const TCase &c : cases) {
    const QString path = dir.filePath(QString::number(n++));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Bytes);
    file.close();
    EXPECT_EQ(GetImportFileType(path), c.Expected) << c.Bytes.toStdString();
  }
  EXPECT_EQ(GetImportFileType(dir.filePath(QStringLiteral("absent"))), iftUnknown);
}

TEST(ImportExplanation, NamesTheKindAndBothNamesWhenTheyDiffer) {
  EXPECT_EQ(GetConflictStatusString(iisNameAndContentsSameGuidDifferent, QStringLiteral("form"),
                                    QStringLiteral(" prone "), QStringLiteral("Prone")),
            QStringLiteral("A version of form \"Prone\" is being imported that has been created on a different "
                           "computer."));
  EXPECT_EQ(GetConflictStatusString(iisGuidAndNameSameContentsDifferent, QStringLiteral("range"), QStringLiteral("Old"),
                                    QStringLiteral("New")),
            QStringLiteral("The version of range \"New/Old\" on this computer is different to the one being "
                           "imported. You may have updated one version."));
}

} // namespace
