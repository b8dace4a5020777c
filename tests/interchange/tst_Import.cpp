// The import engine: the analysis of clashes, applying the decisions for both importers, and the
// promise that an import either completes or leaves the database exactly as it was.

#include "InterchangeFixtures.h"
#include "interchange/uImportFiles.h"
#include "interchange/uImportShared.h"
#include "interchange/uSqlImporter.h"
#include "interchange/uXMLExport.h"
#include "persistence/uDatabaseBackups.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace InterchangeTest;

namespace {

// Each parameterised import test runs twice: once reading the source database file directly, and
// once reading an XML document exported from it.
enum TSourceKind { skDatabase, skXml };

// Gives the parameterised test names a readable suffix instead of an index.
std::string KindName(const testing::TestParamInfo<TSourceKind> &info) {
  return info.param == skDatabase ? "Database" : "Xml";
}

// Every row of every table of the main database, in a stable order: "exactly as it was".
QStringList Dump(TSqliteConnection &connection) {
  // Table names are read from sqlite_master in name order. The statement lives in its own block,
  // so it is finished before the per-table queries run on the same connection.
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
      // Each row becomes "table:" followed by "|value" for each column. For example, a form row
      // might read "tblForms:|{guid}|Prone|…", so rows from different tables never compare equal.
      QString row = table + QLatin1Char(':');
      for (int c = 0; c < query.ColumnCount(); ++c)
        row += QLatin1Char('|') + query.ColumnText(c);
      rows.append(row);
    }
  }
  // Sorting makes two dumps equal whenever they hold the same rows, whatever the order in which
  // the tables return them.
  rows.sort();
  return rows;
}

// The export dialog's document of every shooter, form and range of the database.
QString ExportAll(TShootSqlDatabase &db, const QString &path) {
  db.Initialise();
  TXMLExport exporter(db);
  ListEverything(db, exporter);
  // The round-trip test compares these documents line by line and sorts runs of attribute lines,
  // so it depends on the formatted layout. Record statistics are left out.
  exporter.SetExportOptions(TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters, soFormatOutput});
  exporter.Execute(saFile, QStringConverter::Utf8, nullptr, path);
  return path;
}

// The file an importer of the kind reads for the source database.
QString SourceFile(TSourceKind kind, TSampleDatabase &source) {
  // For XML the source is exported beside its database and the document's path is returned. For a
  // database, the source's own file is imported.
  if (kind == skXml)
    return ExportAll(source.Db(), source.FilePath(QStringLiteral("source.vtdbxml")));
  return source.Db().FileName();
}

// The dialog's calling order up to the analysis.
std::unique_ptr<TShootSqlImporterBase> Analyse(TShootSqlDatabase &target, const QString &file,
                                               TImportItemStatesSet &states) {
  // These steps follow the dialog's order. gtest's ASSERT macros need a void function, so failures
  // here are recorded with EXPECT and a null importer is returned as it is.
  std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(target, file);
  EXPECT_TRUE(importer);
  if (!importer)
    return importer;
  EXPECT_TRUE(importer->Attach()) << importer->ErrorStr().toStdString();
  EXPECT_TRUE(importer->SanityCheck());
  EXPECT_TRUE(importer->VersionCheck());
  EXPECT_TRUE(importer->Initialise());
  // The three analyses fill the shooter, range and form state lists that ExecuteThreaded later
  // takes as the user's decisions.
  importer->AnalyseImportShooters(states.Shooters);
  importer->AnalyseImportRanges(states.Ranges);
  importer->AnalyseImportForms(states.Forms);
  return importer;
}

// The names are sorted so that checks ignore collection order. Duplicates are kept, so two forms
// called "Prone" appear as two entries.
QStringList FormNames(TShootSqlDatabase &db) {
  QStringList names;
  for (int i = 0; i < db.Forms()->Count(); ++i)
    names.append(db.Forms()->Data(i)->Name());
  names.sort();
  return names;
}

// The column name is pasted into the SQL and the GUID is bound. A missing record gives a null
// QString, so a test can tell "not stored" from any stored value.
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
  // The form has 2 sighters and formShots shots, so a test can make it equal to the target's
  // "Prone" (10 shots) or different from it (15). The record has one sighter and one shot, the
  // attribute Rifle=Swing, and the given comment and update stamp.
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

