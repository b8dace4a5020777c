// Every command that writes a file, into every kind of destination: a device or a named pipe (or a
// link to one) is written into and never replaced by a plain file; a full device is an error that
// names the file and the system's reason; a folder is refused. The devices are nodes made in the
// test's own folder.

#include "cli/CliFixture.h"
#include "support/PipeReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QByteArray Encoded(const QString &path) { return QFile::encodeName(path); }

using TestSupport::TPipeReader;

int KindOf(const QString &path) {
  struct stat info {};
  return ::lstat(Encoded(path).constData(), &info) == 0 ? int(info.st_mode & S_IFMT) : 0;
}

TEST_F(CliTest, EveryWriterWritesIntoDevicesAndPipesAndReportsAFullDisk) {
  const QString db = Db("w.db");
  ASSERT_EQ(RunCli({"--database", db, "generate", "--shooters", "1", "--records", "3"}).ExitCode, 0);
  const QStringList row = RunCli({"--database", db, "list"}).Out.split('\n')[1].split('\t');
  ASSERT_EQ(row.size(), 8);
  const QString form = row[0], range = row[3], guid = row[7];

  struct Command {
    QStringList args; // the destination follows
    const char *extension;
    const char *marker; // what the written file holds
    bool anyName;       // writes its format whatever the name ends in, /dev/stdout too
  };
  const Command commands[] = {
      {{"scatter", "--where", "1 = 1"}, "svg", "<svg", false},
      {{"scatter", "--where", "1 = 1"}, "pdf", "%PDF", false},
      {{"scatter", "--where", "1 = 1", "--grid", "1"}, "png", "PNG", false},
      {{"scatter", "--where", "1 = 1"}, "jpg", "JFIF", false},
      {{"report", guid}, "pdf", "%PDF", false},
      {{"plot-sheet", "--range", range, "--form", form, "--per-page", "2"}, "pdf", "%PDF", true},
      {{"plot", guid}, "png", "PNG", true},
      {{"export-csv"}, "csv", "Shooter", true},
      {{"export-xml"}, "xml", "<vantoro", true},
  };
  for (const Command &c : commands) {
    const QString what = c.args.join(' ') + ' ' + c.extension;
    SCOPED_TRACE(what.toStdString());
    const auto path = [&](const char *name) { return Db(QStringLiteral("%1.%2").arg(name, c.extension)); };
    const QString null = path("null"), full = path("full"), linkToFull = path("link to full"), pipe = path("pipe"),
                  folder = path("folder");
    ASSERT_EQ(::mknod(Encoded(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << "mknod needs root";
    ASSERT_EQ(::mknod(Encoded(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_TRUE(QFile::link(full, linkToFull));
    ASSERT_EQ(::mkfifo(Encoded(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto run = [&](const QString &destination) {
      return RunCli(QStringList{"--database", db} + c.args + QStringList{destination});
    };

    // A named pipe with a reader on the other end gets the whole file.
    TPipeReader reader(pipe);
    const TRun piped = run(pipe);
    EXPECT_EQ(piped.ExitCode, 0) << piped.Err.toStdString();
    EXPECT_TRUE(reader.Take().contains(c.marker));

    const TRun nothing = run(null);
    EXPECT_EQ(nothing.ExitCode, 0) << nothing.Err.toStdString();

    // The process's own standard output is a device too.
    if (c.anyName) {
      const TRun out = run(QStringLiteral("/dev/stdout"));
      EXPECT_EQ(out.ExitCode, 0) << out.Err.toStdString();
      EXPECT_TRUE(out.Out.toLatin1().contains(c.marker));
    }

    // A full disk: the file and the system's reason, never success and never "Unknown error".
    for (const QString &destination : {full, linkToFull}) {
      const TRun failed = run(destination);
      EXPECT_EQ(failed.ExitCode, 2);
      EXPECT_TRUE(failed.Err.contains(QStringLiteral("\"%1\": No space left on device").arg(destination)))
          << failed.Err.toStdString();
    }

    const TRun refused = run(folder);
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_TRUE(refused.Err.contains("is a folder")) << refused.Err.toStdString();

    EXPECT_EQ(KindOf(null), S_IFCHR);
    EXPECT_EQ(KindOf(full), S_IFCHR);
    EXPECT_EQ(KindOf(linkToFull), S_IFLNK);
    EXPECT_EQ(KindOf(pipe), S_IFIFO);
    for (const QString &node : {null, full, linkToFull, pipe})
      QFile::remove(node);
    QDir().rmdir(folder);
  }
}

} // namespace
