#include "conversion/uLegacyFiles.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The characters Windows-1252 puts at 0x80 to 0x9F; elsewhere it agrees with Latin-1. The five
// unassigned bytes keep their Latin-1 control characters.
constexpr char16_t cWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.append(byte >= 0x80 && byte < 0xA0 ? QChar(cWindows1252High[byte - 0x80]) : QChar(char16_t(byte)));
  }
  return text;
}

// The UTF-8 text of the bytes, or nothing when they are not valid UTF-8. Stateless, so that a
// sequence cut off at the end (a Windows-1252 letter as the last byte) counts as invalid too.
std::optional<QString> StrictUtf8(const QByteArray &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError())
    return std::nullopt;
  return text;
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a path that stat() refused or that is no regular file cannot be read, in a shooter's words.
QString StatFailure(int error) {
  if (error == ELOOP)
    return QStringLiteral("it is a link that leads back to itself");
  if (error == ENOENT)
    return QStringLiteral("it is a link to something that does not exist");
  return QStringLiteral("it cannot be read (%1)").arg(SystemReason(error));
}

QString KindFailure(mode_t mode) {
  if (S_ISDIR(mode))
    return QStringLiteral("it is a folder, not a file");
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return QStringLiteral("it is a device, not a file");
  if (S_ISFIFO(mode))
    return QStringLiteral("it is a named pipe, not a file");
  if (S_ISSOCK(mode))
    return QStringLiteral("it is a socket, not a file");
  return QStringLiteral("it is not a regular file");
}

QString SizeFailure() {
  return QStringLiteral("it is larger than %1 MB, far too large for a file of the old database")
      .arg(LegacyFileSizeLimit / (1024 * 1024));
}

bool EndsWithCaseInsensitive(const QByteArray &name, const QByteArray &extension) {
  if (name.size() <= extension.size())
    return name.size() == extension.size() && name.compare(extension, Qt::CaseInsensitive) == 0;
  return name.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0;
}

// Closes a descriptor when it goes out of scope.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFileDescriptor(const TFileDescriptor &) = delete;
  TFileDescriptor &operator=(const TFileDescriptor &) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

} // namespace

TLegacyFile TLegacyFile::At(const QByteArray &path, qsizetype extensionLength) {
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray fileName = path.mid(slash + 1);
  const QByteArray folder = slash < 0 ? QByteArray() : path.left(slash);
  const QByteArray folderName = folder.mid(folder.lastIndexOf('/') + 1);
  TLegacyFile file;
  file.Path = path;
  file.Name = DecodeLegacyName(fileName.left(std::max<qsizetype>(0, fileName.size() - extensionLength)));
  file.Shown = (folderName.isEmpty() ? QString() : DecodeLegacyName(folderName) + u'/') + DecodeLegacyName(fileName);
  return file;
}

void TLegacyReport::LeftOut(const QString &line) {
  FLines << line;
  ++FLeftOut;
}

void TLegacyReport::Note(const QString &line) { FLines << line; }

QByteArray DecodeLegacyText(const QByteArray &bytes) {
  if (StrictUtf8(bytes))
    return bytes;
  return DecodeWindows1252(bytes).toUtf8();
}

QString DecodeLegacyName(const QByteArray &name) {
  if (std::optional<QString> text = StrictUtf8(name))
    return *text;
  return DecodeWindows1252(name);
}

TLegacyFolderState LegacyFolderState(const QString &folder, QString *reason) {
  struct stat info {};
  const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
  if (::stat(path.constData(), &info) != 0) {
    const int error = errno;
    struct stat link {};
    // A link that leads nowhere is there, but unusable; only a name that is not there at all is missing.
    if (error == ENOENT && ::lstat(path.constData(), &link) != 0)
      return lfsMissing;
    if (reason)
      *reason = StatFailure(error);
    return lfsUnusable;
  }
  if (!S_ISDIR(info.st_mode)) {
    if (reason)
      *reason = QStringLiteral("it is not a folder");
    return lfsUnusable;
  }
  return lfsFolder;
}

