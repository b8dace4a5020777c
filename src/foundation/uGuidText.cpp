/*
 * Converts GUIDs to and from upper-case braced text, and creates random GUIDs.
 */
#include "foundation/uGuidText.h"

QString GuidToText(const QUuid &guid) { return guid.toString(QUuid::WithBraces).toUpper(); }

QUuid TextToGuid(const QString &text) { return QUuid::fromString(text.trimmed()); }

QUuid NewGuid() { return QUuid::createUuid(); }
