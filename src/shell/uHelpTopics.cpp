/*
 * Maps the help context numbers that windows and controls carry to help pages and anchors. Windows
 * store either a context number or a topic keyword as dynamic Qt properties. HelpTopicForContext
 * chooses a page first from individually named contexts, then from number ranges, and falls back
 * to "index". HelpAnchorForContext looks the number up in a fixed table, and HelpLocation joins
 * the topic and anchor into a path. HelpTargetsOfContexts walks every number below
 * HelpContextBound to list each distinct place the pages must hold, and HelpPageTopic names the
 * pages reached by name instead of by number.
 */
#include "shell/uHelpTopics.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>

namespace {
// The setters and getters below must use the same property names, or lookups find nothing.
const char *const HelpContextProperty = "helpContext";
const char *const HelpKeywordProperty = "helpKeyword";
} // namespace

void SetHelpContext(QObject *object, THelpContext context) { object->setProperty(HelpContextProperty, int(context)); }

// A missing property converts to 0, which is hcNone and leads to the "index" topic.
int HelpContextOf(const QObject *object) { return object->property(HelpContextProperty).toInt(); }

void SetHelpKeyword(QObject *object, const QString &topic) { object->setProperty(HelpKeywordProperty, topic); }

// An object without a keyword gives an empty string.
QString HelpKeywordOf(const QObject *object) { return object->property(HelpKeywordProperty).toString(); }

// Explicit cases are checked before the spans, so a context such as hcRecordStatistics (7000) or
// hcRecordStatisticsCopy (7160) gets its own page even though it lies near the statistics span.
// Listed contexts with no case and no span, such as hcDatabaseForms (1050) or hcRecordToolbar
// (2070), fall through to "index".
QString HelpTopicForContext(int context) {
  switch (context) {
  case hcDatabaseWindow:
  case hcDatabaseStatusBar:
    return QStringLiteral("dboverview");
  case hcDatabaseTree:
  case hcDatabaseFilter:
    return QStringLiteral("dbfiltering");
  case hcDatabaseToolbar:
  case hcRecordWindow:
  case hcRecordShotList:
  case hcRecordDetailsPanel:
  case hcRecordDetails:
  case hcRecordTarget:
    return QStringLiteral("target_overview");
  case hcRecordElevationGraph:
  case hcRecordWindGraph:
    return QStringLiteral("target_graphs");
  case hcRecordStatistics:
  case hcRecordStatisticsCopy:
    return QStringLiteral("stats_modes");
  case hcPlotWindow:
    return QStringLiteral("plotter_overview");
  case hcMoaExplorer:
    return QStringLiteral("target_moaexplorer");
  case hcGrapher:
    return QStringLiteral("stats_graph");
  case hcGrapherItems:
  case hcPrecision:
    return QStringLiteral("stats_definitions");
  default:
    break;
  }
  // Both ends of a span are inclusive. The spans do not overlap, so the order in the table decides
  // nothing. For example, hcRangeEditorPreviewUpdate (5100) lies in 5000–5899 and gives
  // db_newrange, while 5950 lies in 5900–5999.
  struct Span {
    int From, To;
    const char *Topic;
  };
  // The statistics span runs from 7010 to 7150, covering every HelpContextOfStat value from index
  // 0 to index 14. Numbers between those steps, such as 7015, map to the same page.
  static const Span spans[] = {
      {hcRecordEditor, 3999, "db_newrecord"},    {hcFormEditor, 4999, "db_newform"},
      {hcRangeEditor, 5899, "db_newrange"},      {hcDisciplines, 5999, "db_dsciplines"},
      {hcOptions, 6999, "target_options"},       {hcStatisticSDR, hcStatisticNMS, "stats_definitions"},
      {hcPlotSheets, 11999, "target_plotsheets"}};
  // The first span that contains the number wins; a linear scan is enough for seven entries.
  for (const Span &span : spans)
    if (context >= span.From && context <= span.To)
      return QString::fromLatin1(span.Topic);
  // Everything else lands here, including hcNone (0) and unlisted numbers such as 8500.
  return QStringLiteral("index");
}

