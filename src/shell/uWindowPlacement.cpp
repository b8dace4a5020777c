/*
 * Keeps top-level windows within the usable area of a screen. PlaceWindowOnScreen works out the
 * window's frame, clamps it to that area through ClampToArea, and resizes and moves the window
 * only when the clamped frame differs. The area comes from the screen under the frame's centre,
 * else the window's screen, else the primary screen, unless a source was set through
 * SetAvailableGeometrySource, which then replaces that lookup.
 */
#include "shell/uWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// An empty function means the screens are asked.
std::function<QRect(const QWidget *)> &AvailableGeometrySource() {
  static std::function<QRect(const QWidget *)> source;
  return source;
}

QRect AvailableGeometry(const QWidget *window) {
  if (AvailableGeometrySource())
    return AvailableGeometrySource()(window);
  const QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
  if (!screen)
    screen = window->screen();
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// Shrinks the frame to fit the area, then slides it inside: a 900-wide frame at x = -50 in an area
// from 0 to 799 becomes 800 wide at x = 0. An invalid area leaves the frame unchanged.
QRect ClampToArea(const QRect &frame, const QRect &area) {
  if (!area.isValid())
    return frame;
  QRect result(frame.topLeft(), QSize(std::min(frame.width(), area.width()), std::min(frame.height(), area.height())));
  // QRect's right() is left + width - 1, hence the +1 that lets the right edge meet the area's.
  result.moveLeft(std::clamp(result.left(), area.left(), area.right() - result.width() + 1));
  result.moveTop(std::clamp(result.top(), area.top(), area.bottom() - result.height() + 1));
  return result;
}

void PlaceWindowOnScreen(QWidget *window) {
  // Maximized and full-screen windows are left where they are.
  if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
    return;
  const QRect area = AvailableGeometry(window);
  if (!area.isValid())
    return;
  // A window's position is that of its frame. Before the window system has framed a window the
  // frame is not known: a title bar is allowed for, so that the bottom edge does not end under a
  // task bar.
  QRect frame = window->frameGeometry();
  // When the frame is known (it differs from the geometry), the window is frameless, or the
  // platform is offscreen, the margins are measured; otherwise only a title bar's height above is
  // assumed.
  const QMargins margins =
      frame != window->geometry() || window->windowFlags().testFlag(Qt::FramelessWindowHint) ||
              QGuiApplication::platformName() == QLatin1String("offscreen")
          ? QMargins(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
                     frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom())
          : QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
  frame = QRect(frame.topLeft(), window->size().grownBy(margins));
  const QRect clamped = ClampToArea(frame, area);
  if (clamped == frame)
    return;
  // The client size never drops below the window's minimum, so a window too large for the area may
  // still overhang it.
  const QSize client = clamped.size().shrunkBy(margins).expandedTo(window->minimumSize());
  if (client != window->size())
    window->resize(client);
  window->move(clamped.topLeft());
}

// Replaces the screen lookup for every later call; an empty function brings the lookup back.
void SetAvailableGeometrySource(std::function<QRect(const QWidget *)> source) {
  AvailableGeometrySource() = std::move(source);
}
