// vantoro-cli report: the report of one record as the save wizard writes it (one file per item
// into a folder) or as the print wizard prints it (one page per item of a PDF file), with the
// wizards' first choices and the record windows' stored display choices.

#include "cli/uCliCommon.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "reports/uRecordReport.h"
#include "painter/uTargetState.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Takes --format out of the arguments (txt by default, in any case), checks it and returns it with
// a leading dot: "HTM" gives ".htm".
QString FormatExtension(TCliContext &context) {
  const QString format = context.TakeValue(QStringLiteral("format")).value_or(QStringLiteral("txt")).toLower();
  if (format != u"txt" && format != u"htm" && format != u"csv")
    throw ECliUsage(QStringLiteral("--format must be txt, htm or csv"));
  return u'.' + format;
}

// Works the same way for the picture files: png by default, and "JPG" gives ".jpg".
QString PictureExtension(TCliContext &context) {
  const QString format = context.TakeValue(QStringLiteral("pictures")).value_or(QStringLiteral("png")).toLower();
  if (format != u"png" && format != u"jpg" && format != u"svg" && format != u"bmp")
    throw ECliUsage(QStringLiteral("--pictures must be png, jpg, svg or bmp"));
  return u'.' + format;
}

// Maps --plot to a plot combination. Because of toLower, "Separate" is accepted as well as
// "separate".
TPlotCombination PlotCombination(TCliContext &context) {
  const QString plot = context.TakeValue(QStringLiteral("plot")).value_or(QStringLiteral("both")).toLower();
  if (plot == u"both")
    return pcBothGraphs;
  if (plot == u"wind")
    return pcWindGraph;
  if (plot == u"elevation")
    return pcElevationGraph;
  if (plot == u"separate")
    return pcSeparately;
  throw ECliUsage(QStringLiteral("--plot must be both, wind, elevation or separate"));
}

int RunReport(TCliContext &context) {
  // These two flags record whether --format or --pictures was typed at all, as "--format txt" or
  // as "--format=txt". The extensions below always hold a value because of their defaults, so they
  // alone cannot tell a PDF target that was given these options.
  const bool formatGiven = context.Args().contains(QStringLiteral("--format")) ||
                           context.Args().filter(QStringLiteral("--format=")).size() > 0;
  const bool picturesGiven = context.Args().contains(QStringLiteral("--pictures")) ||
                             context.Args().filter(QStringLiteral("--pictures=")).size() > 0;
  const QString tableExtension = FormatExtension(context);
  const QString pictureExtension = PictureExtension(context);
  TReportChoice choice;
  choice.Combination = PlotCombination(context);
  // There must be exactly two positionals, the GUID and the target. A target ending in .pdf, in
  // any case, means a PDF file; anything else means a folder.
  const QStringList args = context.Positionals(2, 2);
  const QString target = args[1];
  const bool pdf = target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
  if (pdf && (formatGiven || picturesGiven))
    throw ECliUsage(QStringLiteral("--format and --pictures apply to a folder, not to a PDF file"));

  const TMoAMode convention = ProgramSettings().MoAConvention();
  std::unique_ptr<TProviderDetailsSql> records = RecordOfGuidArgument(context, args[0]);
  records->SetMoAConvention(convention);
  const TShootRecord &record = *records->FullRecord(0)->Data();
  // The record's tags are sorted naturally, so "tag2" comes before "tag10".
  QStringList tags = records->RecordTags(0);
  StringsSortNat(tags);

  // The record windows' display choices as the user last left them.
  TTargetState state;
  // The display state is read from the "General" section of the local "TTarget" settings.
  state.Read(ProgramSettings().LocalSettings(QStringLiteral("TTarget")), QStringLiteral("General"),
             ProgramSettings().Constants().SettingsSections().Res());
  const TRecordReport report = MakeRecordReport(record, tags, state, convention);
  QTextStream &out = context.Out();

  // The PDF path uses only the plot combination; the table and picture extensions play no part in
  // it.
  if (pdf) {
    TPrintChoice print;
    print.Report = choice;
    WriteRecordReportPdf(target, report, print);
    out << QDir::toNativeSeparators(target) << '\n';
    return 0;
  }

  // isDir also rejects a target that exists but is not a folder.
  if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
    throw EVantoroError(QStringLiteral("The folder \"%1\" cannot be created.").arg(target));
  // CalculateReportRows tells which report items the chosen combination shows. Only those items
  // get a file, and the files are listed in ReportSaveOrder.
  const TReportRows rows = CalculateReportRows(choice);
  std::vector<std::pair<TReportItem, QString>> files;
  for (TReportItem item : ReportSaveOrder) {
    if (!rows.Shown[std::size_t(item)])
      continue;
    // The two graphs and the record plot are pictures and take the --pictures extension. Every
    // other item takes the --format extension.
    const bool picture = item == riElevationGraph || item == riWindGraph || item == riRecordPlot;
    files.emplace_back(
        item, ReportFilePath(target, DefaultReportFileName(item), picture ? pictureExtension : tableExtension));
  }
  QStringList written;
  // SaveReportFiles fills written with the files it wrote, and each is then printed on its own
  // line.
  SaveReportFiles(report, choice, files, target, written);
  for (const QString &file : written)
    out << QDir::toNativeSeparators(file) << '\n';
  return 0;
}

const TCliRegistrar registrar(
    {QStringLiteral("report"),
     QStringLiteral(
         "report GUID FOLDER [--format txt|htm|csv] [--pictures png|jpg|svg|bmp] [--plot both|wind|elevation|separate] "
         "| report GUID OUT.pdf [--plot ...]"),
     QStringLiteral("a record's report: the save wizard's files into a folder (text and PNG unless asked "
                    "otherwise), or the print wizard's pages as a PDF file; --plot says which graphs join the "
                    "record plot (both unless asked otherwise)"),
     RunReport});

} // namespace