std::vector<TLegacyFile> ListLegacyFiles(const QString &folder, const QString &extension, const QString &kind,
                                         TLegacyReport &report) {
  std::vector<TLegacyFile> files;
  if (folder.isEmpty())
    return files;
  const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
  QString reason;
  switch (LegacyFolderState(folder, &reason)) {
  case lfsMissing:
    report.Note(QStringLiteral("There is no %1 folder (\"%2\"): nothing to read there.").arg(kind, shownFolder));
    return files;
  case lfsUnusable:
    report.LeftOut(QStringLiteral("The %1 folder \"%2\" was left out: %3.").arg(kind, shownFolder, reason));
    return files;
  case lfsFolder:
    break;
  }

  QByteArray base = QFile::encodeName(QDir::cleanPath(folder));
  if (!base.endsWith('/'))
    base += '/';
  DIR *dir = ::opendir(base.constData());
  if (!dir) {
    report.LeftOut(QStringLiteral("The %1 folder \"%2\" was left out: it cannot be read (%3).")
                       .arg(kind, shownFolder, SystemReason(errno)));
    return files;
  }
  const QByteArray ext = extension.toUtf8();
  std::vector<QByteArray> names;
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != ".." && EndsWithCaseInsensitive(name, ext))
      names.push_back(name);
  }
  ::closedir(dir);

  for (const QByteArray &name : names) {
    TLegacyFile file = TLegacyFile::At(base + name, ext.size());
    struct stat info {};
    if (::stat(file.Path.constData(), &info) != 0) {
      report.LeftOut(QStringLiteral("%1 was left out: %2.").arg(file.Shown, StatFailure(errno)));
      continue;
    }
    if (!S_ISREG(info.st_mode)) {
      report.LeftOut(QStringLiteral("%1 was left out: %2.").arg(file.Shown, KindFailure(info.st_mode)));
      continue;
    }
    if (file.Name.isEmpty()) {
      report.LeftOut(QStringLiteral("%1 was left out: its name is only the extension.").arg(file.Shown));
      continue;
    }
    files.push_back(std::move(file));
  }
  // Name order, letter case aside; the bytes decide between names that differ only in case.
  std::sort(files.begin(), files.end(), [](const TLegacyFile &a, const TLegacyFile &b) {
    const int byName = a.Name.compare(b.Name, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : a.Path < b.Path;
  });
  return files;
}

std::optional<QByteArray> ReadLegacyFile(const TLegacyFile &file, TLegacyReport &report) {
  const auto leftOut = [&](const QString &why) {
    report.LeftOut(QStringLiteral("%1 was left out: %2.").arg(file.Shown, why));
    return std::nullopt;
  };
  // Not blocking: a named pipe put in place of the file must not hold the open up. The kind is
  // checked on what was opened, before the first byte is read.
  const TFileDescriptor fd(::open(file.Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0)
    return leftOut(StatFailure(errno));
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0)
    return leftOut(StatFailure(errno));
  if (!S_ISREG(info.st_mode))
    return leftOut(KindFailure(info.st_mode));
  if (info.st_size > LegacyFileSizeLimit)
    return leftOut(SizeFailure());

  QByteArray bytes;
  bytes.resize(qsizetype(info.st_size) + 1);
  qsizetype filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file grew while it was read.
      if (bytes.size() > LegacyFileSizeLimit)
        return leftOut(SizeFailure());
      bytes.resize(std::min<qsizetype>(bytes.size() * 2, LegacyFileSizeLimit + 1));
    }
    const ssize_t got = ::read(fd.Get(), bytes.data() + filled, std::size_t(bytes.size() - filled));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return leftOut(QStringLiteral("it cannot be read (%1)").arg(SystemReason(errno)));
    if (got == 0)
      break;
    filled += got;
  }
  bytes.truncate(filled);
  // The old program wrote plain text; a zero byte means something else took the file's place.
  if (bytes.contains('\0'))
    return leftOut(QStringLiteral("it holds binary data, not the text of the old database"));
  return DecodeLegacyText(bytes);
}
