// Writing, reading and importing the XML interchange document of a large database (50,000 records
// of 22 shots), each against its baseline in the same run: writing (of records already loaded, and
// as the export dialog runs it, reading the records itself) against loading the same records plus a
// plain write of the same bytes to a file, reading against a bare pugixml parse of the same
// bytes, importing into an empty database against reading the document plus storing its records in
// one commit, and importing it again into the database that holds them against the reading alone.
// The ratios are printed at the end: writing should stay within three times its baseline, reading
// within four times the bare parse, the first import within 1.5 times its baseline and the second
// within the reading plus a small constant.
//
// The database is generated once (sample data, fixed seed) into the system's temporary folder and
// reused by later runs; delete the file to generate it again.

#include "foundation/uErrors.h"
#include "interchange/uSqlImporter.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "sampledata/uSampleData.h"
#include "support/uBenchDatabase.h"
#include "support/uBenchSamples.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchData::Median;
using BenchData::Samples;
using BenchData::Seconds;

constexpr int RecordCount = BenchData::LargeRecordCount;
constexpr int ShotsPerRecord = BenchData::LargeShotsPerRecord;

struct TBenchData {
  std::unique_ptr<TShootSqlDatabase> Database;
  std::unique_ptr<TProviderDetailsSql> Records;
  TShootSqlExportList Shooters, Forms, Ranges;
  QByteArray Document; // the export dialog's document, unindented
  QTemporaryDir Dir;

  TBenchData() {
    const QString path = BenchData::LargeDatabase();
    Database = std::make_unique<TShootSqlDatabase>(path);
    Database->Initialise();
    Records = Database->DetailsInterface().GetRecordset();
    for (int i = 0; i < Database->Shooters()->Count(); ++i)
      Shooters.push_back(Database->Shooters()->Data(i)->Guid());
    for (int i = 0; i < Database->Forms()->Count(); ++i)
      Forms.push_back(Database->Forms()->Data(i)->Guid());
    for (int i = 0; i < Database->Ranges()->Count(); ++i)
      Ranges.push_back(Database->Ranges()->Data(i)->Guid());
    QBuffer buffer(&Document);
    buffer.open(QIODevice::WriteOnly);
    Exporter()->Execute(saStream, QStringConverter::Utf8, &buffer, QString());
    // The export filled the recordset's caches of whole records; start the benchmarks without them.
    Records = Database->DetailsInterface().GetRecordset();
  }

  std::unique_ptr<TXMLExport> Exporter() {
    auto exporter = std::make_unique<TXMLExport>(*Database);
    exporter->SetRecordset(Records.get());
    exporter->SetShootersList(Shooters);
    exporter->SetFormsList(Forms);
    exporter->SetRangesList(Ranges);
    exporter->SetExportOptions(TSerializeOptions{soNoRecordStats, soForms, soRanges, soShooters});
    return exporter;
  }
  QString OutputPath() const { return Dir.filePath(QStringLiteral("bench.vtdbxml")); }
  // The export dialog's document as a file, for the importer.
  QString DocumentPath() {
    const QString path = Dir.filePath(QStringLiteral("import.vtdbxml"));
    if (!QFile::exists(path)) {
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(Document);
    }
    return path;
  }
};

TBenchData &Data() {
  static TBenchData data;
  return data;
}

template <class TBody> void Timed(benchmark::State &state, const char *name, TBody body) {
  BenchData::TimedRuns(state, name, body);
  state.counters["MB"] = double(Data().Document.size()) / 1e6;
  state.counters["records"] = RecordCount;
}

void BM_LoadRecords(benchmark::State &state) {
  TBenchData &data = Data();
  Timed(state, "load", [&] { benchmark::DoNotOptimize(data.Database->DetailsInterface().GetRecordset()->Count()); });
}

void BM_WriteDocument(benchmark::State &state) {
  TBenchData &data = Data();
  std::unique_ptr<TXMLExport> exporter = data.Exporter();
  Timed(state, "write", [&] { exporter->Execute(saFile, QStringConverter::Utf8, nullptr, data.OutputPath()); });
}

void BM_WriteDocumentWithStatistics(benchmark::State &state) {
  TBenchData &data = Data();
  std::unique_ptr<TXMLExport> exporter = data.Exporter();
  exporter->SetExportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  Timed(state, "write+stats", [&] { exporter->Execute(saFile, QStringConverter::Utf8, nullptr, data.OutputPath()); });
}

