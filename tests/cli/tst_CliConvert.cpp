// vantoro-cli convert from outside: a folder without an old database is an error that names it, and
// a conversion killed at any moment leaves the old files as they were and the database either as it
// was or complete, so that running it again gives the full result.

#include "cli/CliFixture.h"

#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

constexpr int cShooters = 20;
constexpr int cRecords = 100; // per shooter

void WriteText(const QString &fileName, const QString &text) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(fileName);
  file.write(text.toUtf8());
}

// An old database of cShooters shooters with cRecords cards of 2 sighters and 10 shots each. Every
// second shooter file numbers its cards 1, 2, 3... as the oldest files did.
void WriteLegacyDatabase(const QString &root) {
  for (const char *folder : {"Shooters", "Forms", "Ranges"})
    QDir().mkpath(root + u'/' + QLatin1StringView(folder));
  WriteText(root + "/Forms/Match.rf", "[Form]\nSighters=2\nShots=10\n");
  WriteText(root + "/Ranges/Club.rr", "[Range]\nMeasurement=Metres\nDistance=300\nWidth=600\nHeight=600\n"
                                      "[Radius]\n1=35\n2=70\n3=140\n[Score]\n1=V\n2=5\n3=4\n");
  for (int s = 0; s < cShooters; ++s) {
    QString text = QStringLiteral("[__META__]\nGuid={00000000-0000-4000-8000-%1}\n").arg(s, 12, 10, QChar(u'0'));
    for (int r = 0; r < cRecords; ++r) {
      const qint64 section = s % 2 == 0 ? r + 1 : 1078000000000000LL + r;
      text += QStringLiteral("[%1]\nDate=%2/03/2004 10:00:00 AM\nRange=Club\nForm=Match\n"
                             "Guid={00000000-0000-4000-9000-%3}\nA=%4, 5\nB=-5, %4\n")
                  .arg(section)
                  .arg(1 + r % 28)
                  .arg(s * 1000 + r, 12, 10, QChar(u'0'))
                  .arg(r % 40);
      for (int n = 1; n <= 10; ++n)
        text += QStringLiteral("%1=%2, %3\n").arg(n).arg((n * 7 + r) % 60 - 30).arg((n * 11 + s) % 60 - 30);
    }
    WriteText(root + QStringLiteral("/Shooters/Shooter %1.rs").arg(s), text);
  }
}

// Every file below the folder with a hash of its bytes.
QMap<QString, QByteArray> Hashes(const QString &root) {
  QMap<QString, QByteArray> hashes;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    hashes[path] = it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                       : QByteArray("entry");
  }
  return hashes;
}

int Rows(const QString &databaseFile, const QString &table) {
  TShootSqlDatabase database(databaseFile);
  TSqliteStatement query(database.Connection(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
  EXPECT_TRUE(query.Step());
  return query.ColumnInt(0);
}

} // namespace

TEST_F(CliTest, ConvertOfAFolderWithoutAnOldDatabaseFailsAndNamesIt) {
  QDir().mkpath(Db("empty"));
  for (const QString &folder : {Db("missing"), Db("empty")}) {
    const TRun run = RunCli({"--database", Db("a.db"), "convert", "--legacy", folder});
    EXPECT_NE(run.ExitCode, 0) << qPrintable(run.Out);
    EXPECT_TRUE(run.Err.contains(QDir::toNativeSeparators(folder))) << qPrintable(run.Err);
    EXPECT_EQ(Rows(Db("a.db"), QStringLiteral("tblShooters")), 0);
  }
}

TEST_F(CliTest, ConvertKilledAtAnyMomentLeavesTheOldFilesAndAllOrNothing) {
  const QString legacy = Db("legacy");
  WriteLegacyDatabase(legacy);
  if (HasFatalFailure())
    return;
  const QMap<QString, QByteArray> before = Hashes(legacy);

  // Killed as soon as the tool reports a moment of its work.
  const QStringList moments = {"Reading Old Database. . .", "Writing Shooters", "Enumerating Records",
                               "Writing Records"};
  for (int i = 0; i < moments.size(); ++i) {
    SCOPED_TRACE(qPrintable(moments[i]));
    const QString database = Db(QStringLiteral("killed%1.db").arg(i));
    QProcess process;
    process.start(TestSupport::BinDir() + QStringLiteral("/vantoro-cli"),
                  {"--database", database, "convert", "--legacy", legacy});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray seen;
    while (!seen.contains(moments[i].toUtf8() + '\n') && process.state() == QProcess::Running)
      if (process.waitForReadyRead(60000))
        seen += process.readAllStandardOutput();
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(seen.contains(moments[i].toUtf8())) << seen.constData();

    EXPECT_EQ(Hashes(legacy), before);
    const int records = Rows(database, QStringLiteral("tblRecords"));
    const int shooters = Rows(database, QStringLiteral("tblShooters"));
    EXPECT_TRUE((records == 0 && shooters == 0) || (records == cShooters * cRecords && shooters == cShooters))
        << records << " records, " << shooters << " shooters";

    const TRun again = RunCli({"--database", database, "convert", "--legacy", legacy});
    EXPECT_EQ(again.ExitCode, 0) << qPrintable(again.Err);
    EXPECT_EQ(Rows(database, QStringLiteral("tblRecords")), cShooters * cRecords);
    EXPECT_EQ(Rows(database, QStringLiteral("tblShooters")), cShooters);
    EXPECT_EQ(Rows(database, QStringLiteral("tblRecordsShots")), cShooters * cRecords * 12);
    EXPECT_EQ(Hashes(legacy), before);
  }
}
