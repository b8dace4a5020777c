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
} // namespace

int main(int argc, char **argv) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "Vantoro needs a graphical display: no X11 or Wayland display was found "
                         "(DISPLAY and WAYLAND_DISPLAY are not set).\n"
                         "Start it from a desktop session, or use vantoro-cli for work without a display.\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantoro"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vantoro: Rifle Shooting Database (v3.1)"));
  window.resize(900, 600);
  window.show();
  return app.exec();
}
