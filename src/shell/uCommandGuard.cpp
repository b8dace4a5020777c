/*
 * Runs a command under an optional override cursor, catches what it raises and shows it as an
 * error message. The caption comes from the failure's title, else the window's caption, else the
 * application title. The cursor lives in an inner scope, so it is restored before the message
 * appears.
 */
#include "shell/uCommandGuard.h"

#include "shell/uAppManager.h"
#include "shell/uDialogs.h"
#include "foundation/uErrors.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <exception>
#include <optional>

TWaitCursor::TWaitCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }

namespace {

QString Caption(QWidget *window, const QString &title) {
  if (!title.isEmpty())
    return title;
  if (window && !window->window()->windowTitle().isEmpty())
    return window->window()->windowTitle();
  return TAppManager::ApplicationTitle();
}

void ShowFailure(QWidget *window, const TCommandFailure &failure, const QString &message) {
  // Without an instruction the error text is the main text; otherwise the instruction leads and
  // the error text becomes the detail.
  if (failure.Instruction.isEmpty())
    TDialogs::Error(window, Caption(window, failure.Title), message, QString());
  else
    TDialogs::Error(window, Caption(window, failure.Title), failure.Instruction, message);
}

} // namespace

bool RunCommand(QWidget *window, const TCommandFailure &failure, const std::function<void()> &action,
                TCommandCursor cursor) {
  QString message;
  {
    // The optional delays creating the cursor, so ccNone sets none. Its scope ends before
    // ShowFailure, also on the early return.
    std::optional<TWaitCursor> busy;
    if (cursor != ccNone)
      busy.emplace(cursor == ccBusy ? Qt::BusyCursor : Qt::WaitCursor);
    // Only EVantoroError and std::exception are caught here; anything else leaves RunCommand.
    try {
      action();
      return true;
    } catch (const EVantoroError &error) {
      message = error.Message();
    } catch (const std::exception &error) {
      message = QString::fromLocal8Bit(error.what());
    }
  }
  ShowFailure(window, failure, message);
  return false;
}
