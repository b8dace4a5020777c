#include "foundation/uFileNames.h"

#include <algorithm>

bool ValidateFileName(const QString &name) {
  static const QString forbidden = QStringLiteral("/\\><*?\"|:");
  return std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

QString MakeValidFileName(const QString &name) {
  QString result;
  result.reserve(name.size());
  for (const QChar c : name) {
    switch (c.unicode()) {
    case u'<':
    case u'>':
    case u'\\':
      result += u'_';
      break;
    case u'/':
    case u':':
    case u'|':
      result += u'.';
      break;
    // Dropping these makes the result shorter: "a*b?" becomes "ab".
    case u'*':
    case u'?':
      break;
    case u'"':
      result += u'\'';
      break;
    default:
      result += c;
    }
  }
  return result;
}
