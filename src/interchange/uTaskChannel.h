#pragma once

// The message channel of a background task (the XML export, the import): the task body calls a
// plain callback with a message number and a value, from whatever thread it runs on, and a
// TTaskChannel living on the GUI thread turns each call into a signal that Qt delivers on the GUI
// thread (a queued connection), in the order sent.

#include <QObject>
#include <QVariant>

#include <functional>

// (message number, value). What the numbers mean is each task's own business.
using TTaskMessage = std::function<void(int number, const QVariant &value)>;

// Sends a message when there is a channel; a task run without one reports nothing.
inline void SendTaskMessage(const TTaskMessage &comm, int number, const QVariant &value) {
  if (comm)
    comm(number, value);
}

class TTaskChannel : public QObject {
  Q_OBJECT
public:
  explicit TTaskChannel(QObject *parent = nullptr);

  // The callback to hand to the task body. Safe to call from any thread while the channel lives.
  TTaskMessage Sender();

signals:
  // Emitted from the task's thread; receivers on the GUI thread get it queued, in order.
  void Message(int number, const QVariant &value);
};