QString HelpAnchorForContext(int context) {
  // Several contexts share an anchor, such as the two record-details contexts. "range_name" is
  // used under two different topics, so the topic still tells them apart. HelpContextOfStat(i) is
  // 7010 + 10·i, so index 13 is 7140, and hcStatisticNMS (7150) is index 14.
  static const QHash<int, const char *> anchors = {{hcRecordShotList, "shotlist"},
                                                   {hcRecordDetailsPanel, "recordetails"},
                                                   {hcRecordDetails, "recordetails"},
                                                   {hcRecordEditorShooter, "shooter_name"},
                                                   {hcRecordEditorShooterIndex, "shooter_index"},
                                                   {hcRecordEditorComment, "shooter_comment"},
                                                   {hcRecordEditorRange, "range_name"},
                                                   {hcRecordEditorForm, "form_name"},
                                                   {hcRecordEditorForesight, "rifle_foresight"},
                                                   {hcRecordEditorWindage, "rifle_rearsight"},
                                                   {hcRecordEditorElevation, "elevation"},
                                                   {hcRangeEditorName, "range_name"},
                                                   {hcRangeEditorDistance, "range_distance"},
                                                   {hcRangeEditorWidth, "target_width"},
                                                   {hcRangeEditorHeight, "target_height"},
                                                   {hcRangeEditorRings, "rings_number"},
                                                   {hcRangeEditorAddRing, "rings_add"},
                                                   {hcRangeEditorRemoveRing, "rings_remove"},
                                                   {hcRangeEditorClearRings, "rings_clear"},
                                                   {hcRangeEditorPreview, "preview_target"},
                                                   {hcRangeEditorPreviewUpdate, "preview_update"},
                                                   {hcOptionsHintPause, "general_hintpause"},
                                                   {hcOptionsPlotOffTarget, "general_plotofftarget"},
                                                   {hcOptionsWindowToolbar, "general_windowtoolbar"},
                                                   {hcOptionsCallDialog, "general_calldialog"},
                                                   {hcOptionsTargetBorder, "general_targetborder"},
                                                   {hcOptionsCrosshairs, "general_crosshairs"},
                                                   {hcOptionsMinuteGrid, "general_minutegrid"},
                                                   {hcOptionsElevationOn, "elevation_on"},
                                                   {hcOptionsLineWidth, "elevation_width"},
                                                   {hcOptionsElevationColour, "elevation_colour"},
                                                   {hcOptionsWindOn, "wind_on"},
                                                   {hcOptionsWindWidth, "wind_width"},
                                                   {hcOptionsWindColour, "wind_colour"},
                                                   {hcRecordStatistics, "text"},
                                                   {hcStatisticSDR, "SDR"},
                                                   {HelpContextOfStat(1), "SDH"},
                                                   {HelpContextOfStat(2), "SDV"},
                                                   {HelpContextOfStat(3), "MHD"},
                                                   {HelpContextOfStat(4), "MVD"},
                                                   {HelpContextOfStat(5), "SUM"},
                                                   {HelpContextOfStat(6), "PROD"},
                                                   {HelpContextOfStat(7), "EXS"},
                                                   {HelpContextOfStat(8), "EHD"},
                                                   {HelpContextOfStat(9), "EVD"},
                                                   {HelpContextOfStat(10), "DIA"},
                                                   {HelpContextOfStat(11), "MGR"},
                                                   {HelpContextOfStat(12), "MSD"},
                                                   {HelpContextOfStat(13), "CCA"},
                                                   {hcStatisticNMS, "NMS"},
                                                   {hcRecordStatisticsCopy, "text_copy"},
                                                   {hcPrecision, "precision"},
                                                   {hcGrapher, "graphics"},
                                                   {hcPlotSheetsRange, "plot_range"},
                                                   {hcPlotSheetsForm, "plot_form"},
                                                   {hcPlotSheetsPerPage, "plot_sheetsperpage"},
                                                   {hcPlotSheetsCopies, "plot_copies"},
                                                   {hcPlotSheetsRings, "rings_number"},
                                                   {hcPlotSheetsPrint, "print"},
                                                   {hcPlotSheetsSetup, "setup"}};
  // value() gives a null pointer for an absent key, which becomes an empty anchor.
  return QString::fromLatin1(anchors.value(context));
}

QString HelpLocation(const QString &helpFolder, int context) {
  // The folder is joined without adding a separator, so it must end in one. For example, "help/"
  // with hcRecordShotList gives "help/target_overview.htm#shotlist", and hcNone gives
  // "help/index.htm#".
  return helpFolder + HelpTopicForContext(context) + QStringLiteral(".htm#") + HelpAnchorForContext(context);
}

QList<THelpTarget> HelpTargetsOfContexts() {
  QList<THelpTarget> targets;
  QSet<QString> seen;
  // Every number from 0 to 99999 is mapped, so this does 100000 topic and anchor lookups per call.
  for (int context = 0; context < HelpContextBound; ++context) {
    THelpTarget target{HelpTopicForContext(context), HelpAnchorForContext(context)};
    // Topic and anchor are joined with '#' so that the same anchor under different topics counts
    // as distinct.
    const QString key = target.Topic + QLatin1Char('#') + target.Anchor;
    // Only the first occurrence is kept. Context 0 adds "index" with no anchor first, and numbers
    // 1 to 999 repeat it and are skipped.
    if (!seen.contains(key)) {
      seen.insert(key);
      targets.append(std::move(target));
    }
  }
  return targets;
}

// hpPageCount is only a count, so it and any other value fall back to the contents page.
QString HelpPageTopic(THelpPage page) {
  switch (page) {
  case hpContents:
    return QStringLiteral("index");
  case hpKeywords:
    return QStringLiteral("keywords");
  case hpImport:
    return QStringLiteral("db_import");
  case hpExport:
    return QStringLiteral("db_export");
  case hpConversion:
    return QStringLiteral("db_conversion");
  case hpSaveWizard:
    return QStringLiteral("report_savewizard");
  case hpPrintWizard:
    return QStringLiteral("report_printwizard");
  case hpPageCount:
    break;
  }
  return QStringLiteral("index");
}
