/*
 * Converts between settings lines and grid rows. "a=b=c" splits into name "a" and value "b=c".
 * Rows are trimmed, and nameless rows and case-folded repeats are dropped.
 */
#include "editors/uDefaultTags.h"

#include <QSet>

TDefaultTagRow SplitDefaultTag(const QString &line) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0)
    return {line, QString()};
  return {line.left(eq), line.mid(eq + 1)};
}

QStringList DefaultTagsFromRows(const std::vector<TDefaultTagRow> &rows) {
  QStringList lines;
  QSet<QString> seen;
  for (const TDefaultTagRow &row : rows) {
    const QString name = row.Name.trimmed();
    if (name.isEmpty() || seen.contains(name.toCaseFolded()))
      continue;
    seen.insert(name.toCaseFolded());
    lines.append(name + u'=' + row.Value.trimmed());
  }
  return lines;
}
