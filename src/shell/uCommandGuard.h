#pragma once

// Runs a window's command: shows the wait cursor while it works when asked, restores it however the
// command ends, and shows a failure as a message titled with the window's caption (or the title
// given). Every window's command handlers go through it, so that no error unwinds through the event
// loop and no cursor is left spinning after one.

#include <Qt>
#include <QString>

#include <functional>

class QWidget;

// How a failed command is reported: the message's title and the sentence saying what did not happen.
// An empty title stands for the window's caption; an empty instruction lets the error's own text
// be the instruction.
struct TCommandFailure {
  QString Title;
  QString Instruction;
};

enum TCommandCursor : int { ccNone, ccWait, ccBusy };

// The application's override cursor for the lifetime of the object.
class TWaitCursor {
public:
  explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Runs `action`; true when it finished, false when it raised an error, which has then been shown.
// The cursor is restored before the message appears.
bool RunCommand(QWidget *window, const TCommandFailure &failure, const std::function<void()> &action,
                TCommandCursor cursor = ccNone);
