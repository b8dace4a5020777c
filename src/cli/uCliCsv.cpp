// vantoro-cli export-csv: every record of the database as the comma-separated file of the database
// window's output command.

#include "cli/uCliCommon.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "reports/uOutputCSV.h"

namespace {

int RunExportCsv(TCliContext &context) {
  TCSVOptions options;
  // Both parts are written unless switched off; all options are taken here, before Positionals
  // rejects any that are left.
  options.Sighters = !context.TakeFlag(QStringLiteral("no-sighters"));
  options.Statistics = !context.TakeFlag(QStringLiteral("no-statistics"));
  if (const std::optional<QString> limit = context.TakeValue(QStringLiteral("limit"))) {
    bool ok = false;
    // "1.5" or "ten" fail toInt, and "-1" passes it but is below 0, so each of these raises
    // ECliUsage.
    options.ShotLimit = limit->toInt(&ok);
    if (!ok || options.ShotLimit < 0)
      throw ECliUsage(QStringLiteral("--limit must be a whole number of 0 or more"));
  }
  const QString fileName = context.Positionals(1, 1).first();

  // A recordset with no condition holds every record; the count printed is this recordset's, after
  // the file is saved.
  std::unique_ptr<TProviderDetailsSql> records = context.Database().DetailsInterface().GetRecordset();
  TOutputCSV output(*records);
  output.SaveToFile(fileName, options);
  context.Out() << "records\t" << records->Count() << "\n";
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("export-csv"),
                               QStringLiteral("export-csv FILE [--no-sighters] [--no-statistics] [--limit N]"),
                               QStringLiteral("write every record as a comma-separated file"), RunExportCsv});

} // namespace