// The target is imported into itself, with 3 shooters and 30 records. For the database kind the
// file is a byte copy of the target, so every GUID, name and stamp matches.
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
  // The snapshot is taken before analysis, so even the analysis must not write anything.
  const QStringList before = Dump(target.Db().Connection());

  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), file, states);
  // Every item matches by GUID, name and contents, so each one is reported without conflict and
  // keeps the database's version by default.
  for (const TImportItemStates *list : {&states.Shooters, &states.Ranges, &states.Forms}) {
    EXPECT_FALSE(list->empty());
    for (const TImportItemState &state : *list) {
      EXPECT_EQ(state.Status, iisNoConflict);
      EXPECT_EQ(state.ConflictResult, iicrKeepOriginal);
    }
  }
  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  // No record is later than its own copy, so all 30 are skipped, and the dump must be unchanged
  // row for row.
  EXPECT_EQ(summary.Records.Added + summary.Records.Updated, 0);
  EXPECT_EQ(summary.Records.Skipped, 30);
  EXPECT_EQ(Dump(target.Db().Connection()), before);
}

// The source's "Prone" has the same name and contents (2 sighters, 10 shots) as the target's but
// another GUID. It is offered for merging by default and names the target's GUID as the one it
// clashes with.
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
  // The merge counts as a re-pointed form rather than an added one. The record is stored under the
  // target's form GUID, while its shooter, which has no clash, keeps the source's GUID.
  EXPECT_EQ(summary.Forms.Repointed, 1);
  EXPECT_EQ(summary.Records.Added, 1);
  EXPECT_EQ(FormNames(target.Db()), QStringList{QStringLiteral("Prone")});
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("formGuid")), GuidToText(existing));
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("shooterGuid")), GuidToText(source.Shooter));
  // The attributes came along.
  EXPECT_EQ(target.Db().TagsInterface().GetRecordTags(source.Record),
            QStringList{MakeTagLine(QStringLiteral("Rifle"), QStringLiteral("Swing"))});
}

// The source's form has 15 shots against the target's 10. The same name with different contents is
// added as a duplicate under its own GUID, and the record keeps pointing at it.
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
  // The target's record is stamped 1800000000. The source stamps are earlier, equal and one later,
  // so only the third case replaces the comment. An equal stamp keeps the database's version.
  for (const TCase &c : {TCase{1700000000, "in the database"}, TCase{1800000000, "in the database"},
                         TCase{1800000001, "from the source"}}) {
    TSource source(10, c.SourceStamp);
    // The target holds the same shooter, range, form and record, its record stamped later or the same.
    TSampleDatabase target;
    const QString copy = target.FilePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(source.Data.Db().FileName(), copy));
    // The target database is a byte copy of the source, opened separately. The TSampleDatabase
    // only supplies the temporary folder.
    TShootSqlDatabase db(copy);
    db.Initialise();
    {
      // No WHERE clause is needed because the copy holds exactly one record.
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
  // The five ways to fail are: a range given MakeSame when it has no clash; one fewer form
  // decision than forms; a database error thrown while the sixth record (index 5) is stored;
  // cancelling through the stop callback; and a backup path in a folder that does not exist.
  enum TFault { fInvalidPairing, fShortArray, fErrorInRecords, fCancel, fNoBackup };
  for (TFault fault : {fInvalidPairing, fShortArray, fErrorInRecords, fCancel, fNoBackup}) {
    SCOPED_TRACE(int(fault));
    TSampleDatabase target;
    // The target starts with one form and one shooter and no ranges. The source's extra "Prone"
    // matches the target's, so the forms list carries a real conflict.
    target.AddForm(QStringLiteral("Prone"), 2, 10);
    target.AddShooter(QStringLiteral("Bob"));
    TSampleDatabase sourceData;
    TSampleDataOptions options;
    options.Shooters = 2;
    options.Records = 12;
    GenerateSampleData(sourceData.Db(), options);
    sourceData.AddForm(QStringLiteral("Prone"), 2, 10);
    const QStringList before = Dump(target.Db().Connection());
    // The file's bytes are compared as well as its rows, so a rollback that rewrote the file with
    // equal content would still fail.
    const QByteArray bytesBefore = [&] {
      QFile file(target.Db().FileName());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      return file.readAll();
    }();

    TImportItemStatesSet states;
    auto importer = Analyse(target.Db(), SourceFile(GetParam(), sourceData), states);
    // At least two ranges are needed because the invalid-pairing case changes the decision at
    // index 1.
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
      // The counter is held by a shared pointer so that copies of the std::function share it.
      // Calls 1 to 20 return false and the 21st asks to stop.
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
      // Each fault must end in an EVantoroError whose message holds the text chosen above.
      // Reaching the next line means the import wrongly succeeded.
      importer->ExecuteThreaded(states, {}, stop);
      ADD_FAILURE() << "the import succeeded";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().contains(expected)) << error.Message().toStdString();
    }
    EXPECT_EQ(Dump(target.Db().Connection()), before);
    QFile file(target.Db().FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytesBefore);
    // The in-memory collections must also be as before: 1 form, 1 shooter, 0 ranges, and no form
    // left in a state other than isNormal by the undone import.
    EXPECT_EQ(target.Db().Forms()->Count(), 1);
    EXPECT_EQ(target.Db().Shooters()->Count(), 1);
    EXPECT_EQ(target.Db().Ranges()->Count(), 0);
    for (int i = 0; i < target.Db().Forms()->Count(); ++i)
      EXPECT_EQ(target.Db().Forms()->ItemAt(i)->Status(), isNormal);
    // No backup is left behind in the temporary folder's place of this test.
    EXPECT_FALSE(QFile::exists(target.FilePath(QStringLiteral("missing/folder/backup.db"))));
  }
}

