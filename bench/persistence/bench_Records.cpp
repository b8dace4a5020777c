// Loading every record of a large database (50,000 cards of 22 shots) through the details
// interface, against a bare read of the same rows with the SQLite C API into plain structures.
// The interface should stay within twice the bare read.

#include "foundation/uGlobal.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int RecordCount = 50000;
constexpr int ShotsPerRecord = 22;

// The database is built once per run in a temporary folder.
class TBenchDatabase {
public:
  // Builds 50,000 records of 22 shots each (1,100,000 shot rows) by writing straight into the
  // tables through the connection, inside one transaction that is committed only after the last
  // row.
  TBenchDatabase() {
    FDatabase = std::make_unique<TShootSqlDatabase>(FDir.filePath(QStringLiteral("bench.db")));
    TSqliteConnection &db = FDatabase->Connection();
    TSqliteTransaction transaction(db);
    TSqliteStatement record(db, QStringLiteral("INSERT INTO tblRecords (guid, shooterGuid, rangeGuid, formGuid, date, "
                                               "comment, elevation, windage, foresight, sightersDone, updateStamp) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
    TSqliteStatement shot(db, QStringLiteral("INSERT INTO tblRecordsShots (recordId, number, display, isSighter, "
                                             "positionX, positionY, call, sightX, sightY, isMiss) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    // Every record shares this one shooter, range and form.
    const QString shooter = GuidToText(NewGuid()), range = GuidToText(NewGuid()), form = GuidToText(NewGuid());
    for (int r = 0; r < RecordCount; ++r) {
      record.Reset();
      record.BindText(1, GuidToText(NewGuid()));
      record.BindText(2, shooter);
      record.BindText(3, range);
      record.BindText(4, form);
      // Records lie one hour apart from a fixed start; record 2, for example, gets 1600000000 +
      // 7200 = 1600007200.
      record.BindInt64(5, 1600000000 + r * 3600LL);
      record.BindText(6, QStringLiteral("Practice card %1").arg(r));
      record.BindDouble(7, 12.5);
      record.BindDouble(8, -0.75);
      record.BindDouble(9, 3.8);
      record.BindInt64(10, 1600000000 + r);
      record.Execute();
      // The rowid just given to the record becomes the recordId of each of its shots.
      const std::int64_t id = db.LastInsertRowId();
      for (int s = 0; s < ShotsPerRecord; ++s) {
        const bool sighter = s < 2;
        // The first two shots are sighters numbered 1 and 2 and shown as "A" and "B"; from s = 2
        // on they are scored shots numbered 1 to 20 (s = 21 gives 20).
        const int number = sighter ? s + 1 : s - 1;
        shot.Reset();
        shot.BindInt64(1, id);
        shot.BindInt(2, number);
        shot.BindText(3, sighter ? QString(QChar('A' + s)) : QString::number(number));
        shot.BindBool(4, sighter);
        // Both coordinates stay within -100..99; x for s = 3 is 111 % 200 - 100 = 11.
        shot.BindInt(5, (s * 37) % 200 - 100);
        shot.BindInt(6, (s * 53) % 200 - 100);
        // Every third shot (s = 0, 3, 6, …) carries the call "high"; the others get an empty call.
        shot.BindText(7, s % 3 == 0 ? QStringLiteral("high") : QString());
        shot.BindDouble(8, -0.75);
        shot.BindDouble(9, 12.5);
        shot.Execute();
      }
    }
    transaction.Commit();
  }
  TShootSqlDatabase &Db() { return *FDatabase; }
  // Names the same file that the constructor opened, so the bare reader can open it on its own.
  QString Path() const { return FDir.filePath(QStringLiteral("bench.db")); }

private:
  // Declared before FDatabase so that it is destroyed after it: the database closes before the
  // temporary folder is removed.
  QTemporaryDir FDir;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
};

// The function-local static is built on the first call; main makes that call before the benchmarks
// run, so building the data is never timed.
TBenchDatabase &Database() {
  static TBenchDatabase database;
  return database;
}

void BM_GetRecordsetAll(benchmark::State &state) {
  TShootSqlDatabase &db = Database().Db();
  for (auto _ : state) {
    // The filter "1 = 1" matches every row, so each pass loads all 50,000 records.
    std::unique_ptr<TProviderDetailsSql> records = db.DetailsInterface().GetRecordset(QStringLiteral("1 = 1"));
    benchmark::DoNotOptimize(records->Count());
  }
  state.counters["records"] = RecordCount;
}
BENCHMARK(BM_GetRecordsetAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct TBareShot {
  int number, isSighter, x, y, isMiss;
  std::string display, call;
  double sightX, sightY;
};
struct TBareRecord {
  std::int64_t id, date, updateStamp;
  std::string guid, shooter, range, form, comment;
  double elevation, windage, foresight;
  int sightersDone;
  std::vector<TBareShot> shots;
};

// A NULL column gives an empty string. The length comes from sqlite3_column_bytes, so the copy
// does not stop at an embedded zero byte.
std::string Text(sqlite3_stmt *stmt, int column) {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// The baseline opens the file read-only. It reads the records first, then every shot sorted by
// owner, and hangs each shot on its record in one forward walk.
void BM_BareCApiRead(benchmark::State &state) {
  sqlite3 *db = nullptr;
  sqlite3_open_v2(Database().Path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    std::vector<TBareRecord> records;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM tblRecords", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      TBareRecord r;
      r.id = sqlite3_column_int64(stmt, 0);
      r.guid = Text(stmt, 1);
      r.shooter = Text(stmt, 2);
      r.range = Text(stmt, 3);
      r.form = Text(stmt, 4);
      r.date = sqlite3_column_int64(stmt, 5);
      r.comment = Text(stmt, 6);
      r.elevation = sqlite3_column_double(stmt, 7);
      r.windage = sqlite3_column_double(stmt, 8);
      r.foresight = sqlite3_column_double(stmt, 9);
      r.sightersDone = sqlite3_column_int(stmt, 10);
      r.updateStamp = sqlite3_column_int64(stmt, 11);
      records.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    // Sorting by recordId, then rowid, keeps each record's shots together and in the order they
    // were inserted. This lets the index 'at' only ever move forward.
    sqlite3_prepare_v2(db, "SELECT * FROM tblRecordsShots ORDER BY recordId, rowid", -1, &stmt, nullptr);
    std::size_t at = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const std::int64_t owner = sqlite3_column_int64(stmt, 0);
      while (at < records.size() && records[at].id < owner)
        ++at;
      // A shot whose owner lies past the last record ends the walk.
      if (at == records.size())
        break;
      // The members are filled in declaration order: number, isSighter, x, y and isMiss from
      // columns 1, 3, 4, 5 and 9; display and call from columns 2 and 6; the sights from columns 7
      // and 8.
      TBareShot s{sqlite3_column_int(stmt, 1),
                  sqlite3_column_int(stmt, 3),
                  sqlite3_column_int(stmt, 4),
                  sqlite3_column_int(stmt, 5),
                  sqlite3_column_int(stmt, 9),
                  Text(stmt, 2),
                  Text(stmt, 6),
                  sqlite3_column_double(stmt, 7),
                  sqlite3_column_double(stmt, 8)};
      records[at].shots.push_back(std::move(s));
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(records.size());
  }
  sqlite3_close(db);
}
BENCHMARK(BM_BareCApiRead)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Building the database here keeps its cost out of the first benchmark's timing.
  Database();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
