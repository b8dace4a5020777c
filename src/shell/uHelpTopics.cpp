#include "shell/uHelpTopics.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>

namespace {
const char *const HelpContextProperty = "helpContext";
const char *const HelpKeywordProperty = "helpKeyword";
} // namespace

void SetHelpContext(QObject *object, int context) { object->setProperty(HelpContextProperty, context); }

int HelpContextOf(const QObject *object) { return object->property(HelpContextProperty).toInt(); }

void SetHelpKeyword(QObject *object, const QString &topic) { object->setProperty(HelpKeywordProperty, topic); }

QString HelpKeywordOf(const QObject *object) { return object->property(HelpKeywordProperty).toString(); }

QString HelpTopicForContext(int context) {
  switch (context) {
  case 1000:
  case 1030:
    return QStringLiteral("dboverview");
  case 1010:
  case 1020:
    return QStringLiteral("dbfiltering");
  case 1040:
  case 2000:
  case 2030:
  case 2040:
  case 2050:
  case 2060:
    return QStringLiteral("target_overview");
  case 2010:
  case 2020:
    return QStringLiteral("target_graphs");
  case 7000:
  case 7160:
    return QStringLiteral("stats_modes");
  case 8000:
    return QStringLiteral("plotter_overview");
  case 9000:
    return QStringLiteral("target_moaexplorer");
  case 10000:
    return QStringLiteral("stats_graph");
  case 10010:
  case 7200:
    return QStringLiteral("stats_definitions");
  default:
    break;
  }
  struct Span {
    int From, To;
    const char *Topic;
  };
  static const Span spans[] = {{3000, 3999, "db_newrecord"},       {4000, 4999, "db_newform"},
                               {5000, 5899, "db_newrange"},        {5900, 5999, "db_dsciplines"},
                               {6000, 6999, "target_options"},     {7010, 7150, "stats_definitions"},
                               {11000, 11999, "target_plotsheets"}};
  for (const Span &span : spans)
    if (context >= span.From && context <= span.To)
      return QString::fromLatin1(span.Topic);
  return QStringLiteral("index");
}

QString HelpAnchorForContext(int context) {
  static const QHash<int, const char *> anchors = {{2030, "shotlist"},
                                                        {2040, "recordetails"},
                                                        {2050, "recordetails"},
                                                        {3010, "shooter_name"},
                                                        {3020, "shooter_index"},
                                                        {3030, "shooter_comment"},
                                                        {3040, "range_name"},
                                                        {3050, "form_name"},
                                                        {3060, "rifle_foresight"},
                                                        {3070, "rifle_rearsight"},
                                                        {3080, "elevation"},
                                                        {5010, "range_name"},
                                                        {5020, "range_distance"},
                                                        {5030, "target_width"},
                                                        {5040, "target_height"},
                                                        {5050, "rings_number"},
                                                        {5060, "rings_add"},
                                                        {5070, "rings_remove"},
                                                        {5080, "rings_clear"},
                                                        {5090, "preview_target"},
                                                        {5100, "preview_update"},
                                                        {6010, "general_hintpause"},
                                                        {6020, "general_plotofftarget"},
                                                        {6030, "general_windowtoolbar"},
                                                        {6040, "general_calldialog"},
                                                        {6050, "general_targetborder"},
                                                        {6060, "general_crosshairs"},
                                                        {6070, "general_minutegrid"},
                                                        {6080, "elevation_on"},
                                                        {6090, "elevation_width"},
                                                        {6100, "elevation_colour"},
                                                        {6110, "wind_on"},
                                                        {6120, "wind_width"},
                                                        {6130, "wind_colour"},
                                                        {7000, "text"},
                                                        {7010, "SDR"},
                                                        {7020, "SDH"},
                                                        {7030, "SDV"},
                                                        {7040, "MHD"},
                                                        {7050, "MVD"},
                                                        {7060, "SUM"},
                                                        {7070, "PROD"},
                                                        {7080, "EXS"},
                                                        {7090, "EHD"},
                                                        {7100, "EVD"},
                                                        {7110, "DIA"},
                                                        {7120, "MGR"},
                                                        {7130, "MSD"},
                                                        {7140, "CCA"},
                                                        {7150, "NMS"},
                                                        {7160, "text_copy"},
                                                        {7200, "precision"},
                                                        {10000, "graphics"},
                                                        {11010, "plot_range"},
                                                        {11020, "plot_form"},
                                                        {11030, "plot_sheetsperpage"},
                                                        {11040, "plot_copies"},
                                                        {11050, "rings_number"},
                                                        {11060, "print"},
                                                        {11070, "setup"}};
  return QString::fromLatin1(anchors.value(context));
}

QString HelpLocation(const QString &helpFolder, int context) {
  return helpFolder + HelpTopicForContext(context) + QStringLiteral(".htm#") + HelpAnchorForContext(context);
}

QList<THelpTarget> HelpTargetsOfContexts() {
  QList<THelpTarget> targets;
  QSet<QString> seen;
  for (int context = 0; context < HelpContextBound; ++context) {
    THelpTarget target{HelpTopicForContext(context), HelpAnchorForContext(context)};
    const QString key = target.Topic + QLatin1Char('#') + target.Anchor;
    if (!seen.contains(key)) {
      seen.insert(key);
      targets.append(std::move(target));
    }
  }
  return targets;
}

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