// Another program reading the database holds its shared lock through the import's commit: the
// commit cannot complete, and the import must say so instead of reporting what it did not store.
TEST_P(ImportTest, ACommitThatFailsIsAnErrorAndTheDatabaseStaysAsItWas) {
  TSampleDatabase target;
  target.AddShooter(QStringLiteral("Bob"));
  TSource source(10);
  const QStringList before = Dump(target.Db().Connection());
  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), SourceFile(GetParam(), source.Data), states);
  {
    // A second connection starts a transaction and reads from the database, and it keeps its
    // shared lock until the COMMIT below. While it holds the lock, the import's commit cannot
    // finish.
    TSqliteConnection reader(target.Db().FileName());
    reader.Exec(QStringLiteral("BEGIN; SELECT count(*) FROM tblRecords;"));
    try {
      importer->ExecuteThreaded(states, {});
      ADD_FAILURE() << "the import reported success";
    } catch (const EVantoroError &error) {
      const QString message = error.Message();
      // The message must say that saving failed, name the database file, point at another program,
      // and state that nothing was imported.
      EXPECT_TRUE(message.contains(QStringLiteral("could not be saved"))) << message.toStdString();
      EXPECT_TRUE(message.contains(target.Db().FileName())) << message.toStdString();
      EXPECT_TRUE(message.contains(QStringLiteral("another program"))) << message.toStdString();
      EXPECT_TRUE(message.contains(QStringLiteral("Nothing was imported"))) << message.toStdString();
    }
    reader.Exec(QStringLiteral("COMMIT"));
  }
  EXPECT_EQ(Dump(target.Db().Connection()), before);
  // Once the lock is released, the rows and the loaded collections still show only Bob and no
  // forms, so nothing half-stored was kept in memory.
  EXPECT_EQ(target.Db().Shooters()->Count(), 1);
  EXPECT_EQ(target.Db().Forms()->Count(), 0);
}

// A source item taken out of the source, its records made to name `reference` instead.
struct TDrop {
  TImportKind Kind;
  QUuid Item;
  QString Reference;
};

