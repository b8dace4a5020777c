#pragma once

// Maps the help context numbers that windows and controls carry to help pages and anchors.

#include <QList>
#include <QString>

class QObject;

// The help context of each window and control: the number the help pages are mapped by (they never
// change), named by the window or control it belongs to.
enum THelpContext : int {
  hcNone = 0,
  // The database window.
  hcDatabaseWindow = 1000,
  hcDatabaseTree = 1010,
  hcDatabaseFilter = 1020, // the record list and the attribute conditions
  hcDatabaseStatusBar = 1030,
  hcDatabaseToolbar = 1040,
  hcDatabaseForms = 1050,
  // The record window.
  hcRecordWindow = 2000,
  hcRecordElevationGraph = 2010,
  hcRecordWindGraph = 2020,
  hcRecordShotList = 2030,
  hcRecordDetailsPanel = 2040,
  hcRecordDetails = 2050,
  hcRecordTarget = 2060,
  hcRecordToolbar = 2070,
  // The record editor.
  hcRecordEditor = 3000,
  hcRecordEditorShooter = 3010,
  hcRecordEditorShooterIndex = 3020,
  hcRecordEditorComment = 3030,
  hcRecordEditorRange = 3040,
  hcRecordEditorForm = 3050,
  hcRecordEditorForesight = 3060,
  hcRecordEditorWindage = 3070,
  hcRecordEditorElevation = 3080,
  // The form editor.
  hcFormEditor = 4000,
  hcFormEditorName = 4010,
  hcFormEditorSighters = 4020,
  hcFormEditorShots = 4030,
  // The range editor.
  hcRangeEditor = 5000,
  hcRangeEditorName = 5010,
  hcRangeEditorDistance = 5020,
  hcRangeEditorWidth = 5030,
  hcRangeEditorHeight = 5040,
  hcRangeEditorRings = 5050,
  hcRangeEditorAddRing = 5060,
  hcRangeEditorRemoveRing = 5070,
  hcRangeEditorClearRings = 5080,
  hcRangeEditorPreview = 5090,
  hcRangeEditorPreviewUpdate = 5100,
  hcDisciplines = 5900,
  // The options dialog.
  hcOptions = 6000,
  hcOptionsHintPause = 6010,
  hcOptionsPlotOffTarget = 6020,
  hcOptionsWindowToolbar = 6030,
  hcOptionsCallDialog = 6040,
  hcOptionsTargetBorder = 6050,
  hcOptionsCrosshairs = 6060,
  hcOptionsMinuteGrid = 6070,
  hcOptionsElevationOn = 6080,
  hcOptionsLineWidth = 6090,
  hcOptionsElevationColour = 6100,
  hcOptionsWindOn = 6110,
  hcOptionsWindWidth = 6120,
  hcOptionsWindColour = 6130,
  // The record statistics: the window, each of the fifteen measures in the order of TStat
  // (HelpContextOfStat), the copy button and the precision panel.
  hcRecordStatistics = 7000,
  hcStatisticSDR = 7010,
  hcStatisticNMS = 7150,
  hcRecordStatisticsCopy = 7160,
  hcPrecision = 7200,
  hcPlotWindow = 8000,
  hcMoaExplorer = 9000,
  hcGrapher = 10000,
  hcGrapherItems = 10010,
  // The plot sheet printer.
  hcPlotSheets = 11000,
  hcPlotSheetsRange = 11010,
  hcPlotSheetsForm = 11020,
  hcPlotSheetsPerPage = 11030,
  hcPlotSheetsCopies = 11040,
  hcPlotSheetsRings = 11050,
  hcPlotSheetsPrint = 11060,
  hcPlotSheetsSetup = 11070,
};

// The context of the measure at `index` in the order of TStat (0 for SDR up to 14 for NMS).
constexpr THelpContext HelpContextOfStat(int index) { return THelpContext(hcStatisticSDR + 10 * index); }

// Help contexts are carried by windows and controls as a dynamic property.
void SetHelpContext(QObject *object, THelpContext context);
int HelpContextOf(const QObject *object);
// A window outside the context table names its page instead: a help keyword is a topic name.
void SetHelpKeyword(QObject *object, const QString &topic);
QString HelpKeywordOf(const QObject *object);

// The topic (page name without extension) for a help context number; "index" when none is listed.
QString HelpTopicForContext(int context);
// The anchor within the topic; empty when none is listed.
QString HelpAnchorForContext(int context);
// The location of the page: helpFolder + topic + ".htm#" + anchor (ending in "#" without anchor).
QString HelpLocation(const QString &helpFolder, int context);

// A place in the help pages: a topic (page name without extension) and an anchor (empty: the top).
struct THelpTarget {
  QString Topic;
  QString Anchor;
  bool operator==(const THelpTarget &other) const = default;
};

// Context numbers are four- and five-digit numbers below this bound; every number from 0 up to it
// is mapped through HelpTopicForContext and HelpAnchorForContext.
constexpr int HelpContextBound = 100000;

// Every distinct topic and anchor that some context number leads to, in the order of the first
// context number that leads there. The help pages must hold each of them.
QList<THelpTarget> HelpTargetsOfContexts();

// Pages that no context number leads to: the contents and the index of the help, and the pages of
// windows that ask for their page by name.
enum THelpPage { hpContents, hpKeywords, hpImport, hpExport, hpConversion, hpSaveWizard, hpPrintWizard, hpPageCount };
QString HelpPageTopic(THelpPage page);
