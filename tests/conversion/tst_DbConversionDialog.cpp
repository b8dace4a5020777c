// The conversion window: the work runs in the background, the log fills in, and the window either
// closes by itself or keeps the log and waits for "Continue >".

#include "ConversionFixtures.h"

#include "conversion/uBuiltInRanges.h"
#include "conversion/uDbConversionDialog.h"
#include "persistence/uProviderBase.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace ConversionFixtures;

namespace {

class DbConversionDialog : public ConversionTest {
protected:
  void Configure(TDbConversionDialog &dialog, bool convert, bool populate) {
    dialog.SetOptions(convert, populate);
    dialog.SetLogFolder(Folder.filePath(QStringLiteral("log")));
    dialog.SetConfigure([this](TDbConversion &work) {
      work.SetLegacySource(Source);
      work.SetRangesFile(ShippedFile(QStringLiteral("Vantoro-ranges.vtdbxml")));
    });
  }
  QString LogFile() const { return Folder.filePath(QStringLiteral("log/DatabaseConversion.log")); }
};

} // namespace

TEST_F(DbConversionDialog, PopulatingOnlyClosesByItselfWithoutALogFile) {
  auto database = NewDatabase();
  TDbConversionDialog dialog(*database);
  Configure(dialog, false, true);
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  dialog.show();
  ASSERT_TRUE(accepted.wait(60000));
  EXPECT_TRUE(dialog.Finished());
  EXPECT_FALSE(dialog.ErrorsOccurred());
  EXPECT_TRUE(dialog.Result().Populated);
  const QStringList lines = dialog.LogLines();
  EXPECT_EQ(lines.first(), QStringLiteral("Opening New Database"));
  EXPECT_TRUE(lines.contains(QStringLiteral("Completed")));
  EXPECT_EQ(lines.last(), QStringLiteral("  You now have a Vantoro v3.1 database"));
  EXPECT_FALSE(lines.contains(QStringLiteral("-----")));
  EXPECT_FALSE(QFile::exists(LogFile()));
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DbConversionDialog, ErrorsKeepTheWindowOpenAndSaveTheLog) {
  auto database = NewDatabase();
  TDbConversionDialog dialog(*database);
  Configure(dialog, true, true);
  dialog.show();
  auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btnContinue"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, 60000));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.ErrorsOccurred());
  EXPECT_TRUE(dialog.Result().Converted); // only an invalid record: the rest is in the database
  EXPECT_TRUE(button->isEnabled());
  auto *progress = dialog.findChild<QProgressBar *>(QStringLiteral("pbProgress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->value(), progress->maximum());
  QFile log(LogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(saved.contains(QStringLiteral("is invalid")));
  EXPECT_TRUE(saved.contains(QStringLiteral("NOTE: ")));

  if (qEnvironmentVariableIsSet("VANTORO_GRAB_DIR"))
    dialog.grab().save(qEnvironmentVariable("VANTORO_GRAB_DIR") + QStringLiteral("/conversion-dialog.png"));

  dialog.close(); // closing is "Continue >" once the work is done
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The log goes through the device-safe writer: a log that is a link to a device stays that link.
TEST_F(DbConversionDialog, TheLogIsWrittenIntoADeviceInsteadOfReplacingIt) {
  const QString folder = Folder.filePath(QStringLiteral("log"));
  QDir().mkpath(folder);
  const QString device = Folder.filePath(QStringLiteral("null"));
  ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_TRUE(QFile::link(device, LogFile()));
  auto database = NewDatabase();
  TDbConversionDialog dialog(*database);
  Configure(dialog, true, false);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, 60000));
  EXPECT_TRUE(dialog.ErrorsOccurred());
  EXPECT_TRUE(QFileInfo(LogFile()).isSymLink());
  EXPECT_EQ(QFileInfo(LogFile()).symLinkTarget(), device);
  EXPECT_FALSE(dialog.LogLines().join(u'\n').contains(QStringLiteral("could not be saved")));

  // A log that cannot be written is said so in the window, with the reason.
  TDbConversionDialog blocked(*database);
  Configure(blocked, true, false);
  blocked.SetLogFolder(Folder.filePath(QStringLiteral("log/DatabaseConversion.log/inside")));
  blocked.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.Finished(); }, 60000));
  EXPECT_TRUE(blocked.LogLines().join(u'\n').contains(QStringLiteral("The log could not be saved.")))
      << qPrintable(blocked.LogLines().join(u'\n'));
  blocked.close();
  dialog.close();
}

// A fresh installation: the start-up runs the window, which loads the built-in ranges, and records
// that it did; the database holds every built-in range at once.
TEST_F(DbConversionDialog, AFreshInstallationHoldsTheBuiltInRangesAfterItsFirstStart) {
  if (!ProgramSettingsExist())
    CreateProgramSettings();
  TProgramSettings &settings = ProgramSettings();
  settings.SetDatabaseConverted(false);
  settings.SetDatabasePopulated(false);
  TAppManager &manager = TAppManager::GetInstance();
  manager.SetConversionDialog(&TDbConversionDialog::Ask);
  TShootSqlDatabase::GetInstance().StructureCheck();
  manager.TryDatabaseConversion();
  EXPECT_TRUE(settings.DatabaseConverted()); // no old database beside the executable: nothing to convert
  EXPECT_TRUE(settings.DatabasePopulated());
  TShootSqlDatabase &database = TShootSqlDatabase::GetInstance();
  database.Initialise();
  EXPECT_EQ(database.Ranges()->Count(), int(ReadBuiltInRangeTable(SourceTable()).size()));
  TAppManager::FreeInstance();
  TShootSqlDatabase::FreeInstance();
}