// Applies the drops to the source database, or to the document written from it.
QString SourceWithDrops(TSourceKind kind, TSampleDatabase &source, const std::vector<TDrop> &drops) {
  // For a database source, the item's row is deleted and every record's key column for that kind
  // is rewritten from the item's GUID to Reference, directly in SQL.
  if (kind == skDatabase) {
    for (const TDrop &drop : drops) {
      const QString table = drop.Kind == ikShooter ? QStringLiteral("tblShooters")
                            : drop.Kind == ikForm  ? QStringLiteral("tblForms")
                                                   : QStringLiteral("tblRanges");
      TSqliteStatement remove(source.Db().Connection(), QStringLiteral("DELETE FROM %1 WHERE guid = ?").arg(table));
      remove.BindText(1, GuidToText(drop.Item));
      remove.Execute();
      TSqliteStatement repoint(
          source.Db().Connection(),
          QStringLiteral("UPDATE tblRecords SET %1 = ? WHERE %1 = ?").arg(RecordKeyColumn(drop.Kind)));
      repoint.BindText(1, drop.Reference);
      repoint.BindText(2, GuidToText(drop.Item));
      repoint.Execute();
    }
    return source.Db().FileName();
  }
  const QString path = ExportAll(source.Db(), source.FilePath(QStringLiteral("source.vtdbxml")));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  for (const TDrop &drop : drops) {
    // The GUID's braces are regex quantifier characters, so the uid attribute text is escaped
    // before it is built into a pattern.
    const QString uid = QRegularExpression::escape(QStringLiteral("uid=\"%1\"").arg(GuidToText(drop.Item)));
    // The declaration goes (the record's own reference is an element with text, never empty).
    const QString declaration = drop.Kind == ikShooter ? QStringLiteral("<shooter [^>]*%1[^>]*/>").arg(uid)
                                : drop.Kind == ikForm
                                    ? QStringLiteral("<form [^>]*%1[^>]*>\\s*<sighters>.*?</form>").arg(uid)
                                    : QStringLiteral("<range [^>]*%1[^>]*>\\s*<distance>.*?</range>").arg(uid);
    const qsizetype size = text.size();
    // Matching across lines with the lazy ".*?" stops at the first closing tag, so only the
    // declaration of this one form or range is removed. A shooter declaration is a single empty
    // element.
    text.remove(QRegularExpression(declaration, QRegularExpression::DotMatchesEverythingOption));
    // Checks that the pattern matched something, so a change in the export layout cannot silently
    // leave the item in place.
    EXPECT_LT(text.size(), size) << declaration.toStdString();
    // The remaining uid attributes are the records' references. An empty Reference leaves uid="",
    // which the analysis reports as "shooter not given".
    text.replace(QStringLiteral("uid=\"%1\"").arg(GuidToText(drop.Item)),
                 QStringLiteral("uid=\"%1\"").arg(drop.Reference));
  }
  // The file is reopened truncated and rewritten; QFile flushes and closes it when it goes out of
  // scope.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  return path;
}

