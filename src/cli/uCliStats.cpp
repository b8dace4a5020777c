// vantoro-cli stats: the fifteen group statistics of one record.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "statistics/uStatCalc.h"

namespace {

TStatOutput ParseOutput(const QString &text) {
  if (text == QStringLiteral("mm"))
    return soMillimetres;
  if (text == QStringLiteral("minutes"))
    return soMinutes;
  if (text == QStringLiteral("adjusted"))
    return soAdjustedMinutes;
  throw ECliUsage(QStringLiteral("--output must be mm, minutes or adjusted"));
}

int RunStats(TCliContext &context) {
  const TStatOutput output = ParseOutput(context.TakeValue(QStringLiteral("output")).value_or(QStringLiteral("mm")));
  const QString guidText = context.Positionals(1, 1).constFirst();
  const QUuid guid = TextToGuid(guidText);
  if (guid.isNull())
    throw ECliUsage(QStringLiteral("%1 is not a GUID").arg(guidText));

  std::unique_ptr<TProviderDetailsSql> records =
      context.Database().DetailsInterface().GetRecordset(QStringLiteral("guid = ") + SqlQuote(GuidToText(guid)));
  if (records->Count() == 0)
    throw EVantoroError(
        QStringLiteral("No record with the GUID %1 in %2").arg(GuidToText(guid), context.DatabasePath()));

  TShootRecord &record = *records->FullRecord(0)->Data();
  const TMoAMode convention = ProgramSettings().MoAConvention();
  record.Shots().SetMoAConvention(convention);
  TRifleStatistics statistics(record);
  statistics.SetOutputType(output);
  statistics.SetMoAConvention(convention);
  for (int i = 0; i < StatCount; ++i) {
    const auto stat = static_cast<TStat>(i);
    context.Out() << StatCode(stat) << '\t' << CliNumber(statistics.GetStat(stat)) << '\n';
  }
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("stats"), QStringLiteral("stats GUID [--output mm|minutes|adjusted]"),
                               QStringLiteral("the fifteen group statistics of one record"), RunStats});

} // namespace
