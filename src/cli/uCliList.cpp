// vantoro-cli list: the records as the database window lists them, one tab-separated line each.

#include "cli/uCliCommon.h"
#include "cli/uCliText.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlCondition.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "databasewindow/uRecordList.h"

#include <vector>

namespace {

int RunList(TCliContext &context) {
  const QString where = context.TakeValue(QStringLiteral("where")).value_or(QStringLiteral("1 = 1"));
  context.Positionals(0, 0);
  // The condition is the user's SQL: it may read the records, never change the database.
  const TRecordConditionScope readOnly(context.Database().Connection(), where);

  // Each card is scored while its shots are read and only its row is kept: a list of many thousand
  // records never holds their shots together.
  std::vector<TRecordListRow> rows;
  const std::unique_ptr<TProviderDetailsSql> records =
      context.Database().DetailsInterface().VisitRecordset(where, [&rows](TProviderDetailsSql &visited, int index) {
        rows.resize(static_cast<std::size_t>(visited.Count()));
        rows[static_cast<std::size_t>(index)] = MakeRecordListRow(*visited.FullRecord(index)->Data());
        visited.ReleaseFullRecord(index);
      });
  rows.resize(static_cast<std::size_t>(records->Count()));
  QTextStream &out = context.Out();
  out << "Form\tShooter\tDate\tRange\tScore\tShots\tRatio\tGUID\n";
  for (const TRecordListRow &row : rows)
    out << TsvRow({row.Form, row.Shooter, DateTimeToSqlStr(row.Date), row.Range, row.Score, row.ShotsText(),
                   row.RatioText(), row.Guid})
        << '\n';
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("list"), QStringLiteral("list [--where CONDITION]"),
                               QStringLiteral("list the records (all, or those meeting an SQL condition such as "
                                              "\"formGuid = '{...}'\")"),
                               RunList});

} // namespace
