/*
 * Escapes database text for the tool's tab-separated output: TsvRow runs each field through
 * TsvField and joins the results with TABs. This way no field can split its row or column, or send
 * control characters to the terminal.
 */
#include "cli/uCliText.h"

#include <algorithm>

namespace {

bool NeedsEscape(QChar c) { return c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F; }

} // namespace

QString TsvField(const QString &text) {
  if (std::none_of(text.begin(), text.end(), NeedsEscape))
    return text;
  QString result;
  result.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'\\':
      result += QStringLiteral("\\\\");
      break;
    case u'\t':
      result += QStringLiteral("\\t");
      break;
    case u'\n':
      result += QStringLiteral("\\n");
      break;
    case u'\r':
      result += QStringLiteral("\\r");
      break;
    default:
      // Other control characters and DEL become two hexadecimal digits: BEL gives \x07 and DEL
      // gives \x7f.
      if (NeedsEscape(c))
        result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
      else
        result += c;
    }
  }
  return result;
}

QString TsvRow(const QStringList &fields) {
  QStringList escaped;
  escaped.reserve(fields.size());
  for (const QString &field : fields)
    escaped.append(TsvField(field));
  return escaped.join(u'\t');
}