// Records whose shooter, form or range is in neither the source nor the database are never stored:
// the analysis lists them, the import is refused while they are there, and leaving them out imports
// the rest. A key re-pointed by a merge, or naming an item of the database only, resolves.
TEST_P(ImportTest, RecordsThatPointNowhereAreListedAndRefusedUnlessLeftOut) {
  TSampleDatabase target;
  const QUuid targetForm = target.AddForm(QStringLiteral("Prone"), 2, 10);
  const QUuid targetShooter = target.AddShooter(QStringLiteral("Cy"));
  const QStringList before = Dump(target.Db().Connection());

  TSampleDatabase source;
  const QUuid ann = source.AddShooter(QStringLiteral("Ann"));
  const QUuid ghost = source.AddShooter(QStringLiteral("Ghost"));
  const QUuid stand = source.AddShooter(QStringLiteral("Stand-in"));
  const QUuid prone = source.AddForm(QStringLiteral("Prone"), 2, 10);
  const QUuid gone = source.AddForm(QStringLiteral("Gone"), 0, 5);
  const QUuid range = source.AddTargetRange();
  const QUuid lost = source.AddTargetRange(QStringLiteral("Lost"));
  // Each card has one shot and a distinct day in May 2024, and the unresolved list below is
  // ordered by those days.
  const auto card = [&](const QUuid &shooter, const QUuid &form, const QUuid &on, int day) {
    return source.AddRecord(shooter, form, on, {{1, 2}}, {},
                            [day](TShootDetails &details) { details.SetDate(EncodeDateTime(2024, 5, day, 10, 0, 0)); });
  };
  const QString merged = card(ann, prone, range, 1); // form merged into the database's
  const QString onCy = card(stand, prone, range, 2); // shooter only in the database
  card(ghost, prone, range, 5);                      // shooter not given
  card(ann, gone, range, 3);                         // form not a GUID
  card(ann, prone, lost, 4);                         // range unknown
  const QString file = SourceWithDrops(GetParam(), source,
                                       {{ikShooter, ghost, QString()},
                                        {ikForm, gone, QStringLiteral("not-a-guid")},
                                        {ikRange, lost, QStringLiteral("{00000000-0000-0000-0000-0000000000AB}")},
                                        {ikShooter, stand, GuidToText(targetShooter)}});

  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), file, states);
  ASSERT_EQ(states.Forms.size(), 1u);
  EXPECT_EQ(states.Forms[0].ConflictResult, iicrMakeSame);
  const TUnresolvedRecords unresolved = importer->FindUnresolvedRecords();
  // The three are listed by date: day 3 (form), day 4 (range), day 5 (shooter). Each description
  // says which of its keys resolve.
  ASSERT_EQ(unresolved.size(), 3u);
  // In order of date, each saying what resolves and what does not.
  EXPECT_EQ(unresolved[0].Description, QStringLiteral("shooter Ann, form unknown (\"not-a-guid\"), range 300 yards"));
  EXPECT_EQ(unresolved[1].Description,
            QStringLiteral("shooter Ann, form Prone, range unknown (\"{00000000-0000-0000-0000-0000000000AB}\")"));
  EXPECT_EQ(unresolved[2].Description, QStringLiteral("shooter not given, form Prone, range 300 yards"));
  // With 3 unresolved records and 2 shown, the message names the count and the file, lists two
  // lines that each start with the date and two spaces, and ends with "and 1 more".
  const QString message = importer->UnresolvedRecordsMessage(unresolved, 2);
  EXPECT_TRUE(message.startsWith(QStringLiteral("3 records in \"%1\"").arg(file))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("2024-05-03 10:00:00  shooter Ann, form unknown")));
  EXPECT_TRUE(message.endsWith(QStringLiteral("and 1 more"))) << message.toStdString();

  try {
    importer->ExecuteThreaded(states, {});
    ADD_FAILURE() << "records that point nowhere were imported";
  } catch (const EVantoroError &error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("3 records in"))) << error.Message().toStdString();
  }
  // The refused import must not have touched the database.
  EXPECT_EQ(Dump(target.Db().Connection()), before);

  TImportItemStatesSet again;
  // A fresh analysis and importer are needed for the second run.
  importer = Analyse(target.Db(), file, again);
  importer->SetLeaveOutUnresolved(true);
  const TImportSummary summary = importer->ExecuteThreaded(again, {});
  // With leave-out set, the merged card and the card on Cy are added (2) and the three unresolved
  // ones are counted as left out.
  EXPECT_EQ(summary.Records.Added, 2);
  EXPECT_EQ(summary.Records.LeftOut, 3);
  EXPECT_EQ(RecordColumn(target.Db(), merged, QStringLiteral("formGuid")), GuidToText(targetForm));
  EXPECT_EQ(RecordColumn(target.Db(), onCy, QStringLiteral("shooterGuid")), GuidToText(targetShooter));
  // Every stored record shows with its shooter, form and range.
  TSqliteStatement orphans(
      target.Db().Connection(),
      QStringLiteral("SELECT count(*) FROM tblRecords r WHERE NOT EXISTS (SELECT 1 FROM tblShooters "
                     "s WHERE s.guid = r.shooterGuid) OR NOT EXISTS (SELECT 1 FROM tblForms f WHERE "
                     "f.guid = r.formGuid) OR NOT EXISTS (SELECT 1 FROM tblRanges g WHERE g.guid = "
                     "r.rangeGuid)"));
  ASSERT_TRUE(orphans.Step());
  EXPECT_EQ(orphans.ColumnInt(0), 0);
}

// Records already in the database that name the source's form (an earlier import brought them
// without it) follow the merge too, in the same transaction as the import.
TEST_P(ImportTest, AMergeRepointsTheRecordsAlreadyInTheDatabase) {
  TSampleDatabase target;
  const QUuid existing = target.AddForm(QStringLiteral("Prone"), 2, 10);
  TSource source(10);
  const QUuid shooter = target.AddShooter(QStringLiteral("Ann"));
  const QUuid range = target.AddTargetRange(QStringLiteral("Club"));
  QStringList waiting;
  for (int i = 0; i < 3; ++i)
    waiting.append(target.AddRecord(shooter, source.Form, range, {{i, i}}));
  const QString file = SourceFile(GetParam(), source.Data);
  const QStringList before = Dump(target.Db().Connection());

  // A failure later in the import takes the re-pointing back with everything else.
  {
    TImportItemStatesSet states;
    auto importer = Analyse(target.Db(), file, states);
    // The hook throws at the first record step. The dump afterwards shows that re-pointing the
    // waiting records was undone together with everything else.
    importer->SetStepHook([](const QString &step, int) {
      if (step == QStringLiteral("Records"))
        throw EVantoroError(QStringLiteral("disk I/O error"));
    });
    EXPECT_THROW(importer->ExecuteThreaded(states, {}), EVantoroError);
    EXPECT_EQ(Dump(target.Db().Connection()), before);
  }
  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), file, states);
  ASSERT_EQ(states.Forms.size(), 1u);
  ASSERT_EQ(states.Forms[0].ConflictResult, iicrMakeSame);
  importer->ExecuteThreaded(states, {});
  // After a successful merge, the records already in the database and the imported one all point
  // at the target's form, and only one "Prone" remains.
  for (const QString &record : waiting)
    EXPECT_EQ(RecordColumn(target.Db(), record, QStringLiteral("formGuid")), GuidToText(existing));
  EXPECT_EQ(RecordColumn(target.Db(), source.Record, QStringLiteral("formGuid")), GuidToText(existing));
  EXPECT_EQ(FormNames(target.Db()), QStringList{QStringLiteral("Prone")});
}

