#include "foundation/uFileWrite.h"

#include "foundation/uErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The device's reason, unless it has none to give.
QString KnownReason(const QString &reason) { return reason == u"Unknown error" ? QString() : reason; }

// The file's writes made whole. The device is opened unbuffered, so each write reaches the system
// at once and a failure carries the system's reason; a write the system takes only in part (the
// disk filled up on the way) is continued, which then fails with that reason instead of leaving a
// short write that the caller may not look at. The first failure is kept in `failure`.
template <class TBase> class TWholeWrites final : public TBase {
public:
  TWholeWrites(const QString &fileName, QString &failure) : TBase(fileName), FFailure(failure) {}

protected:
  qint64 writeData(const char *data, qint64 length) override {
    if (!FFailure.isEmpty())
      return -1;
    qint64 done = 0;
    while (done < length) {
      errno = 0;
      const qint64 written = TBase::writeData(data + done, length - done);
      if (written <= 0) {
        FFailure = Reason(written);
        return -1;
      }
      done += written;
    }
    return done;
  }

private:
  QString &FFailure;

  QString Reason(qint64 written) const {
    const QString reason = KnownReason(this->errorString());
    if (written < 0 && this->error() != QFileDevice::NoError && !reason.isEmpty())
      return reason;
    if (const int error = errno)
      return SystemReason(error);
    return QStringLiteral("the destination took no more data");
  }
};

// Flushes the file's data to the disk. Some file systems and devices cannot (EINVAL); that is no
// failure, but a disk that reports an error only now (a full disk on a network file system, an I/O
// error) is one. Returns the reason of a failure, empty on success.
QString SyncToDisk([[maybe_unused]] QFileDevice &file) {
#ifdef Q_OS_UNIX
  const int handle = file.handle();
  if (handle < 0)
    return {};
  while (::fsync(handle) != 0) {
    const int error = errno;
    if (error == EINTR)
      continue;
    if (error == EINVAL || error == EROFS || error == ENOTSUP)
      return {};
    return SystemReason(error);
  }
#endif
  return {};
}

} // namespace

TFileWrite::TFileWrite(const QString &fileName) : FFileName(fileName) {
  if (fileName.isEmpty())
    throw EVantoroError(QStringLiteral("No file name was given to write to."));
  // Follows links: a link to a device is written like the device.
  const QFileInfo info(fileName);
  if (info.isDir())
    throw EVantoroError(QStringLiteral("Cannot write the file \"%1\": it is a folder.").arg(fileName));
  FAtomic = !info.exists() || info.isFile();
  if (FAtomic)
    FFile = std::make_unique<TWholeWrites<QSaveFile>>(fileName, FFailure);
  else
    FFile = std::make_unique<TWholeWrites<QFile>>(fileName, FFailure);
  errno = 0;
  if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    // The temporary file of an atomic save may report no reason of its own ("Unknown error").
    const int error = errno;
    FFailure = KnownReason(FFile->errorString());
    if (FFailure.isEmpty())
      FFailure = error != 0 ? SystemReason(error) : QStringLiteral("it cannot be opened");
    throw EVantoroError(FailureText());
  }
}

TFileWrite::~TFileWrite() = default;

QFileDevice &TFileWrite::Device() { return *FFile; }

void TFileWrite::Write(const QByteArray &bytes) {
  if (FFile->write(bytes) != bytes.size())
    throw EVantoroError(FailureText());
}

void TFileWrite::Fail(const QString &reason) {
  if (FFailure.isEmpty())
    FFailure = reason;
  if (FAtomic) {
    // Cancelled, the commit removes the temporary file and leaves the target as it was.
    auto &file = static_cast<QSaveFile &>(*FFile);
    file.cancelWriting();
    file.commit();
  } else {
    FFile->close();
  }
  throw EVantoroError(FailureText());
}

void TFileWrite::Commit() {
  if (!FFile->isOpen())
    throw EVantoroError(QStringLiteral("Cannot write the file \"%1\": it is closed.").arg(FFileName));
  if (Failed())
    Fail(FFailure);
  if (FAtomic) {
    // The rename must not come before the data: after a crash the target holds the old file or the
    // new one, never an empty one.
    if (const QString reason = SyncToDisk(*FFile); !reason.isEmpty())
      Fail(reason);
    auto &file = static_cast<QSaveFile &>(*FFile);
    errno = 0;
    if (!file.commit()) {
      const int error = errno;
      FFailure = KnownReason(file.errorString());
      if (FFailure.isEmpty())
        FFailure = error != 0 ? SystemReason(error) : QStringLiteral("it cannot be renamed into place");
      throw EVantoroError(FailureText());
    }
    return;
  }
  // A device or a pipe: what it took is gone; only a late error of the device is left to hear.
  errno = 0;
  FFile->close();
  if (FFile->error() != QFileDevice::NoError)
    Fail(FFile->errorString());
}

QString TFileWrite::FailureText() const {
  QString reason = FFailure;
  if (reason.isEmpty() && FFile)
    reason = FFile->errorString();
  return QStringLiteral("Cannot write the file \"%1\": %2").arg(FFileName, reason);
}
