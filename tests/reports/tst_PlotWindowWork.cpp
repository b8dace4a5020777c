// The plot window reads and plots its records on the task runner under the progress window: the
// bar reaches the last record, Cancel leaves an empty plot, and an error is shown once with the
// cursor back to normal.

#include "reports/uPlot.h"

#include "foundation/uSettings.h"
#include "interchange/uProgress.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"
#include "support/ProgressSupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlotWindowWorkTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void Open(int records) {
    ASSERT_TRUE(Dir.isValid());
    Database = std::make_unique<TShootSqlDatabase>(Dir.filePath(QStringLiteral("plot.db")));
    Database->Initialise();
    TSampleDataOptions options;
    options.Shooters = 1;
    options.Records = records;
    options.Seed = 7;
    GenerateSampleData(*Database, options);
    TDialogs::InstallScript(&Script);
    Window = std::make_unique<TPlot>(*Database, ProgramSettings());
    Window->show();
  }
  void TearDown() override {
    Window.reset();
    TDialogs::InstallScript(nullptr);
  }
  QUuid Shooter() const { return Database->Shooters()->Data(0)->Guid(); }
  QString Status() const { return Window->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }

  QTemporaryDir Dir;
  std::unique_ptr<TShootSqlDatabase> Database;
  TDialogs::Script Script;
  std::unique_ptr<TPlot> Window;
};

TEST_F(PlotWindowWorkTest, ProgressReachesTheLastRecord) {
  Open(6);
  Window->Execute(Shooter());
  EXPECT_TRUE(Status().startsWith(QStringLiteral("6 records"))) << Status().toStdString();
  auto *progress = Window->findChild<TProgressDialog *>(QStringLiteral("frmProgress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->isVisible());
  auto *bar = progress->findChild<QProgressBar *>(QStringLiteral("pbProgress"));
  EXPECT_EQ(bar->maximum(), 6);
  EXPECT_EQ(bar->value(), 6);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotWindowWorkTest, CancelLeavesAnEmptyPlot) {
  // Enough cards that the reading is still running when Cancel is clicked.
  Open(400);
  TestSupport::CancelProgressWhenShown(*Window);
  Window->Execute(Shooter());
  EXPECT_EQ(Window->Plot().RecordCount(), 0);
  EXPECT_EQ(Status(), QStringLiteral("0 records, 0 shots"));
  EXPECT_TRUE(Script.Asked.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotWindowWorkTest, AReadingErrorIsShownOnceAndTheCursorIsNormal) {
  Open(3);
  // The records' table is gone: reading the shooter's records fails.
  TSqliteStatement(Database->Connection(),
                   QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(Database->GetTableName(SqlTables::Records)))
      .Step();
  EXPECT_NO_THROW(Window->Execute(Shooter()));
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked.back().Icon, diError);
  EXPECT_EQ(Script.Asked.back().Instruction, QStringLiteral("The records cannot be plotted."));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
