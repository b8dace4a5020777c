#pragma once

// The default attributes as the settings keep them: "name=value" lines. The dialog edits them as
// rows of a grid; these turn the one form into the other.

#include <QString>
#include <QStringList>

#include <vector>

struct TDefaultTagRow {
  QString Name;
  QString Value;
};

// The name and value of a settings line (split at the first "="; no "=" gives an empty value).
TDefaultTagRow SplitDefaultTag(const QString &line);

// One "name=value" line per row whose trimmed name is not empty, both parts trimmed. The settings
// file holds each name once, so a name repeated (in any letter case) keeps its first row's value.
QStringList DefaultTagsFromRows(const std::vector<TDefaultTagRow> &rows);
