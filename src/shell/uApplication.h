#pragma once

// The program's application object. An exception that leaves an event handler (a slot, a timer, a
// queued call, a paint) would otherwise end the program in the middle of the user's work; here it
// is caught where Qt delivers the event, shown to the user, and the program keeps running.

#include <QApplication>

#include <functional>

class TApplication : public QApplication {
public:
  TApplication(int &argc, char **argv);

  bool notify(QObject *receiver, QEvent *event) override;

  // Runs the delivery of one event; an exception it raises is shown in an error message through
  // TDialogs (or written to standard error while such a message is already open) and the event
  // counts as not handled.
  static bool Deliver(const std::function<bool()> &delivery);
};
