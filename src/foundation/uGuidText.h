#pragma once

// GUIDs as the 38-character text the database and the documents store.

#include "foundation/uValueTypes.h"

#include <QString>
#include <QUuid>

// The 38-character text of a GUID: braces, upper-case hexadecimal digits in groups 8-4-4-4-12.
QString GuidToText(const QUuid &guid);
// Parses a GUID text (braces optional, any letter case); a malformed text gives the null GUID.
QUuid TextToGuid(const QString &text);
// A newly generated random GUID.
QUuid NewGuid();
