#pragma once

// Maps the help context numbers that windows and controls carry to help pages and anchors.

#include <QList>
#include <QString>

class QObject;

// Help context numbers are carried by windows and controls as a dynamic property.
void SetHelpContext(QObject *object, int context);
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
