// Start-up: the database window on the user's database, the conversion of the earlier database
// asked for while the settings say it is still to do, and the cards left unsaved offered back.

#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "recovery/uRecoveryJournal.h"
#include "shell/uAppManager.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"
#include "support/ProgramFoundation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestSupport::EnsureProgramFoundation();
    ProgramSettings().SetShownWelcome(true);
    TDialogs::InstallScript(&Script);
  }
  void TearDown() override {
    delete TAppManager::GetInstance().Cylindra();
    TAppManager::FreeInstance();
    TShootSqlDatabase::FreeInstance();
    TDialogs::InstallScript(nullptr);
  }
  TDialogs::Script Script;
};

} // namespace

TEST_F(StartupTest, OpensTheDatabaseWindowOnTheUsersDatabaseOnce) {
  TAppManager &manager = TAppManager::GetInstance();
  // As the program's entry point does.
  manager.SetCylindraFactory([] { return new TCylindra(TShootSqlDatabase::GetInstance(), ProgramSettings()); });
  manager.Startup();
  EXPECT_TRUE(manager.Started());
  auto *window = qobject_cast<TCylindra *>(manager.Cylindra());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(TShootSqlDatabase::GetInstance().Initialised());
  EXPECT_EQ(TAppManager::ApplicationTitle(), ProgramConstants().ApplicationName());
  EXPECT_EQ(window->windowTitle(), ProgramConstants().ApplicationName());
  // Qt's display name stays unset: the window system would append it to every window's title.
  EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty() ||
              QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());

  manager.Startup();
  EXPECT_EQ(manager.Cylindra(), window);

  // The program entry then gives the application its title, which the window takes.
  manager.SetApplicationTitle("Vantoro: Rifle Shooting Database");
  EXPECT_EQ(window->windowTitle(), "Vantoro: Rifle Shooting Database");
}

TEST_F(StartupTest, ConversionIsAskedForWhileStillToDoAndRecordedOnlyWhenDone) {
  struct TCase {
    bool Converted, Populated;
    std::optional<bool> DialogResult; // none: no conversion dialog in the program
    bool ExpectAsked;
    bool ExpectConverted, ExpectPopulated;
  };
  const std::vector<TCase> cases = {
      {false, false, std::nullopt, false, false, false}, // nothing to ask with: nothing recorded
      {false, true, false, true, false, true},           // cancelled: flags as they were
      {true, false, true, true, true, true},             // done: both recorded
      {true, true, true, false, true, true},             // nothing to do: not asked
  };
  for (const TCase &c : cases) {
    TProgramSettings &settings = ProgramSettings();
    settings.SetDatabaseConverted(c.Converted);
    settings.SetDatabasePopulated(c.Populated);
    TAppManager &manager = TAppManager::GetInstance();
    bool asked = false, toldConversion = false, toldPopulating = false;
    if (c.DialogResult)
      manager.SetConversionDialog([&, result = *c.DialogResult](bool conversion, bool populating) {
        asked = true;
        toldConversion = conversion;
        toldPopulating = populating;
        return result;
      });
    manager.TryDatabaseConversion();
    EXPECT_EQ(asked, c.ExpectAsked);
    if (asked) {
      EXPECT_EQ(toldConversion, !c.Converted);
      EXPECT_EQ(toldPopulating, !c.Populated);
    }
    EXPECT_EQ(settings.DatabaseConverted(), c.ExpectConverted);
    EXPECT_EQ(settings.DatabasePopulated(), c.ExpectPopulated);
    TAppManager::FreeInstance();
  }
}

// A card that a program which ended left unsaved is offered at start-up, before the database window
// shows; kept when the shooter chooses to be asked later.
TEST_F(StartupTest, OffersTheCardsLeftUnsaved) {
  const QString folder = RecoveryJournal::Folder(ProgramConstants().SupportFiles().SqlDatabase);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString journal = QDir(folder).filePath(QFileInfo(ProgramConstants().SupportFiles().SqlDatabase).fileName() +
                                                "~{0B5E6C1A-6F1E-4D0B-9C61-1D2E3F405061}~99999999.xml");
  QFile file(journal);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<vantoro version="2"><journal sightersDone="true" recordEdited="true" attributesEdited="false"/>
<records><record uid="{0B5E6C1A-6F1E-4D0B-9C61-1D2E3F405061}" modifiedDate="2024-05-18 10:30:00">
<shooter uid="{1B5E6C1A-6F1E-4D0B-9C61-1D2E3F405061}">Ann Example</shooter>
<form uid="{2B5E6C1A-6F1E-4D0B-9C61-1D2E3F405061}">Prone</form>
<range uid="{3B5E6C1A-6F1E-4D0B-9C61-1D2E3F405061}">Test 300</range>
<date>2024-05-18 10:30:00</date><elevation>0</elevation><windage>0</windage><foresight>0</foresight><comment/>
<attributes/><shots/></record></records></vantoro>)");
  file.close();
  TAppManager &manager = TAppManager::GetInstance();
  manager.SetCylindraFactory([this] {
    EXPECT_EQ(Script.Asked.size(), 1u);
    return new TCylindra(TShootSqlDatabase::GetInstance(), ProgramSettings());
  });
  Script.Results = {drCancel};
  manager.Startup();
  ASSERT_EQ(Script.Asked.size(), 1u);
  EXPECT_EQ(Script.Asked[0].Instruction, "Vantoro closed without saving 1 card: restore it?");
  EXPECT_TRUE(QFile::exists(journal));
  QFile::remove(journal);
}
