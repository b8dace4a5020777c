#pragma once

// A destination the user chose, opened for writing. A regular file or a new path is written beside
// and renamed over the target when complete (QSaveFile), so that a failed run never leaves half a
// file; anything else (a device such as /dev/null or /dev/stdout, a named pipe) is written in
// place, since renaming a temporary file over it would replace the device with a plain file. A
// folder is refused. Every failure raises EVantoroError naming the file and the system's reason.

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
  // Flushes and, for a regular file, renames the finished file over the target. Raises
  // EVantoroError when any write since the opening failed.
  void Commit();
  // The message for a failed write, with the file's name and the device's reason.
  QString FailureText() const;

private:
  QString FFileName;
  bool FAtomic = false;
  std::unique_ptr<QFileDevice> FFile;
};
