#pragma once

// Shared pieces of the conversion tests: the table of built-in ranges and the shipped data files,
// a copy of the small legacy database beside the tests, a fresh SQL database in a temporary folder,
// and a snapshot of a folder tree to show that the conversion left the old files as they were.

#include "support/TestSupport.h"

#include "conversion/uLegacyReaders.h"
#include "foundation/uDataMaps.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ConversionFixtures {

inline QString SourceTable() { return TestSupport::TestDataPath(QStringLiteral("../data/ranges/Vantoro-ranges.txt")); }
inline QString ShippedFile(const QString &name) { return TestSupport::BinDir() + u'/' + name; }
inline QString LegacyData() { return TestSupport::TestDataPath(QStringLiteral("conversion/data/legacy")); }

// Copies a folder tree into `target`.
inline void CopyTree(const QString &source, const QString &target) {
  QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString copy = target + u'/' + QDir(source).relativeFilePath(file);
    QDir().mkpath(QFileInfo(copy).path());
    ASSERT_TRUE(QFile::copy(file, copy)) << qPrintable(copy);
  }
}

// Every entry below `root` with what it is: a regular file's bytes and permissions, a link's
// target, or the kind of anything else. Links are not followed into.
inline QMap<QString, QByteArray> FolderSnapshot(const QString &root) {
  QMap<QString, QByteArray> snapshot;
  QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    QByteArray &entry = snapshot[QDir(root).relativeFilePath(path)];
    if (info.isSymLink()) {
      entry = "link to " + info.symLinkTarget().toUtf8();
    } else if (info.isDir()) {
      entry = "folder";
    } else if (info.isFile()) {
      QFile file(path);
      QCryptographicHash hash(QCryptographicHash::Sha256);
      entry =
          "file " + QByteArray::number(int(info.permissions())) + ' ' +
          (file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray("(unreadable)"));
    } else {
      entry = "node"; // a device or a named pipe: never read
    }
  }
  return snapshot;
}

// The one number a query gives.
inline int QueryInt(TShootSqlDatabase &database, const QString &sql) {
  TSqliteStatement query(database.Connection(), sql);
  EXPECT_TRUE(query.Step()) << qPrintable(sql);
  return query.ColumnInt(0);
}

class ConversionTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!ProgramConstantsExist())
      CreateProgramConstants();
    ASSERT_TRUE(Folder.isValid());
    CopyTree(LegacyData(), Folder.filePath(QStringLiteral("legacy")));
    Source = TLegacySource::Beneath(Folder.filePath(QStringLiteral("legacy")));
    Source.GuidMap = &GuidMap;
  }
  std::unique_ptr<TShootSqlDatabase> NewDatabase() {
    return std::make_unique<TShootSqlDatabase>(Folder.filePath(QStringLiteral("test.db")));
  }
  QString LegacyFile(const QString &relative) const { return Folder.filePath(QStringLiteral("legacy/") + relative); }

  QTemporaryDir Folder;
  TLegacyGuidMap GuidMap{ShippedFile(QStringLiteral("Vantoro-dbconv.ini"))};
  TLegacySource Source;
};

} // namespace ConversionFixtures
