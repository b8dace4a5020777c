#pragma once

// Reads a named pipe on a thread of its own, as a program on the other end would. The pipe is
// opened at once, so that a writer never waits for the reader, and read until the writer has gone
// and Take was called: a writer that never came (or replaced the pipe by a plain file) leaves the
// reader with nothing instead of waiting for ever.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

class TPipeReader {
public:
  explicit TPipeReader(const QString &path)
      : FFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)), FThread([this] { Read(); }) {}
  ~TPipeReader() {
    if (FThread.joinable())
      Take();
  }
  TPipeReader(const TPipeReader &) = delete;
  TPipeReader &operator=(const TPipeReader &) = delete;

  // What arrived, once the writer has finished.
  QByteArray Take() {
    FStop = true;
    FThread.join();
    return FBytes;
  }

private:
  int FFd;
  QByteArray FBytes;
  std::atomic<bool> FStop{false};
  std::thread FThread;

  void Read() {
    char buffer[65536];
    while (FFd >= 0) {
      const ssize_t n = ::read(FFd, buffer, sizeof buffer);
      if (n > 0) {
        FBytes.append(buffer, qsizetype(n));
        continue;
      }
      // Nothing now: no writer (0), or a writer with nothing written yet (EAGAIN).
      if (n == 0 && FStop)
        break;
      if (n == 0 || errno == EAGAIN || errno == EINTR) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      break;
    }
    if (FFd >= 0)
      ::close(FFd);
  }
};

} // namespace TestSupport
