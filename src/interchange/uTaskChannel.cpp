/*
 * Gives task bodies a callback that re-emits each message as this channel's Message signal.
 */
#include "interchange/uTaskChannel.h"

TTaskChannel::TTaskChannel(QObject *parent) : QObject(parent) {}

TTaskMessage TTaskChannel::Sender() {
  return [this](int number, const QVariant &value) { emit Message(number, value); };
}
