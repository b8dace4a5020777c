#pragma once

// Shared pieces of the conversion tests: the table of built-in ranges and the shipped data files,
// a copy of the small legacy database beside the tests (the readers rewrite what they convert), and
// a fresh SQL database in a temporary folder.

#include "support/TestSupport.h"

#include "conversion/uLegacyReaders.h"
#include "foundation/uDbConvertPersistGuid.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
  TConversionPersistGuid GuidMap{ShippedFile(QStringLiteral("Vantoro-dbconv.ini"))};
  TLegacySource Source;
};

} // namespace ConversionFixtures
