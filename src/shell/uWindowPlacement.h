#pragma once

// Every window and dialog opens wholly on the screen it opens on: a stored size from a larger
// screen, a position from a screen that is gone or a scale factor that grew must not leave a title
// bar, a status bar or the OK button out of reach. The application manager applies it to each
// top-level window as it is shown; a window that places itself (the record window at its stored
// position) calls it too.

#include <QRect>

#include <functional>

class QWidget;

// The rectangle moved, and shrunk where it is larger, so that it lies wholly inside `area`.
QRect ClampToArea(const QRect &frame, const QRect &area);

// Clamps the window's frame to the available geometry (the screen less task bars and docks) of the
// screen under its centre, or of the screen it belongs to when its centre is on none. The window
// never shrinks below its minimum size; a dialog or window that needs more than the screen has to
// let its content scroll.
void PlaceWindowOnScreen(QWidget *window);

// Where windows may lie instead of the screens' available geometry; an empty function restores the
// screens. For tests, which have no screen of the size they need.
void SetAvailableGeometrySource(std::function<QRect(const QWidget *)> source);
