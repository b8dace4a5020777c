// The database window's outputs run on the task runner under the progress window: the bar reaches
// its end, a cancelled output leaves no file and says so, and pictures that fail are reported.

#include "CylindraFixture.h"

#include "interchange/uProgress.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "painter/uRecordPicture.h"
#include "support/ModalDialogs.h"
#include "support/ProgressSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

namespace CylindraTest {
namespace {

using TestSupport::AnswerNextDialog;
using TestSupport::CancelProgressWhenShown;

class CylindraOutputTest : public TCylindraTestBase {
protected:
  int Errors() const {
    return int(std::count_if(Script.Asked.begin(), Script.Asked.end(),
                             [](const TDialogRecord &asked) { return asked.Icon == diError; }));
  }
};

TEST_F(CylindraOutputTest, ProgressReachesTheEndOfTheListedRecords) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
  QTemporaryDir out;
  Script.Texts = {out.filePath("alice.csv")};
  AnswerNextDialog([](QDialog &) {});
  window->OutputFile();
  EXPECT_TRUE(QFile::exists(out.filePath("alice.csv")));
  auto *progress = window->findChild<TProgressDialog *>(QStringLiteral("frmProgress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->isVisible());
  auto *bar = progress->findChild<QProgressBar *>(QStringLiteral("pbProgress"));
  EXPECT_EQ(bar->maximum(), 2);
  EXPECT_EQ(bar->value(), 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(CylindraOutputTest, ACancelledOutputWritesNothingAndSaysSo) {
  TTwoShooters data;
  // Enough cards that the output is still running when Cancel is clicked.
  for (int i = 0; i < 300; ++i)
    data.Db.AddRecord(data.Alice, data.Short, data.Ten, 5 + i % 5);
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
  QTemporaryDir out;
  // An earlier file of the same name stays as it was.
  QFile earlier(out.filePath("alice.csv"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  for (const QString &name : {QStringLiteral("alice.xml"), QStringLiteral("alice.csv")}) {
    SCOPED_TRACE(name.toStdString());
    Script.Asked.clear();
    Script.Texts = {out.filePath(name)};
    if (name.endsWith(QStringLiteral(".csv")))
      AnswerNextDialog([](QDialog &) {});
    CancelProgressWhenShown(*window);
    window->OutputFile();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"alice.csv"}));
    ASSERT_FALSE(Script.Asked.empty());
    EXPECT_EQ(Script.Asked.back().Instruction, "The output was cancelled.");
    EXPECT_TRUE(Script.Asked.back().Content.startsWith("Nothing was written"))
        << Script.Asked.back().Content.toStdString();
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(CylindraOutputTest, PicturesThatCannotBeWrittenAreNotReportedAsExported) {
  TTwoShooters data;
  const std::unique_ptr<TCylindra> window = Open(data.Db.Db());
  Select(window->xGetNode(data.Alice->Guid(), window->NodeShooter()));
  QTemporaryDir out;
  // A folder where the first picture would go: that picture cannot be written, the other is.
  std::unique_ptr<TProviderDetailsSql> records = data.Db.Db().DetailsInterface().GetRecordset();
  const QString blocked = RecordPictureFileName(out.path(), *records->FullRecordByGuid(data.AliceRecords[0])->Data());
  ASSERT_TRUE(QDir().mkpath(blocked));
  Script.Texts = {out.path()};
  window->OutputImages();
  ASSERT_FALSE(Script.Asked.empty());
  EXPECT_EQ(Script.Asked.back().Icon, diError);
  EXPECT_EQ(Script.Asked.back().Instruction, "1 of 2 plots could not be written.");
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
} // namespace CylindraTest
