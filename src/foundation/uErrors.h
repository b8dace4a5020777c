#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the program. Readers, writers and the database raise it with a message
// that names the file or the item at fault; the window that started the action shows the message.
class EVantoroError : public std::runtime_error {
public:
  explicit EVantoroError(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString &Message() const noexcept { return FMessage; }

private:
  QString FMessage;
};
