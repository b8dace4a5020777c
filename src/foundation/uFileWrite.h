#pragma once

// A destination the user chose, opened for writing. A regular file or a new path is written beside
// and renamed over the target when complete (QSaveFile), so that a failed run never leaves half a
// file; anything else (a device such as /dev/null or /dev/stdout, a named pipe, a link to either) is
// written in place, since renaming a temporary file over it would replace the device with a plain
// file. A folder is refused.
//
// Every byte handed to Device() is written or the write fails: a disk that fills up in the middle
// of a write is not a short write that an image or PDF writer might not notice. The first failure
// is kept with the system's reason ("No space left on device"), and Commit raises EVantoroError
// naming the file and that reason, whoever wrote into the device (a painter, an image writer).

#include <QFileDevice>
#include <QString>

#include <memory>

class TFileWrite {
public:
  // Opens the destination; raises EVantoroError when it cannot be opened.
  explicit TFileWrite(const QString &fileName);
  // Without a Commit the temporary file is discarded and the target stays as it was.
  ~TFileWrite();
  TFileWrite(const TFileWrite &) = delete;
  TFileWrite &operator=(const TFileWrite &) = delete;

  QFileDevice &Device();
  const QString &FileName() const { return FFileName; }
  // True when the destination is written beside and renamed over the target.
  bool Atomic() const { return FAtomic; }

  // Writes all of `bytes`; raises EVantoroError when they do not all arrive.
  void Write(const QByteArray &bytes);
  // Makes the written bytes durable and, for a regular file, renames the finished file over the
  // target. Raises EVantoroError when any write since the opening failed; the target is then left
  // as it was (a device or a pipe keeps what it already took).
  void Commit();
  // True once a write into the device has failed.
  bool Failed() const { return !FFailure.isEmpty(); }
  // The message for a failed write, with the file's name and the system's reason.
  QString FailureText() const;

private:
  QString FFileName;
  bool FAtomic = false;
  // The reason of the first failed write; empty while all went well.
  QString FFailure;
  std::unique_ptr<QFileDevice> FFile;

  [[noreturn]] void Fail(const QString &reason);
};
