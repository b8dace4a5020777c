#include "foundation/uNumberText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

std::int64_t RoundHalfEven(double value) {
  if (std::isnan(value))
    return 0;
  // Worked out by hand rather than with nearbyint, so that the result does not depend on the
  // rounding mode of the floating-point environment. value - floor(value) is exact.
  const double whole = std::floor(value);
  const double fraction = value - whole;
  double rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
    rounded = whole + 1.0;
  constexpr double limit = 9223372036854775808.0; // 2^63
  if (rounded >= limit)
    return std::numeric_limits<std::int64_t>::max();
  if (rounded < -limit)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

namespace {

// Numbers are formatted and parsed in the C locale, which never groups thousands and always uses
// ASCII digits; only the decimal separator is taken from the user's locale.
const QLocale &PlainNumbers() {
  static const QLocale locale = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
  }();
  return locale;
}

// The separator a TDecimalSeparatorScope of this thread has fixed, if any.
thread_local const QString *ScopedSeparator = nullptr;

QString DecimalSeparator() { return ScopedSeparator ? *ScopedSeparator : QLocale().decimalPoint(); }

bool HasNonZeroDigit(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

} // namespace

TDecimalSeparatorScope::TDecimalSeparatorScope(QString separator)
    : FSeparator(std::move(separator)), FPrevious(ScopedSeparator) {
  ScopedSeparator = &FSeparator;
}

TDecimalSeparatorScope::~TDecimalSeparatorScope() { ScopedSeparator = FPrevious; }

QString CurrentDecimalSeparator() { return DecimalSeparator(); }

namespace {

// The texts of ffGeneral and ffFixed written straight from std::to_chars, which is many times faster
// than the locale's conversion (an export writes millions of numbers) and correctly rounded like it.
// The two differ only at an exact half of the last digit, which to_chars rounds to even and the
// locale's conversion away from zero. So the value is converted with three more digits than asked,
// which are then rounded off by hand: below "500" down, above it up, and exactly "500" (which may be
// an exact half) is left to the locale, as is a value too large or too small for a short buffer.
// Both give the same text for every other value.
constexpr std::size_t FastBufferSize = 64;
constexpr int ExtraDigits = 3;

enum class TTail { Down, Up, Halfway };

TTail RoundingOf(const char *tail) {
  const int extra = (tail[0] - '0') * 100 + (tail[1] - '0') * 10 + (tail[2] - '0');
  return extra < 500 ? TTail::Down : extra > 500 ? TTail::Up : TTail::Halfway;
}

// Adds one to the last digit of [first, last), skipping a decimal point; false when it carries out
// of the first digit (all nines).
bool Increment(char *first, char *last) {
  for (char *p = last; p != first;) {
    --p;
    if (*p == '.')
      continue;
    if (*p != '9') {
      ++*p;
      return true;
    }
    *p = '0';
  }
  return false;
}

// Digits without trailing zeros (at least one) and the decimal exponent of the first digit.
struct TSignificantDigits {
  char Digits[24];
  int Count = 0;
  int Exponent = 0;
};

std::optional<TSignificantDigits> SignificantDigits(double magnitude, int precision) {
  char buffer[FastBufferSize];
  const std::to_chars_result written = std::to_chars(buffer, buffer + FastBufferSize, magnitude,
                                                     std::chars_format::scientific, precision - 1 + ExtraDigits);
  if (written.ec != std::errc())
    return std::nullopt;
  TSignificantDigits result;
  const char *e = std::find(static_cast<const char *>(buffer), static_cast<const char *>(written.ptr), 'e');
  for (const char *p = buffer; p != e; ++p)
    if (*p != '.')
      result.Digits[result.Count++] = *p;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, result.Exponent);
  result.Count -= ExtraDigits;
  switch (RoundingOf(result.Digits + result.Count)) {
  case TTail::Halfway:
    return std::nullopt;
  case TTail::Up:
    if (!Increment(result.Digits, result.Digits + result.Count)) {
      // 9.99 became 10.0: one digit, a power of ten higher.
      result.Digits[0] = '1';
      result.Count = 1;
      ++result.Exponent;
    }
    break;
  case TTail::Down:
    break;
  }
  while (result.Count > 1 && result.Digits[result.Count - 1] == '0')
    --result.Count;
  return result;
}

// "-" when the value is negative and some digit of its text is not zero.
void AppendSign(QString &text, bool negative, const char *digits, const char *end) {
  if (negative && std::any_of(digits, end, [](char c) { return c >= '1' && c <= '9'; }))
    text += u'-';
}

std::optional<QString> FastGeneral(double value, int precision) {
  const double magnitude = std::abs(value);
  if (magnitude != 0.0 && (magnitude < 1e-300 || magnitude > 1e300))
    return std::nullopt;
  const std::optional<TSignificantDigits> significant = SignificantDigits(magnitude, precision);
  if (!significant)
    return std::nullopt;
  const char *digits = significant->Digits;
  const int count = significant->Count;
  const int exponent = significant->Exponent;
  QString text;
  text.reserve(count + 8);
  AppendSign(text, value < 0, digits, digits + count);
  if (exponent < -4 || exponent >= precision) {
    // d.ddde+XX, at least two digits of exponent.
    text += QLatin1Char(digits[0]);
    if (count > 1) {
      text += u'.';
      text += QLatin1StringView(digits + 1, count - 1);
    }
    text += QLatin1StringView(exponent < 0 ? "e-" : "e+");
    const int absolute = std::abs(exponent);
    if (absolute < 10)
      text += u'0';
    text += QString::number(absolute);
  } else if (exponent < 0) {
    text += QLatin1StringView("0.");
    text.resize(text.size() + (-exponent - 1), u'0');
    text += QLatin1StringView(digits, count);
  } else if (exponent + 1 >= count) {
    text += QLatin1StringView(digits, count);
    text.resize(text.size() + (exponent + 1 - count), u'0');
  } else {
    text += QLatin1StringView(digits, exponent + 1);
    text += u'.';
    text += QLatin1StringView(digits + exponent + 1, count - exponent - 1);
  }
  return text;
}

std::optional<QString> FastFixed(double value, int decimals) {
  const double magnitude = std::abs(value);
  if (magnitude >= 1e15)
    return std::nullopt;
  // One place for a carry out of the first digit, then the digits.
  char buffer[FastBufferSize];
  char *const digits = buffer + 1;
  const std::to_chars_result written =
      std::to_chars(digits, buffer + FastBufferSize, magnitude, std::chars_format::fixed, decimals + ExtraDigits);
  if (written.ec != std::errc())
    return std::nullopt;
  char *first = digits;
  char *last = written.ptr - ExtraDigits;
  switch (RoundingOf(last)) {
  case TTail::Halfway:
    return std::nullopt;
  case TTail::Up:
    if (!Increment(first, last))
      *--first = '1';
    break;
  case TTail::Down:
    break;
  }
  if (decimals == 0)
    --last; // the decimal point
  QString text;
  text.reserve(last - first + 1);
  AppendSign(text, value < 0, first, last);
  text += QLatin1StringView(first, last);
  return text;
}

QString LocaleFloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  QString text;
  switch (format) {
  case ffExponent:
    text = PlainNumbers().toString(value, 'E', precision - 1);
    break;
  case ffFixed:
  case ffNumber:
    text = PlainNumbers().toString(value, 'f', digits);
    break;
  case ffGeneral:
  default:
    text = PlainNumbers().toString(value, 'g', precision);
    break;
  }

  // "-0.00" for a small negative value reads as a different number from "0.00"; drop the sign
  // when every digit of the mantissa is zero.
  if (text.startsWith(u'-')) {
    const qsizetype exponent = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (!HasNonZeroDigit(exponent < 0 ? text : text.left(exponent)))
      text.remove(0, 1);
  }
  return text;
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  precision = std::clamp(precision, 1, 17);
  digits = std::clamp(digits, 0, 18);

  std::optional<QString> fast;
  if (format == ffGeneral)
    fast = FastGeneral(value, precision);
  else if (format == ffFixed || format == ffNumber)
    fast = FastFixed(value, digits);
  QString text = fast ? std::move(*fast) : LocaleFloatToStrF(value, format, precision, digits);

  const QString separator = DecimalSeparator();
  if (separator.size() != 1 || separator.front() != u'.')
    text.replace(u'.', separator);
  return text;
}