// A source that lists a shooter, form or range twice is refused at once, with a message that names
// the file and the item.
TEST_P(ImportTest, ASourceListingAnItemTwiceIsRefusedByName) {
  TSampleDatabase target;
  TSource source(10);
  QString file;
  if (GetParam() == skDatabase) {
    // Copies every shooter row with its GUID under the name "Ann again". The source has one
    // shooter, so its GUID appears twice.
    source.Data.Db().Connection().Exec(
        QStringLiteral("INSERT INTO tblShooters (guid, name) SELECT guid, 'Ann again' FROM tblShooters"));
    file = source.Data.Db().FileName();
  } else {
    file = ExportAll(source.Data.Db(), source.Data.FilePath(QStringLiteral("twice.vtdbxml")));
    QFile document(file);
    ASSERT_TRUE(document.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(document.readAll());
    const QRegularExpressionMatch declaration = QRegularExpression(QStringLiteral("<shooter [^>]*/>")).match(text);
    ASSERT_TRUE(declaration.hasMatch());
    // The first shooter declaration is inserted again right after itself, giving two declarations
    // with the same uid.
    text.insert(declaration.capturedEnd(), declaration.captured());
    // The file was read to its end through a read-write handle, so it is truncated before the new
    // text is written.
    document.resize(0);
    document.write(text.toUtf8());
  }
  std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(target.Db(), file);
  ASSERT_TRUE(importer);
  ASSERT_TRUE(importer->Attach()) << importer->ErrorStr().toStdString();
  EXPECT_FALSE(importer->SanityCheck());
  const QString message = importer->ErrorStr();
  EXPECT_TRUE(message.contains(file)) << message.toStdString();
  EXPECT_TRUE(message.contains(GuidToText(source.Shooter))) << message.toStdString();
  // The prefix "shooter \"Ann" matches whichever of the two names the message reports.
  EXPECT_TRUE(message.contains(QStringLiteral("shooter \"Ann"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("more than once"))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Importers, ImportTest, testing::Values(skDatabase, skXml), KindName);

// A damaged or foreign source is named as such: the message is about the source, never the
// database it was to be imported into.
TEST(DatabaseImport, ADamagedOrForeignSourceIsNamedAndTheDatabaseIsNot) {
  TSampleDatabase target;
  TSampleDatabase other;
  TSampleDataOptions options;
  options.Shooters = 3;
  options.Records = 200;
  GenerateSampleData(other.Db(), options);
  const QString damaged = target.FilePath(QStringLiteral("damaged.db"));
  {
    QFile source(other.Db().FileName());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The source is more than four 4096-byte pages long, so keeping only the first 4096 bytes
    // truncates real content behind a valid header.
    ASSERT_GT(source.size(), 4096 * 4);
    QFile head(damaged);
    ASSERT_TRUE(head.open(QIODevice::WriteOnly));
    head.write(source.read(4096));
  }
  const QString names = target.FilePath(QStringLiteral("names.db"));
  {
    TSqliteConnection connection(names);
    // The expected table names are present, each with a single column x, so the file opens as
    // SQLite but does not match the schema.
    for (const char *table : {"vantoro", "tblForms", "tblRanges", "tblRangesRings", "tblShooters", "tblRecords",
                              "tblRecordsShots", "tblTags", "tblRecordsTags"})
      connection.Exec(QStringLiteral("CREATE TABLE %1 (x TEXT)").arg(QString::fromLatin1(table)));
  }
  struct TCase {
    QString File;
    const char *Expected;
  };
  for (const TCase &c : {TCase{damaged, "is damaged"}, TCase{names, "is not a Vantoro database"}}) {
    SCOPED_TRACE(c.File.toStdString());
    std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(target.Db(), c.File);
    ASSERT_TRUE(importer);
    // The && chain stops at the first failing step. Whichever step refuses the file, ErrorStr must
    // name the source, not the target, and must not claim a newer version.
    const bool usable = importer->Attach() && importer->SanityCheck() && importer->VersionCheck();
    EXPECT_FALSE(usable);
    const QString message = importer->ErrorStr();
    EXPECT_TRUE(message.contains(c.File)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.Expected))) << message.toStdString();
    EXPECT_FALSE(message.contains(target.Db().FileName())) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("newer"))) << message.toStdString();
  }
}

