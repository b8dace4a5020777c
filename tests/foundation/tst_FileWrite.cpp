// The device-safe writer: regular files replaced only when complete, devices, pipes and links to
// them written in place and never replaced, and every failure reported with the file's name and the
// system's reason. The devices are nodes made in the test's own folder.

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uIniFile.h"
#include "support/PipeReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QByteArray Encoded(const QString &path) { return QFile::encodeName(path); }

// The kind of what the path names without following a link: S_IFREG, S_IFCHR, S_IFIFO, S_IFLNK.
int KindOf(const QString &path) {
  struct stat info {};
  return ::lstat(Encoded(path).constData(), &info) == 0 ? int(info.st_mode & S_IFMT) : 0;
}

QByteArray Contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A character device like the system's: (1, 3) takes everything, (1, 7) is always full.
bool MakeDevice(const QString &path, unsigned minor) {
  return ::mknod(Encoded(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

using TestSupport::TPipeReader;

// Everything in the folder, sorted: a failed save leaves no temporary file behind.
QStringList FilesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files of the process may grow to `bytes` only, as on a disk that fills up: a write that crosses
// the limit is taken in part, the next one fails with EFBIG.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FSaved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FSignal);
  }
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
  rlimit FSaved{};
  void (*FSignal)(int) = nullptr;
};

class FileWrite : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
};

TEST_F(FileWrite, EveryKindOfDestination) {
  const QByteArray bytes = QByteArray("first line\n").repeated(5000);
  ASSERT_TRUE(MakeDevice(Path("null"), 3) && MakeDevice(Path("full"), 7)) << "mknod needs root";
  ASSERT_EQ(::mkfifo(Encoded(Path("pipe")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(Path("null"), Path("link to null")));
  ASSERT_TRUE(QFile::link(Path("full"), Path("link to full")));
  ASSERT_TRUE(QDir(FDir.path()).mkdir("folder"));
  {
    QFile old(Path("old"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
  }
  ASSERT_TRUE(QFile::link(Path("old"), Path("link to old")));

  struct Case {
    const char *name;
    int kind;            // what the destination is before and after
    const char *failure; // the reason of the error, or null when it is written
    bool written;        // the bytes can be read back from the path
  };
  const Case cases[] = {
      {"new", 0, nullptr, true},
      {"old", S_IFREG, nullptr, true},
      {"link to old", S_IFLNK, nullptr, true},
      {"null", S_IFCHR, nullptr, false},
      {"link to null", S_IFLNK, nullptr, false},
      {"pipe", S_IFIFO, nullptr, false},
      {"full", S_IFCHR, "No space left on device", false},
      {"link to full", S_IFLNK, "No space left on device", false},
      {"folder", S_IFDIR, "it is a folder.", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.name);
    ASSERT_EQ(KindOf(path), c.kind);
    std::optional<TPipeReader> reader;
    if (c.kind == S_IFIFO)
      reader.emplace(path);
    QString error;
    try {
      TFileWrite file(path);
      // Painters and image writers write through the device and rarely look at the result.
      file.Device().write(bytes.left(1000));
      file.Write(bytes.mid(1000));
      file.Commit();
    } catch (const EVantoroError &e) {
      error = e.Message();
    }
    if (reader) {
      EXPECT_EQ(reader->Take(), bytes);
    }
    if (c.failure)
      EXPECT_EQ(
          error.toStdString(),
          QStringLiteral("Cannot write the file \"%1\": %2").arg(path, QString::fromLatin1(c.failure)).toStdString());
    else
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(KindOf(path), c.kind ? c.kind : S_IFREG);
    if (c.written) {
      EXPECT_EQ(Contents(path), bytes);
    }
  }
  EXPECT_EQ(KindOf(Path("null")), S_IFCHR);
  EXPECT_EQ(KindOf(Path("full")), S_IFCHR);
  EXPECT_EQ(FilesIn(FDir.path()), QStringList({"folder", "full", "link to full", "link to null", "link to old", "new",
                                               "null", "old", "pipe"}));
}

// A disk that fills up in the middle of a write: the kernel takes part of the write, and the rest
// fails. The file keeps its old contents and the error gives the system's reason.
TEST_F(FileWrite, ADiskFillingUpKeepsTheOldFile) {
  const QString path = Path("picture.png");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
  }
  const QString expected =
      QStringLiteral("Cannot write the file \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)));
  const QByteArray big(256 * 1024, 'x');
  for (const bool oneWrite : {true, false}) {
    SCOPED_TRACE(oneWrite ? "one large write, taken in part" : "many small writes");
    QString error;
    try {
      const TFileSizeLimit limit(100 * 1024);
      TFileWrite file(path);
      if (oneWrite) {
        file.Device().write(big);
      } else {
        for (qsizetype i = 0; i < big.size(); i += 1000)
          file.Device().write(big.mid(i, 1000));
      }
      file.Commit();
    } catch (const EVantoroError &e) {
      error = e.Message();
    }
    EXPECT_EQ(error.toStdString(), expected.toStdString());
    EXPECT_EQ(Contents(path), QByteArray("old picture"));
    EXPECT_EQ(FilesIn(FDir.path()), QStringList({"picture.png"}));
  }

  // The settings are written the same way: a full disk never leaves them half written.
  const QString settings = Path("Vantoro.ini");
  TIniFile ini(settings);
  ini.WriteString(QStringLiteral("Global"), QStringLiteral("Kept"), QStringLiteral("yes"));
  ini.UpdateFile();
  const QByteArray before = Contents(settings);
  for (int i = 0; i < 5000; ++i)
    ini.WriteString(QStringLiteral("Global"), QStringLiteral("Key%1").arg(i), QString(40, u'v'));
  QString error;
  try {
    const TFileSizeLimit limit(100 * 1024);
    ini.UpdateFile();
  } catch (const EVantoroError &e) {
    error = e.Message();
  }
  EXPECT_EQ(error.toStdString(), QStringLiteral("Cannot write the file \"%1\": %2")
                                     .arg(settings, QString::fromLocal8Bit(std::strerror(EFBIG)))
                                     .toStdString());
  EXPECT_EQ(Contents(settings), before);
}

} // namespace
