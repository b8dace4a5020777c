// The files the windows write (the scatter plot's and the statistics graph's Save, plot sheets
// printed into a PDF file) go through the device-safe writer: a device or a link to one is written
// into and never replaced, and a full disk is shown as an error naming the file and the system's
// reason. The devices are nodes made in the test's own folder.

#include "reports/uGraphStats.h"
#include "reports/uPlot.h"
#include "reports/uPlotSheetPrinter.h"

#include "foundation/uSettings.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "sampledata/uSampleData.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Returns the file-type bits of st_mode for the path itself, or 0 when it cannot be examined;
// lstat does not follow links, so a symlink reports S_IFLNK rather than the kind of its target.
int KindOf(const QString &path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & S_IFMT) : 0;
}

// Each test gets a sample database in its own temporary folder and an installed dialog script, so
// file dialogs and messages are answered from Script instead of waiting for a user.
class WindowWriters : public ::testing::Test {
protected:
  static void SetUpTestSuite() { TestSupport::EnsureProgramFoundation(); }

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Database = std::make_unique<TShootSqlDatabase>(Dir.filePath(QStringLiteral("w.db")));
    Database->Initialise();
    TSampleDataOptions options;
    options.Shooters = 1;
    options.Records = 6;
    // One shooter with six records gives the scatter plot, the statistics graph and the plot
    // sheets data to draw and write.
    GenerateSampleData(*Database, options);
    // Installed once the data is made; TearDown removes it again so later tests are not answered
    // by this fixture's script.
    TDialogs::InstallScript(&Script);
  }
  void TearDown() override { TDialogs::InstallScript(nullptr); }

  QTemporaryDir Dir;
  std::unique_ptr<TShootSqlDatabase> Database;
  TDialogs::Script Script;
};

// Looks an action up by its shown text and returns the first match in findChildren order, or
// nullptr when no action has that text.
QAction *ActionNamed(QWidget &window, const QString &text) {
  for (QAction *action : window.findChildren<QAction *>())
    if (action->text() == text)
      return action;
  return nullptr;
}

// All three windows are given their data once, before the loop, so each writer below only needs a
// destination path.
TEST_F(WindowWriters, DevicesAreWrittenIntoAndAFullDiskIsShown) {
  TPlot plot(*Database, ProgramSettings());
  plot.show();
  plot.Execute(Database->Shooters()->Data(0)->Guid());
  TGrapher grapher(*Database);
  grapher.SetData(QStringLiteral("1 = 1"));
  grapher.SetStatChecked(tsSDR, true);
  grapher.show();
  TPlotSheetDialog sheets(*Database);
  sheets.SetData(*Database->DetailsInterface().GetRecordset()->FullRecord(0)->Data());
  QApplication::processEvents();

  // Each writer is given the destination as its file dialog or print dialog would give it.
  const struct {
    const char *name;
    const char *extension;
    std::function<void(const QString &)> write;
  } writers[] = {
      {"scatter plot save", "svg",
       [&](const QString &path) {
         // The queued text is what the scripted save dialog hands back as the chosen file.
         Script.Texts.push_back(path);
         ActionNamed(plot, QStringLiteral("Save..."))->trigger();
       }},
      {"statistics graph save", "png",
       [&](const QString &path) {
         Script.Texts.push_back(path);
         ActionNamed(grapher, QStringLiteral("Save..."))->trigger();
       }},
      {"plot sheets printed to a file", "pdf",
       [&](const QString &path) {
         sheets.Printers()->setCurrentIndex(sheets.Printers()->findText(QStringLiteral("Print to PDF file")));
         Script.Texts.push_back(path);
         sheets.findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
       }},
  };
  for (const auto &writer : writers) {
    SCOPED_TRACE(writer.name);
    // With the "svg" writer, for example, path("null") gives null.svg in the test folder, so each
    // writer gets fresh names and mknod never meets an existing file.
    const auto path = [&](const char *name) {
      return Dir.filePath(QStringLiteral("%1.%2").arg(name, writer.extension));
    };
    const QString null = path("null"), full = path("full"), link = path("link to full");
    // Making a character device needs privileges, so without them this assertion fails and the
    // rest of the loop does not run.
    ASSERT_EQ(::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << "mknod needs root";
    ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // The link points at the full device, so its write must go through the link into the device.
    ASSERT_TRUE(QFile::link(full, link));

    Script.Asked.clear();
    // The null device accepts everything, so the last thing asked, if anything was asked, must not
    // be a message.
    writer.write(null);
    EXPECT_TRUE(Script.Asked.empty() || Script.Asked.back().Kind != QStringLiteral("message"));
    // For both the device and the link, the error must name the path exactly as the writer was
    // given it, followed by the system's reason.
    for (const QString &destination : {full, link}) {
      Script.Asked.clear();
      writer.write(destination);
      ASSERT_FALSE(Script.Asked.empty());
      EXPECT_EQ(Script.Asked.back().Icon, diError);
      EXPECT_TRUE(
          Script.Asked.back().Content.contains(QStringLiteral("\"%1\": No space left on device").arg(destination)))
          << Script.Asked.back().Content.toStdString();
    }
    // After all three writes each node keeps its kind: no write replaced a device or the link with
    // a regular file.
    EXPECT_EQ(KindOf(null), S_IFCHR);
    EXPECT_EQ(KindOf(full), S_IFCHR);
    EXPECT_EQ(KindOf(link), S_IFLNK);
  }
}

} // namespace
