// vantoro-cli summary: the statistics table of one category (shooters, ranges or forms) as the
// database window shows it, tab-separated, headings first.

#include "cli/uCliCommon.h"
#include "cli/uCliText.h"

#include "shell/uStatisticsTables.h"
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

int RunSummary(TCliContext &context) {
  const QString where = context.TakeValue("where").value_or(QString()).trimmed();
  const TStatisticsKind kind = ParseKind(context.Positionals(1, 1).constFirst());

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
                               QStringLiteral("summary shooter|range|form [--where CONDITION]"),
                               QStringLiteral("the statistics table of the shooters, ranges or forms over the complete "
                                              "records (all, or those meeting an SQL condition)"),
                               RunSummary});

} // namespace
