// vantoro-cli plot-sheet: blank plot sheets for a range and form on A4 pages of a PDF file.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "reports/uPlotSheetGen.h"

#include <QDir>

namespace {

// The range and the form are looked up by name before anything is drawn. A missing name is a
// database error, not a usage error, and the message names the database file.
int RunPlotSheet(TCliContext &context) {
  const std::optional<QString> rangeName = context.TakeValue(QStringLiteral("range"));
  const std::optional<QString> formName = context.TakeValue(QStringLiteral("form"));
  const QString perPageText = context.TakeValue(QStringLiteral("per-page")).value_or(QStringLiteral("4"));
  const QString output = context.Positionals(1, 1).constFirst();
  if (!rangeName || !formName)
    throw ECliUsage(QStringLiteral("give --range and --form"));
  // toInt gives 0 for text that is not a number, so "four" fails the check below as a usage error.
  const int perPage = perPageText.toInt();
  if (perPage != 1 && perPage != 2 && perPage != 4)
    throw ECliUsage(QStringLiteral("--per-page must be 4, 2 or 1"));

  TShootSqlDatabase &database = context.Database();
  const TRange *range = FindByName(database.Ranges(), *rangeName);
  if (!range)
    throw EVantoroError(QStringLiteral("No range named \"%1\" in %2").arg(*rangeName, context.DatabasePath()));
  const TShootForm *form = FindByName(database.Forms(), *formName);
  if (!form)
    throw EVantoroError(QStringLiteral("No form named \"%1\" in %2").arg(*formName, context.DatabasePath()));

  // Black rings print light grey, as the print dialog shows them before the user picks colours.
  TRange printed;
  // The rings are recoloured on a copy, so the range held in the database's list keeps its own
  // colours.
  printed.AssignContents(*range);
  for (int i = 0; i < printed.Rings().Count(); ++i) {
    TRangeRing &ring = *printed.Rings()[i];
    // Both the fill and the border colour of each ring go through PlotSheetRingColour.
    ring.SetRingColour(PlotSheetRingColour(ring.RingColour()));
    ring.SetBorderColour(PlotSheetRingColour(ring.BorderColour()));
  }
  const TPlotSheet sheet(printed, *form, ProgramSettings().MoAConvention());
  // perPage is 1, 2 or 4 here, and the check above has already rejected every other value.
  WritePlotSheetPdf(output, sheet, perPage);
  context.Out() << QDir::toNativeSeparators(output) << '\n';
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("plot-sheet"),
                               QStringLiteral("plot-sheet --range NAME --form NAME [--per-page 4|2|1] OUT.pdf"),
                               QStringLiteral("blank plot sheets for a range and form, on an A4 page of a PDF file"),
                               RunPlotSheet});

} // namespace
