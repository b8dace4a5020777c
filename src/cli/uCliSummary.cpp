// vantoro-cli summary: the statistics table of one category (shooters, ranges or forms) as the
// database window shows it, tab-separated, headings first; or with --precision the shooters' sigma
// pooled over their records at one range.

#include "cli/uCliCommon.h"
#include "cli/uCliText.h"

#include "foundation/uErrors.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlCondition.h"
#include "persistence/uSqlDatabase.h"
#include "databasewindow/uStatisticsTables.h"
#include "statistics/uPrecisionSummary.h"
#include "statistics/uStatistics.h"

namespace {

TStatisticsKind ParseKind(const QString &text) {
  if (text == QStringLiteral("shooter"))
    return skShooter;
  if (text == QStringLiteral("range"))
    return skRange;
  if (text == QStringLiteral("form"))
    return skForm;
  throw ECliUsage(QStringLiteral("the category must be shooter, range or form"));
}

// Shooter, records, shots, sigma and its interval's ends, per shooter with a complete record at the
// range.
int RunPrecision(TCliContext &context, const QString &where, const std::optional<QString> &rangeName,
                 TStatOutput output) {
  if (!rangeName)
    throw ECliUsage(QStringLiteral("--precision needs --range NAME"));
  const TRange *range = FindByName(context.Database().Ranges(), *rangeName);
  if (!range)
    throw EVantoroError(QStringLiteral("No range named %1 in %2").arg(*rangeName, context.DatabasePath()));
  const std::vector<TShooterPrecision> rows = ShooterPrecisionAtRange(context.Database(), *range, output, where);
  QTextStream &out = context.Out();
  if (rows.empty()) {
    out << EmptyStatisticsMessage(!where.isEmpty()) << '\n';
    return 0;
  }
  out << "Shooter\tRecords\tShots\tSigma\tLow\tHigh\n";
  for (const TShooterPrecision &row : rows) {
    const TEstimate sigma = row.Pool.Sigma();
    out << row.Shooter->Name() << '\t' << row.Records << '\t' << row.Pool.Shots() << '\t';
    if (sigma.Valid())
      out << CliNumber(sigma.Value) << '\t' << CliNumber(sigma.Low) << '\t' << CliNumber(sigma.High);
    else
      out << PrecisionStateText(sigma.State) << "\t\t";
    out << '\n';
  }
  return 0;
}

int RunSummary(TCliContext &context) {
  const QString where = context.TakeValue(QStringLiteral("where")).value_or(QString()).trimmed();
  const bool precision = context.TakeFlag("precision");
  const std::optional<QString> rangeName = context.TakeValue(QStringLiteral("range"));
  const std::optional<QString> outputName = context.TakeValue(QStringLiteral("output"));
  const TStatisticsKind kind = ParseKind(context.Positionals(1, 1).constFirst());
  // The condition is the user's SQL: it may read the records, never change the database.
  const TRecordConditionScope readOnly(context.Database().Connection(), where);
  if (precision) {
    if (kind != skShooter)
      throw ECliUsage(QStringLiteral("--precision is for the shooter summary"));
    return RunPrecision(context, where, rangeName, ParseStatOutput(outputName.value_or(QStringLiteral("adjusted"))));
  }
  if (rangeName || outputName)
    throw ECliUsage(QStringLiteral("--range and --output go with --precision"));

  // In parentheses, so that a condition with OR stays one condition beside the summary's own.
  TShootStatistics statistics(context.Database(),
                              where.isEmpty() ? QString() : QLatin1Char('(') + where + QLatin1Char(')'));
  const TStatisticsTable table = MakeStatisticsTable(statistics.For(kind), !where.isEmpty());

  QTextStream &out = context.Out();
  if (table.IsEmpty()) {
    out << table.EmptyMessage << '\n';
    return 0;
  }
  out << TsvRow(table.Headings) << '\n';
  for (const QStringList &row : table.Rows)
    out << TsvRow(row) << '\n';
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("summary"),
                               QStringLiteral("summary shooter|range|form [--where CONDITION] | summary shooter "
                                              "--precision --range NAME [--output mm|in|minutes|adjusted]"),
                               QStringLiteral("the statistics table of the shooters, ranges or forms over the complete "
                                              "records (all, or those meeting an SQL condition)"),
                               RunSummary});

} // namespace
