#include "foundation/uSettings.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

namespace {
// Qt aborts when no platform plugin can connect to a display; say so plainly instead.
bool DisplayAvailable() {
  if (std::getenv("QT_QPA_PLATFORM"))
    return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The constants and the settings live for the whole run: built before the GUI starts (so the first
// run creates the user's folders and seeds the settings and database from their templates) and
// freed in reverse order on every way out; freeing the settings writes them once more.
class TFoundationScope {
public:
  TFoundationScope() {
    CreateProgramConstants();
    CreateProgramSettings();
  }
  ~TFoundationScope() {
    FreeProgramSettings();
    FreeProgramConstants();
  }
  TFoundationScope(const TFoundationScope &) = delete;
  TFoundationScope &operator=(const TFoundationScope &) = delete;
};
} // namespace

int main(int argc, char **argv) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "Vantoro needs a graphical display: no X11 or Wayland display was found "
                         "(DISPLAY and WAYLAND_DISPLAY are not set).\n"
                         "Start it from a desktop session, or use vantoro-cli for work without a display.\n");
    return 2;
  }
  const TFoundationScope foundation;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantoro"));
  QMainWindow window;
  window.setWindowTitle(ProgramConstants().ApplicationName());
  window.resize(900, 600);
  window.show();
  return app.exec();
}
