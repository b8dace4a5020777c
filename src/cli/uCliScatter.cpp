// vantoro-cli scatter: the scatter plot of a shooter's records, or of the records a condition
// selects, written as a picture like the plot window shows it.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlCondition.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "reports/uPlotScatter.h"
#include "painter/uRecordPicture.h"

#include <QDir>

#include <optional>

namespace {

// All options are taken out of the arguments first; the single remaining positional is the output
// picture.
int RunScatter(TCliContext &context) {
  const std::optional<QString> shooterName = context.TakeValue(QStringLiteral("shooter"));
  const std::optional<QString> where = context.TakeValue(QStringLiteral("where"));
  const std::optional<QString> rangeName = context.TakeValue(QStringLiteral("range"));
  const std::optional<QString> grid = context.TakeValue(QStringLiteral("grid"));
  const bool corrected = context.TakeFlag(QStringLiteral("corrected"));
  const bool wind = context.TakeFlag(QStringLiteral("wind"));
  const QString output = context.Positionals(1, 1).constFirst();

  // Exactly one of --shooter and --where must be given: both, or neither, is a usage error.
  if (shooterName.has_value() == where.has_value())
    throw ECliUsage(QStringLiteral("give either --shooter or --where"));
  if (rangeName && grid)
    throw ECliUsage(QStringLiteral("give either --range or --grid"));
  // The picture format comes from the output's extension and is checked before any name is looked
  // up.
  if (PlotPictureFormat(output) == ppfNone)
    throw ECliUsage(QStringLiteral("the picture must end in .png, .jpg, .bmp, .svg or .pdf"));

  const TMoAMode convention = ProgramSettings().MoAConvention();
  TShootSqlDatabase &database = context.Database();

  TSqlWhere condition;
  if (shooterName) {
    const TShooter *shooter = FindByName(database.Shooters(), *shooterName);
    if (!shooter)
      throw EVantoroError(QStringLiteral("No shooter named \"%1\" in %2").arg(*shooterName, context.DatabasePath()));
    // With --shooter, the user's text is only a name to look up. The condition is built here as an
    // equality on shooterGuid with the shooter's key.
    condition = TSqlWhere::Equals(QStringLiteral("shooterGuid"), shooter->PrimaryKey());
  } else {
    condition = *where;
  }

  // The generic grids in the order of their magnification: 1 wide-shot, 2 medium, 3 close-up.
  const std::vector<std::unique_ptr<TRange>> generic = MakeGenericPlotRanges(convention);
  // Without --range or --grid the medium grid, generic[1], is used. With --grid, "3" picks
  // generic[2], the close-up grid.
  const TRange *range = generic[1].get();
  if (grid) {
    bool ok = false;
    const int number = grid->toInt(&ok);
    if (!ok || number < 1 || number > 3)
      throw ECliUsage(QStringLiteral("--grid must be 1, 2 or 3"));
    range = generic[static_cast<std::size_t>(number - 1)].get();
  } else if (rangeName) {
    // range then points into the database's ranges or into generic. Both outlive plot, since
    // generic lives until the end of this function.
    range = FindByName(database.Ranges(), *rangeName);
    if (!range)
      throw EVantoroError(QStringLiteral("No range named \"%1\" in %2").arg(*rangeName, context.DatabasePath()));
  }

  // A condition given with --where is the user's SQL: it may read the records, never change the
  // database.
  std::optional<TRecordConditionScope> readOnly;
  // The read-only scope is held only when --where was given, and it lasts until the function
  // returns, so it covers both the query and the plotting.
  if (where)
    readOnly.emplace(database.Connection(), *where);
  std::unique_ptr<TProviderDetailsSql> records = database.DetailsInterface().GetRecordset(condition);
  // The picture's size comes from the chosen range at RecordPictureWidth.
  TScatterPlot plot(*range, RecordPictureSize(range, RecordPictureWidth));
  TScatterOptions options;
  options.MoAConvention = convention;
  // --corrected places shots by their corrected mean deviation; otherwise each shot is placed
  // where it fell.
  options.PositionType = corrected ? pptCorrectedMeanDeviation : pptFallOfShot;
  options.WindAnalysis = wind;
  plot.SetOptions(options);
  plot.Plot(*records);
  SavePlotPicture(plot, output);
  // One line is written: the file name, a TAB, and the plot's status text.
  context.Out() << QDir::toNativeSeparators(output) << '\t' << plot.StatusText() << '\n';
  return 0;
}

const TCliRegistrar registrar(
    {QStringLiteral("scatter"),
     QStringLiteral("scatter (--shooter NAME | --where CONDITION) [--range NAME | --grid 1|2|3] [--corrected] "
                    "[--wind] OUT.png|.jpg|.bmp|.svg|.pdf"),
     QStringLiteral("the scatter plot of a shooter's records, or of the records the condition selects, by angle on a "
                    "range or a generic grid (1 wide-shot, 2 medium, 3 close-up)"),
     RunScatter});

} // namespace
