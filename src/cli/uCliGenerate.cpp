// vantoro-cli generate: fills the database with realistic synthetic data.

#include "cli/uCliCommon.h"

#include "persistence/uSqlDatabase.h"
#include "sampledata/uSampleData.h"

namespace {

// Beyond these a run would need more memory than a desktop has: refused at once rather than after
// minutes of work.
constexpr int cMaxShooters = 100000;
constexpr int cMaxRecords = 1000000;
constexpr int cMaxShotsPerRecord = 1000000;
// Records are held in memory until they are stored together.
constexpr std::int64_t cMaxShots = 50000000;

// An absent option gives the fallback unchecked. "--records 2000000" is above cMaxRecords and
// "--records -3" is negative; either raises ECliUsage naming the option and its maximum.
int ParseCount(const std::optional<QString> &text, const QString &option, int fallback, int maximum) {
  if (!text)
    return fallback;
  bool ok = false;
  const int value = text->toInt(&ok);
  if (!ok || value < 0 || value > maximum)
    throw ECliUsage(QStringLiteral("%1 must be a whole number from 0 to %2").arg(option).arg(maximum));
  return value;
}

int RunGenerate(TCliContext &context) {
  TSampleDataOptions options;
  // Defaults when options are absent: 5 shooters, 100 records, 0 shots per record.
  options.Shooters = ParseCount(context.TakeValue("shooters"), QStringLiteral("--shooters"), 5, cMaxShooters);
  options.Records = ParseCount(context.TakeValue("records"), QStringLiteral("--records"), 100, cMaxRecords);
  options.ShotsPerRecord =
      ParseCount(context.TakeValue("shots-per-record"), QStringLiteral("--shots-per-record"), 0, cMaxShotsPerRecord);
  const auto seed = context.TakeValue("seed");
  if (seed) {
    bool ok = false;
    // toUInt accepts 0 to 4294967295 and fails on a negative or larger number; without --seed,
    // Seed keeps the default of TSampleDataOptions.
    options.Seed = seed->toUInt(&ok);
    if (!ok)
      throw ECliUsage(QStringLiteral("--seed must be a whole number"));
  }
  context.Positionals(0, 0);
  // Zero shooters is accepted only together with zero records.
  if (options.Records > 0 && options.Shooters == 0)
    throw ECliUsage(QStringLiteral("records need at least one shooter"));
  // The product is taken in 64 bits, because 1000000 × 1000000 overflows an int. For example, 100
  // records × 600000 shots is 60000000, above 50000000, and is refused, while 1000000 records × 0
  // shots passes.
  if (std::int64_t(options.Records) * options.ShotsPerRecord > cMaxShots)
    throw ECliUsage(QStringLiteral("records times shots per record must not exceed %1").arg(cMaxShots));

  QTextStream &err = context.Err();
  // Progress goes to standard error, keeping standard output for the summary; "\r" rewrites one
  // line in place and the flush shows each update at once. err is captured by reference and
  // outlives the call.
  options.Progress = [&err](int done, int total) { err << "\r" << done << " of " << total << " records" << Qt::flush; };
  const TSampleDataSummary summary = GenerateSampleData(context.Database(), options);
  // A newline ends the progress line when records were made, so the next message starts on a fresh
  // line.
  if (summary.Records > 0)
    err << "\n";
  context.Out() << "ranges\t" << summary.Ranges << "\nforms\t" << summary.Forms << "\nshooters\t" << summary.Shooters
                << "\nrecords\t" << summary.Records << "\nshots\t" << summary.Shots << "\nattributes\t"
                << summary.Attributes << "\n";
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("generate"),
                               QStringLiteral("generate --shooters N --records N --seed S [--shots-per-record N]"),
                               QStringLiteral("fill the database with realistic synthetic data (the same seed gives "
                                              "the same data)"),
                               RunGenerate});

} // namespace
