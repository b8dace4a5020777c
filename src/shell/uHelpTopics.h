#pragma once

// Maps the help context numbers that windows and controls carry to help pages and anchors.

#include <QString>

class QObject;

// Help context numbers are carried by windows and controls as a dynamic property.
void SetHelpContext(QObject *object, int context);
int HelpContextOf(const QObject *object);

// The topic (page name without extension) for a help context number; "index" when none is listed.
QString HelpTopicForContext(int context);
// The anchor within the topic; empty when none is listed.
QString HelpAnchorForContext(int context);
// The location of the page: helpFolder + topic + ".htm#" + anchor (ending in "#" without anchor).
QString HelpLocation(const QString &helpFolder, int context);
