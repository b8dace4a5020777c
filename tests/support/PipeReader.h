#pragma once

// Reads a named pipe to its end on a thread of its own, as a program on the other end would.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

class TPipeReader {
public:
  explicit TPipeReader(const QString &path)
      : FPath(QFile::encodeName(path)), FThread([this] {
          const int fd = ::open(FPath.constData(), O_RDONLY);
          char buffer[65536];
          for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            FBytes.append(buffer, qsizetype(n));
          if (fd >= 0)
            ::close(fd);
          FDone = true;
        }) {}
  ~TPipeReader() {
    if (FThread.joinable())
      Take();
  }
  TPipeReader(const TPipeReader &) = delete;
  TPipeReader &operator=(const TPipeReader &) = delete;

  // What arrived. A writer that never came is stood in for by an empty one, so that the reader
  // never waits for ever.
  QByteArray Take() {
    for (int i = 0; i < 500 && !FDone; ++i) {
      const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FThread.join();
    return FBytes;
  }

private:
  QByteArray FPath;
  QByteArray FBytes;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

} // namespace TestSupport
