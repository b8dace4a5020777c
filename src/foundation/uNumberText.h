#pragma once

// Rounding, and numbers written and read as text with the user's decimal separator.

#include "foundation/uValueTypes.h"

#include <QString>

#include <cstdint>

// Nearest integer, halves to even. NaN gives 0; values beyond the 64-bit range are clamped to it.
std::int64_t RoundHalfEven(double value);

// Number formatting and parsing with the decimal separator of the current default QLocale
// (QLocale::setDefault), never with a thousands separator. Digits, sign and exponent are always
// the plain ASCII ones, so the texts read back on any machine that uses the same separator.
//
// ffGeneral: at most `precision` significant digits, no trailing zeros, scientific notation when
// the exponent is below -4 or at least `precision`. ffExponent: scientific with `precision`
// significant digits. ffFixed and ffNumber: `digits` decimals (ffNumber would group thousands,
// which the program never writes, so it is the same as ffFixed). Exact halves of the last digit
// round away from zero. A result that rounds to zero carries no minus sign.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The decimal separator the number texts of this thread use now.
QString CurrentDecimalSeparator();
// While it lives, the number texts of its thread use `separator` instead of asking the default
// locale for it at every number: for long runs of numbers (an export writes millions), where
// looking the locale up each time costs more than formatting the number. Scopes nest.
class TDecimalSeparatorScope {
public:
  explicit TDecimalSeparatorScope(QString separator);
  ~TDecimalSeparatorScope();
  TDecimalSeparatorScope(const TDecimalSeparatorScope &) = delete;
  TDecimalSeparatorScope &operator=(const TDecimalSeparatorScope &) = delete;

private:
  QString FSeparator;
  const QString *FPrevious;
};
// Shortest general text (at most 15 significant digits), as shown for distances and sights.
QString FloatToStr(double value);
// Parses a decimal number written with the locale's decimal separator. Surrounding blanks are
// ignored. Returns false and leaves `value` alone when the text is not a finite number.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double def);
// Parses an integer: decimal, or hexadecimal after "$" or "0x" (as the settings file writes
// colours), with an optional sign. Surrounding blanks are ignored; overflow is a failure.
bool TryStrToInt(const QString &text, std::int64_t &value);
std::int64_t StrToIntDef(const QString &text, std::int64_t def);
