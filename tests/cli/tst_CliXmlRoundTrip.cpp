// The interchange document from outside: a database written with export-xml, imported into a fresh
// database and written again holds the same data, and the imported records know their items.

#include "cli/CliFixture.h"

#include "foundation/uGlobal.h"
#include "interchange/uXMLImport.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A document read with every section.
struct TDocument {
  TXMLImport Reader;

  explicit TDocument(const QString &path) {
    Reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
    EXPECT_TRUE(Reader.Execute(saFile, path)) << path.toStdString();
  }
};

// Every item of `a` has an item of the same GUID and contents in `b`, and they hold as many.
template <class TProvider> void ExpectSameItems(const TProvider &a, const TProvider &b, const char *what) {
  ASSERT_EQ(a.Count(), b.Count()) << what;
  for (int i = 0; i < a.Count(); ++i) {
    const auto *match = b.ByGuid(a.Data(i)->Guid());
    ASSERT_NE(match, nullptr) << what << " " << a.Data(i)->PrimaryKey().toStdString();
    EXPECT_TRUE(a.Data(i)->ContentsEqual(*match->Data(), reoIgnoreId)) << what << " " << i;
  }
}

TEST_F(CliTest, ADatabaseExportedWithoutSelectionImportsCompletelyIntoAFreshOne) {
  ASSERT_EQ(
      RunCli({"--database", Db("a.db"), "generate", "--shooters", "3", "--records", "40", "--seed", "17"}).ExitCode, 0);
  const TRun exported = RunCli({"--database", Db("a.db"), "export-xml", Db("all.xml")});
  ASSERT_EQ(exported.ExitCode, 0) << exported.Err.toStdString();
  EXPECT_TRUE(exported.Out.startsWith("records\t40\n")) << exported.Out.toStdString();
  EXPECT_TRUE(exported.Out.contains("\nshooters\t3\n")) << exported.Out.toStdString();

  const TRun imported = RunCli({"--database", Db("b.db"), "import", Db("all.xml")});
  ASSERT_EQ(imported.ExitCode, 0) << imported.Err.toStdString() << imported.Out.toStdString();
  const TRun again = RunCli({"--database", Db("b.db"), "export-xml", Db("again.xml")});
  ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_EQ(again.Out, exported.Out);

  const TDocument first(Db("all.xml")), second(Db("again.xml"));
  ExpectSameItems(first.Reader.Shooters(), second.Reader.Shooters(), "shooter");
  ExpectSameItems(first.Reader.Forms(), second.Reader.Forms(), "form");
  ExpectSameItems(first.Reader.Ranges(), second.Reader.Ranges(), "range");
  ExpectSameItems(first.Reader.Details(), second.Reader.Details(), "record");
  QHash<QString, int> secondIndex;
  for (int i = 0; i < second.Reader.Details().Count(); ++i)
    secondIndex.insert(second.Reader.Details().Data(i)->PrimaryKey(), i);
  // The same attributes; a database lists a record's attributes in the order it first met their names.
  const auto sorted = [](std::vector<std::pair<QString, QString>> pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  };
  int attributes = 0;
  for (int i = 0; i < first.Reader.Details().Count(); ++i) {
    const QString guid = first.Reader.Details().Data(i)->PrimaryKey();
    EXPECT_EQ(sorted(first.Reader.AttributePairsForRecord(i)),
              sorted(second.Reader.AttributePairsForRecord(secondIndex.value(guid))))
        << guid.toStdString();
    attributes += int(first.Reader.AttributePairsForRecord(i).size());
  }
  EXPECT_GT(attributes, 0);

  // Every record of the imported database shows its shooter, form and range by name.
  const TRun list = RunCli({"--database", Db("b.db"), "list"});
  ASSERT_EQ(list.ExitCode, 0) << list.Err.toStdString();
  EXPECT_EQ(list.Out.count('\n'), 41);
  EXPECT_FALSE(list.Out.contains("<invalid>")) << list.Out.toStdString();
  QFile document(Db("again.xml"));
  ASSERT_TRUE(document.open(QIODevice::ReadOnly));
  EXPECT_FALSE(document.readAll().contains("<invalid>"));
}

} // namespace