// The export as the export dialog runs it: the records read from the database by the export itself,
// then written with their statistics.
void BM_ExportFromDatabase(benchmark::State &state) {
  TBenchData &data = Data();
  std::unique_ptr<TXMLExport> exporter = data.Exporter();
  exporter->SetRecordset(nullptr);
  exporter->SetExportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  Timed(state, "export from database",
        [&] { exporter->Execute(saFile, QStringConverter::Utf8, nullptr, data.OutputPath()); });
}

void BM_PlainFileWrite(benchmark::State &state) {
  TBenchData &data = Data();
  Timed(state, "plain write", [&] {
    QFile file(data.OutputPath());
    file.open(QIODevice::WriteOnly);
    file.write(data.Document);
    file.close();
  });
}

// Reading into a fresh reader, as the importer and the clipboard paste do. Freeing what was read
// is the caller's business once it has taken what it keeps; it is timed apart and printed at the end.
std::unique_ptr<TXMLImport> ReadBack() {
  auto reader = std::make_unique<TXMLImport>();
  reader->SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  const bool ok = reader->ExecuteBytes(Data().Document) && reader->Details().Count() == RecordCount;
  return ok ? std::move(reader) : nullptr;
}

void BarePugixmlParse() {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(Data().Document.constData(), std::size_t(Data().Document.size()));
  benchmark::DoNotOptimize(result.status);
}

void BM_ReadDocument(benchmark::State &state) {
  TBenchData &data = Data();
  auto read = ReadBack;
  read(); // warm-up
  std::vector<double> &reading = Samples()["read"];
  std::vector<double> &freeing = Samples()["free"];
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TXMLImport> reader = read();
    reading.push_back(Seconds(start));
    state.PauseTiming();
    if (!reader)
      state.SkipWithError("the document did not read back");
    start = std::chrono::steady_clock::now();
    reader.reset();
    freeing.push_back(Seconds(start));
    state.ResumeTiming();
  }
  state.counters["MB"] = double(data.Document.size()) / 1e6;
  state.counters["records"] = RecordCount;
}

void BM_BarePugixmlParse(benchmark::State &state) { Timed(state, "bare parse", BarePugixmlParse); }

// Reading first, while the heap holds nothing but the document.
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_WriteDocumentWithStatistics)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ExportFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Import ----------------------------------------------------------------------------------------

// A fresh empty database of the program in the benchmark's folder.
std::unique_ptr<TShootSqlDatabase> EmptyDatabase(const QString &name) {
  const QString path = Data().Dir.filePath(name);
  QFile::remove(path);
  auto database = std::make_unique<TShootSqlDatabase>(path);
  database->Initialise();
  return database;
}

// The whole import of the document as the import dialog runs it: reading and analysis, then the
// import with the proposed resolutions. The importer, which holds what was read, is handed back:
// freeing it belongs to closing the dialog, not to the import.
TImportSummary ImportDocument(TShootSqlDatabase &database, std::unique_ptr<TShootXMLImporter> &importer) {
  importer = std::make_unique<TShootXMLImporter>(database);
  importer->SetFilename(Data().DocumentPath());
  if (!importer->Attach() || !importer->VersionCheck() || !importer->Initialise())
    throw EVantoroError(importer->ErrorStr());
  TImportItemStatesSet actions;
  importer->AnalyseImportShooters(actions.Shooters);
  importer->AnalyseImportRanges(actions.Ranges);
  importer->AnalyseImportForms(actions.Forms);
  return importer->ExecuteThreaded(actions, TTaskMessage());
}

void BM_ImportIntoEmptyDatabase(benchmark::State &state) {
  Data().DocumentPath();
  std::vector<double> &samples = Samples()["import"];
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TShootSqlDatabase> database = EmptyDatabase(QStringLiteral("import-empty.db"));
    std::unique_ptr<TShootXMLImporter> importer;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const TImportSummary summary = ImportDocument(*database, importer);
    samples.push_back(Seconds(start));
    state.PauseTiming();
    importer.reset();
    database.reset();
    state.ResumeTiming();
    if (summary.Records.Added != RecordCount)
      state.SkipWithError("the records were not all added");
  }
  state.counters["records"] = RecordCount;
}

