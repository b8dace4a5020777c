#pragma once

// Text of the database in the tool's tab-separated output. A name or comment may hold any
// character; one holding a TAB or a line break would split its row, and an escape character would
// reach the terminal.

#include <QString>
#include <QStringList>

// The field with backslash, TAB, LF and CR written as \\, \t, \n and \r, and every other control
// character as \x followed by two hexadecimal digits (ESC: \x1b). Text without them comes back as
// it is.
QString TsvField(const QString &text);

// The fields escaped and joined by TABs.
QString TsvRow(const QStringList &fields);