QString FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0); }

bool TryStrToFloat(const QString &text, double &value) {
  QString plain = text.trimmed();
  if (plain.isEmpty())
    return false;
  const QString separator = DecimalSeparator();
  if (separator != QStringLiteral(".")) {
    // A full stop is not a decimal separator here (in many such locales it groups thousands).
    if (plain.contains(u'.'))
      return false;
    plain.replace(separator, QStringLiteral("."));
  }
  bool ok = false;
  const double parsed = PlainNumbers().toDouble(plain, &ok);
  // "inf" and "nan" parse, but no value of this program may be infinite or undefined.
  if (!ok || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

double StrToFloatDef(const QString &text, double def) {
  double value = def;
  return TryStrToFloat(text, value) ? value : def;
}

bool TryStrToInt(const QString &text, std::int64_t &value) {
  const QString plain = text.trimmed();
  qsizetype pos = 0;
  bool negative = false;
  if (pos < plain.size() && (plain[pos] == u'-' || plain[pos] == u'+')) {
    negative = plain[pos] == u'-';
    ++pos;
  }
  int base = 10;
  if (pos < plain.size() && plain[pos] == u'$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < plain.size() && plain[pos] == u'0' && (plain[pos + 1] == u'x' || plain[pos + 1] == u'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= plain.size())
    return false;

  // Accumulated as a negative number, whose range is one larger than the positive one.
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t result = 0;
  for (; pos < plain.size(); ++pos) {
    const char16_t c = plain[pos].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    if (digit < 0)
      return false;
    if (result < (lowest + digit) / base)
      return false;
    result = result * base - digit;
  }
  if (!negative) {
    if (result == lowest)
      return false;
    result = -result;
  }
  value = result;
  return true;
}

std::int64_t StrToIntDef(const QString &text, std::int64_t def) {
  std::int64_t value = def;
  return TryStrToInt(text, value) ? value : def;
}
