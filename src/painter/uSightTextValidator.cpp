/*
 * Implements the sight validator. validate refuses a text as soon as any character is outside the
 * field's set in MayAppear, and otherwise lets the field's own reader choose between Acceptable
 * and Intermediate. AllowedText gives the matching sentence for each field and fraction setting.
 */
#include "painter/uSightTextValidator.h"

#include <QLocale>

#include <utility>

namespace {

// Whether `c` can appear anywhere in a text of the field: digits, signs, the decimal separator,
// blanks, the minute mark, "mm" for the foresight, L and R for the windage, "/" for fractions.
bool MayAppear(QChar c, TSightField field, bool fractions) {
  // Only ASCII digits pass, since isDigit alone also admits digits of other scripts; '.' and ','
  // are taken in any locale.
  if ((c.isDigit() && c.unicode() < 128) || c == u'-' || c == u'+' || c == u' ' || c == u'.' || c == u',')
    return true;
  // The locale's own separator is also taken, for locales that use neither.
  if (c == QLocale().decimalPoint().front())
    return true;
  switch (field) {
  case TSightField::Foresight:
    return c == u'm' || c == u'M';
  case TSightField::Windage:
    return c == u'L' || c == u'R' || c == u'l' || c == u'r' || c == u'\'' || (fractions && c == u'/');
  case TSightField::Elevation:
    return c == u'\'' || (fractions && c == u'/');
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

} // namespace

TSightTextValidator::TSightTextValidator(TSightField field, bool fractions, std::function<bool(const QString &)> reads,
                                         QObject *parent)
    : QValidator(parent), FField(field), FFractions(fractions), FReads(std::move(reads)) {}

QValidator::State TSightTextValidator::validate(QString &input, int &pos) const {
  Q_UNUSED(pos);
  for (const QChar c : std::as_const(input))
    if (!MayAppear(c, FField, FFractions))
      return Invalid;
  // The cursor is never moved. Without a reader, or when it says no, allowed characters leave the
  // text Intermediate, so typing can go on but the text is not final.
  return FReads && FReads(input) ? Acceptable : Intermediate;
}

QString TSightTextValidator::AllowedText(TSightField field, bool fractions) {
  switch (field) {
  case TSightField::Foresight:
    return QStringLiteral("The foresight is a number of millimetres, such as 7.3.");
  case TSightField::Windage:
    return fractions ? QStringLiteral("The windage is a number of minutes, with L or R for the side, such as 1.5L or "
                                      "2 1/2R.")
                     : QStringLiteral("The windage is a number of minutes, with L or R for the side, such as 1.5L.");
  case TSightField::Elevation:
    return fractions ? QStringLiteral("The elevation is a number of minutes, such as 12.75 or 12 3/4.")
                     : QStringLiteral("The elevation is a number of minutes, such as 12.75.");
  }
  return {};
}
