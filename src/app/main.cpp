#include "conversion/uDbConversionDialog.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uApplication.h"
#include "databasewindow/uCylindra.h"
#include "shell/uDialogs.h"
#include "recordwindow/uTarget.h"
#include "painter/uTargetPaint.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
// Qt aborts when no platform plugin can connect to a display; say so plainly instead.
bool DisplayAvailable() {
  if (std::getenv("QT_QPA_PLATFORM"))
    return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// What lives on the database: the windows first (the database window holds records it loaded),
// then the application manager, then the database itself.
class TApplicationScope {
public:
  TApplicationScope() = default;
  ~TApplicationScope() {
    delete TAppManager::GetInstance().Cylindra();
    TAppManager::FreeInstance();
    TShootSqlDatabase::FreeInstance();
  }
  TApplicationScope(const TApplicationScope &) = delete;
  TApplicationScope &operator=(const TApplicationScope &) = delete;
};

const QString ApplicationTitle = QStringLiteral("Vantoro: Rifle Shooting Database");
} // namespace

int main(int argc, char **argv) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "Vantoro needs a graphical display: no X11 or Wayland display was found "
                         "(DISPLAY and WAYLAND_DISPLAY are not set).\n"
                         "Start it from a desktop session, or use vantoro-cli for work without a display.\n");
    return 2;
  }
  // The constants and the settings live for the whole run: built before the GUI starts, so that the
  // first run creates the user's folders and seeds the settings and database from their templates.
  TProgramEnvironment environment;
  // Window positions are kept per screen size; the screen is only there once the application is.
  environment.ScreenSize = [] {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
  };
  const TProgramFoundationScope foundation(std::move(environment));
  SetDefaultShotColours(ProgramSettings().ShotColours());
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantoro"));
  const TApplicationScope scope;

  TAppManager &manager = TAppManager::GetInstance();
  manager.SetHelpFolder(ProgramConstants().SupportFiles().Help);
  manager.SetCylindraFactory([] { return new TCylindra(TShootSqlDatabase::GetInstance(), ProgramSettings()); });
  manager.SetTargetFactory([] { return new TTarget(TShootSqlDatabase::GetInstance()); });
  manager.SetConversionDialog(&TDbConversionDialog::Ask);
  try {
    manager.Startup();
  } catch (const EVantoroError &error) {
    // Nothing can run without the database: say why and end before the message loop starts.
    TDialogs::Error(nullptr, ProgramConstants().ApplicationName(), QStringLiteral("Vantoro could not start."),
                    error.Message());
    return 1;
  } catch (const std::exception &error) {
    TDialogs::Error(nullptr, ProgramConstants().ApplicationName(), QStringLiteral("Vantoro could not start."),
                    QString::fromLocal8Bit(error.what()));
    return 1;
  }
  TAppManager::GetInstance().SetApplicationTitle(ApplicationTitle);
  // Events are guarded one by one (TApplication::notify); this is for what runs outside them.
  try {
    return app.exec();
  } catch (...) {
    std::fputs("Vantoro ended after an unexpected error.\n", stderr);
    return 2;
  }
}
