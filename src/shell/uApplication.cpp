#include "shell/uApplication.h"

#include "foundation/uErrors.h"
#include "shell/uDialogs.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

// The message box runs an event loop of its own; an error raised while it is open is written out
// rather than stacking boxes.
bool GShowing = false;

void ShowError(const QString &message) {
  if (GShowing) {
    std::fprintf(stderr, "Vantoro: %s\n", message.toLocal8Bit().constData());
    return;
  }
  GShowing = true;
  try {
    TDialogs::Error(nullptr, QApplication::applicationName(), QStringLiteral("The last action could not be completed."),
                    message);
  } catch (...) {
    std::fputs("Vantoro: an error message could not be shown\n", stderr);
  }
  GShowing = false;
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event) {
  return Deliver([&] { return QApplication::notify(receiver, event); });
}

bool TApplication::Deliver(const std::function<bool()> &delivery) {
  try {
    return delivery();
  } catch (const EVantoroError &e) {
    ShowError(e.Message());
  } catch (const std::bad_alloc &) {
    // Little memory may be left for a dialog: a fixed text first.
    std::fputs("Vantoro: not enough memory for the last action\n", stderr);
    ShowError(QStringLiteral("There was not enough memory to complete the last action."));
  } catch (const std::exception &e) {
    ShowError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowError(QStringLiteral("The last action failed with an unexpected error."));
  }
  return false;
}
