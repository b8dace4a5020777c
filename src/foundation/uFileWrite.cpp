#include "foundation/uFileWrite.h"

#include "foundation/uErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

TFileWrite::TFileWrite(const QString &fileName) : FFileName(fileName) {
  if (fileName.isEmpty())
    throw EVantoroError(QStringLiteral("No file name was given to write to."));
  // Follows links: a link to a device is written like the device.
  const QFileInfo info(fileName);
  if (info.isDir())
    throw EVantoroError(QStringLiteral("Cannot write the file \"%1\": it is a folder.").arg(fileName));
  FAtomic = !info.exists() || info.isFile();
  if (FAtomic)
    FFile = std::make_unique<QSaveFile>(fileName);
  else
    FFile = std::make_unique<QFile>(fileName);
  errno = 0;
  if (!FFile->open(QIODevice::WriteOnly)) {
    // The temporary file of an atomic save reports no reason of its own ("Unknown error").
    if (const int error = errno)
      throw EVantoroError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(fileName, QString::fromLocal8Bit(std::strerror(error))));
    throw EVantoroError(FailureText());
  }
}

TFileWrite::~TFileWrite() = default;

QFileDevice &TFileWrite::Device() { return *FFile; }

void TFileWrite::Write(const QByteArray &bytes) {
  if (FFile->write(bytes) != bytes.size())
    throw EVantoroError(FailureText());
}

void TFileWrite::Commit() {
  if (FAtomic) {
    if (!static_cast<QSaveFile &>(*FFile).commit())
      throw EVantoroError(FailureText());
    return;
  }
  // A device reports a full disk or a closed pipe only when the buffered bytes are flushed.
  if (!FFile->flush() || FFile->error() != QFileDevice::NoError)
    throw EVantoroError(FailureText());
  FFile->close();
  if (FFile->error() != QFileDevice::NoError)
    throw EVantoroError(FailureText());
}

QString TFileWrite::FailureText() const {
  const QString reason = FFile ? FFile->errorString() : QString();
  return QStringLiteral("Cannot write the file \"%1\": %2").arg(FFileName, reason);
}
