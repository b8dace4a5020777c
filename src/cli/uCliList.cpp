// vantoro-cli list: the records as the database window lists them, one tab-separated line each.

#include "cli/uCliCommon.h"
#include "cli/uCliText.h"

#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "shell/uRecordList.h"

namespace {

int RunList(TCliContext &context) {
  const QString where = context.TakeValue("where").value_or(QStringLiteral("1 = 1"));
  context.Positionals(0, 0);

  std::unique_ptr<TProviderDetailsSql> records = context.Database().DetailsInterface().GetRecordset(where);
  QTextStream &out = context.Out();
  out << "Form\tShooter\tDate\tRange\tScore\tShots\tRatio\tGUID\n";
  for (int i = 0; i < records->Count(); ++i) {
    const TRecordListRow row = MakeRecordListRow(*records->FullRecord(i)->Data());
    out << TsvRow({row.Form, row.Shooter, DateTimeToSqlStr(row.Date), row.Range, row.Score, row.ShotsText(),
                   row.RatioText(), row.Guid})
        << '\n';
  }
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("list"), QStringLiteral("list [--where CONDITION]"),
                               QStringLiteral("list the records (all, or those meeting an SQL condition such as "
                                              "\"formGuid = '{...}'\")"),
                               RunList});

} // namespace