// Committed changes that a source database still holds in its write-ahead log are imported, and
// the source's files stay as they were.
TEST(DatabaseImport, ChangesInTheSourcesWriteAheadLogAreImported) {
  TSampleDatabase target;
  TSampleDatabase source;
  // With WAL and automatic checkpoints turned off, the changes committed below stay in the -wal
  // file and never reach the main file.
  source.Db().Connection().Exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"));
  const QUuid shooter = source.AddShooter(QStringLiteral("Wal"));
  const QUuid form = source.AddForm(QStringLiteral("Logged"), 0, 5);
  const QUuid range = source.AddTargetRange();
  const QString record = source.AddRecord(shooter, form, range, {{3, 3}});
  const QString file = source.Db().FileName();
  ASSERT_TRUE(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
  const auto bytes = [](const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  const QByteArray main = bytes(file);

  TImportItemStatesSet states;
  auto importer = Analyse(target.Db(), file, states);
  const TImportSummary summary = importer->ExecuteThreaded(states, {});
  EXPECT_EQ(summary.Records.Added, 1);
  EXPECT_EQ(RecordColumn(target.Db(), record, QStringLiteral("shooterGuid")), GuidToText(shooter));
  // The main file's bytes must be unchanged, so reading the log did not checkpoint it into the
  // source.
  EXPECT_EQ(bytes(file), main);
}

// Working files live beside the database under names that carry the process id; those of a process
// that is gone are removed by the next importer, those of a running one stay.
TEST(DatabaseImport, WorkingFilesLiveBesideTheDatabaseAndLeftoversAreRemoved) {
  TSampleDatabase target;
  TSource source(10);
  const QDir folder(target.Dir());
  const QDir temp(QDir::tempPath());
  // Files in the system temporary folder matching this pattern are listed before the import, and
  // the same list must be there afterwards.
  const QStringList tempBefore = temp.entryList({QStringLiteral("VT~*")}, QDir::Files);
  const auto workFiles = [&folder] {
    return folder.entryList({QStringLiteral(".Vantoro.db.vt-*")}, QDir::Files | QDir::Hidden);
  };

  // A process that cannot be running (beyond the system's largest process id), and this one.
  const qint64 gone = 999999999;
  const QString own = QString::number(QCoreApplication::applicationPid());
  // The planted leftovers are a source copy and its journal from the process that cannot exist, a
  // restore file under this process's id, and a name with no numeric id.
  for (const QString &name :
       {QStringLiteral(".Vantoro.db.vt-%1-source-abc.tmp").arg(gone),
        QStringLiteral(".Vantoro.db.vt-%1-source-abc.tmp-journal").arg(gone),
        QStringLiteral(".Vantoro.db.vt-%1-restore-def.tmp").arg(own), QStringLiteral(".Vantoro.db.vt-x-odd.tmp")}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  {
    std::unique_ptr<TShootSqlImporterBase> importer = CreateImporter(target.Db(), source.Data.Db().FileName());
    ASSERT_TRUE(importer);
    // Checked right after CreateImporter: the gone process's files are already removed, this
    // process's restore file stays, and exactly one source working copy exists under this
    // process's id.
    const QStringList during = workFiles();
    EXPECT_FALSE(during.contains(QStringLiteral(".Vantoro.db.vt-%1-source-abc.tmp").arg(gone)));
    EXPECT_FALSE(during.contains(QStringLiteral(".Vantoro.db.vt-%1-source-abc.tmp-journal").arg(gone)));
    EXPECT_TRUE(during.contains(QStringLiteral(".Vantoro.db.vt-%1-restore-def.tmp").arg(own)));
    // The source's working copy is here, under this process's id.
    EXPECT_EQ(during.filter(QRegularExpression(QStringLiteral("^\\.Vantoro\\.db\\.vt-%1-source-").arg(own))).size(), 1)
        << during.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(importer->Attach());
    ASSERT_TRUE(importer->SanityCheck());
    ASSERT_TRUE(importer->Initialise());
    TImportItemStatesSet states;
    importer->AnalyseImportShooters(states.Shooters);
    importer->AnalyseImportRanges(states.Ranges);
    importer->AnalyseImportForms(states.Forms);
    importer->ExecuteThreaded(states, {});
  }
  // After the importer is destroyed, its own working copy is gone as well. Only the live process's
  // file and the oddly named one remain.
  EXPECT_EQ(workFiles(), (QStringList{QStringLiteral(".Vantoro.db.vt-%1-restore-def.tmp").arg(own),
                                      QStringLiteral(".Vantoro.db.vt-x-odd.tmp")}));
  EXPECT_EQ(temp.entryList({QStringLiteral("VT~*")}, QDir::Files), tempBefore);
  // The copy the import was ready to restore from stays as the automatic backup before it.
  const std::vector<TDatabaseBackup> backups = TDatabaseBackups::List(target.Db().FileName());
  // Exactly one backup is listed, and it is tagged with the import reason.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups.front().Reason, BackupReasons::Import);
}

// Anything but a regular file is refused by its kind, before a byte of it is read: a named pipe
// nobody writes to would hold the import for ever, a device would never end.
TEST(ImportFileKind, PipesDevicesAndFoldersAreRefusedUnread) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.xml"));
  // The cases are a named pipe that nobody writes to, a folder, an empty file, and a path that
  // does not exist.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.xml"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString empty = dir.filePath(QStringLiteral("empty.xml"));
  {
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct TCase {
    QString File;
    const char *Expected;
  };
  std::vector<TCase> cases = {{fifo, "a named pipe"},
                              {folder, "is a folder"},
                              {empty, "is empty"},
                              {dir.filePath(QStringLiteral("absent.xml")), "does not exist"}};
  // A device like the endless one of the system, made here (root only).
  const QString device = dir.filePath(QStringLiteral("zero.db"));
  // Creating a device node needs root, so the two device cases run only when mknod succeeds. The
  // symlink case must be refused as a device, so the link is followed before the kind is judged.
  if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
    const QString link = dir.filePath(QStringLiteral("link.db"));
    ASSERT_TRUE(QFile::link(device, link));
    cases.push_back({device, "a device"});
    cases.push_back({link, "a device"});
  }
  TSampleDatabase target;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    // Every case is both reported as an unknown type and refused by CreateImporter with an error
    // that names the file and its kind.
    EXPECT_EQ(GetImportFileType(c.File), iftUnknown);
    try {
      CreateImporter(target.Db(), c.File);
      ADD_FAILURE() << "accepted";
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().contains(c.File)) << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.Expected))) << error.Message().toStdString();
    }
  }
}

TEST(ImportRoundTrip, ExportImportExportGivesTheSameDocumentButForItsDate) {
  TSampleDatabase source;
  TSampleDataOptions options;
  options.Shooters = 4;
  options.Records = 60;
  options.Seed = 7;
  // Seed 7 makes the generated data the same on each run. It is exported, imported into an empty
  // database, and exported again.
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
    // The datestamp attributes are removed because each export writes its own time.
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
  // Checks that the document has real content, so two empty exports cannot pass as equal.
  EXPECT_GT(a.size(), 10000);
  EXPECT_TRUE(a == b);
  // The line loop only points at the first difference to make a failure readable. The equality
  // check above decides the result.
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
  // The lengths are given explicitly because these bytes contain zeros, which would end a plain
  // C-string constructor early.
  const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("<\0?\0x\0m\0l\0 \0v\0", 14);
  // The cases show that the SQLite header match is case-sensitive; that UTF-16 with a byte order
  // mark counts as XML; and that a UTF-8 byte order mark followed by a vantoro element counts
  // without a declaration, while an html element does not. An empty or absent file is unknown.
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
  // The names " prone " and "Prone" differ only in case and spaces, so only "Prone" appears.
  // Different names are shown as "New/Old", the second name given first.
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