void BM_ImportAgain(benchmark::State &state) {
  Data().DocumentPath();
  std::unique_ptr<TShootSqlDatabase> database = EmptyDatabase(QStringLiteral("import-again.db"));
  std::unique_ptr<TShootXMLImporter> importer;
  ImportDocument(*database, importer);
  // What the first import read is freed before timing, as after each timed import.
  importer.reset();
  std::vector<double> &samples = Samples()["import again"];
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TImportSummary summary = ImportDocument(*database, importer);
    samples.push_back(Seconds(start));
    state.PauseTiming();
    importer.reset();
    state.ResumeTiming();
    if (summary.Records.Skipped != RecordCount)
      state.SkipWithError("the records were not all skipped");
  }
  state.counters["records"] = RecordCount;
}

// The records of the document stored in one commit of a new recordset into an empty database, as
// the import stores them (last first).
void BM_BulkCommit(benchmark::State &state) {
  std::unique_ptr<TXMLImport> reader = ReadBack();
  std::vector<double> &samples = Samples()["bulk commit"];
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TShootSqlDatabase> database = EmptyDatabase(QStringLiteral("bulk.db"));
    std::unique_ptr<TProviderDetailsSql> records = database->DetailsInterface().NewRecordset();
    for (int i = reader->Details().Count() - 1; i >= 0; --i) {
      TProviderItem *item = records->Add();
      item->Data()->Assign(*reader->Details().Data(i));
      item->Data()->SetId(0);
      item->SetStatus(isNew);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    database->DetailsInterface().CommitRecordset(*records);
    samples.push_back(Seconds(start));
  }
  state.counters["records"] = RecordCount;
}

BENCHMARK(BM_BulkCommit)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ImportIntoEmptyDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ImportAgain)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime();

void PrintRatio(const char *what, const char *name, const char *baseline, double limit = 0.0) {
  const auto &samples = Samples();
  if (!samples.count(name) || !samples.count(baseline))
    return;
  const double value = Median(samples.at(name)), base = Median(samples.at(baseline));
  const double ratio = value / base;
  std::printf("%-38s %7.0f / %5.0f ms = %5.2fx %s", what, value * 1000.0, base * 1000.0, ratio, limit > 0 ? "" : "\n");
  if (limit > 0)
    std::printf("(limit %.1fx: %s)\n", limit, ratio <= limit ? "ok" : "EXCEEDED");
}

// Adds the sum of two medians as a sample of its own, for the ratios against it.
void PrintSum(const char *name, const char *a, const char *b) {
  auto &samples = Samples();
  if (samples.count(a) && samples.count(b))
    samples[name] = {Median(samples.at(a)) + Median(samples.at(b))};
}

void PrintDifference(const char *what, const char *name, const char *baseline) {
  const auto &samples = Samples();
  if (samples.count(name) && samples.count(baseline))
    std::printf("%-38s %7.0f ms\n", what, (Median(samples.at(name)) - Median(samples.at(baseline))) * 1000.0);
}

} // namespace

int main(int argc, char **argv) {
  // glibc keeps freed small blocks in "fast bins" and merges them only at the next large request, so
  // freeing a read document's million cards would be paid for inside the next reading. Without fast
  // bins the merging happens while freeing, for every benchmark alike.
  mallopt(M_MXFAST, 0);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Data();
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ndocument: %.1f MB, %d records of %d shots\n", double(Data().Document.size()) / 1e6, RecordCount,
              ShotsPerRecord);
  std::printf("medians:\n");
  PrintRatio("write / plain file write", "write", "plain write");
  PrintRatio("write+statistics / plain file write", "write+stats", "plain write");
  PrintSum("load + plain write", "load", "plain write");
  PrintRatio("write / (load + plain write)", "write", "load + plain write", 3.0);
  PrintRatio("write+statistics / (load + plain write)", "write+stats", "load + plain write", 3.0);
  PrintRatio("export incl. load / (load + plain write)", "export from database", "load + plain write", 3.0);
  PrintRatio("read / bare pugixml parse", "read", "bare parse", 4.0);
  PrintSum("read + bulk commit", "read", "bulk commit");
  PrintRatio("import / (read + bulk commit)", "import", "read + bulk commit", 1.5);
  PrintRatio("import again / read", "import again", "read");
  PrintDifference("import again - read", "import again", "read");
  if (Samples().count("free"))
    std::printf("%-38s %7.0f ms (not part of reading)\n", "freeing what was read",
                Median(Samples().at("free")) * 1000.0);
  benchmark::Shutdown();
  return 0;
}
