#pragma once

// Sample databases for the benchmarks: generated once (fixed seed) into the system's temporary
// folder and reused by later runs, so that a run measures the work and not the making of its data.
// A database is built under a ".building" name and renamed only when complete; delete the file to
// generate it again.

#include "persistence/uSqlDatabase.h"
#include "sampledata/uSampleData.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace BenchData {

// The path of the database `name` in the temporary folder, generated with `options` when missing.
inline QString GeneratedDatabase(const QString &name, const TSampleDataOptions &options) {
  const QString path = QDir::temp().filePath(name);
  if (!QFile::exists(path)) {
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
      TShootSqlDatabase database(building);
      database.Initialise();
      std::fprintf(stderr, "generating %s...\n", qPrintable(path));
      GenerateSampleData(database, options);
    }
    QFile::rename(building, path);
  }
  return path;
}

// The large database the interchange and summary benchmarks share: 50,000 records of 22 shots by 20
// shooters.
inline constexpr int LargeRecordCount = 50000;
inline constexpr int LargeShotsPerRecord = 22;

inline QString LargeDatabase() {
  TSampleDataOptions options;
  options.Shooters = 20;
  options.Records = LargeRecordCount;
  options.Seed = 20240601;
  options.ShotsPerRecord = LargeShotsPerRecord;
  return GeneratedDatabase(QStringLiteral("vantoro-bench-xml-%1x%2.db").arg(LargeRecordCount).arg(LargeShotsPerRecord),
                           options);
}

} // namespace BenchData
