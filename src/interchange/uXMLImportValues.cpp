// The values of an interchange document read from their text: numbers, yes/no, colours and GUIDs.
// The UTF-8 versions read the plain forms that the writer produces (no blanks, ASCII digits) on the
// spot and hand everything else to the text versions, which know Unicode blanks, signs, hexadecimal
// and the locale; so both give the same result for every text.

#include "interchange/uXMLImport.h"

#include "interchange/uXMLImportChars.h"
#include "foundation/uGlobal.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

using namespace XMLImportChars;

namespace {

// -?digits, at most 18 of them.
bool PlainInteger(const char *text, std::int64_t &value) {
  const char *p = text;
  const bool negative = *p == '-';
  if (negative)
    ++p;
  const char *first = p;
  std::int64_t result = 0;
  for (; IsDigit(*p); ++p) {
    if (p - first >= 18)
      return false;
    result = result * 10 + (*p - '0');
  }
  if (p == first || *p)
    return false;
  value = negative ? -result : result;
  return true;
}

// -?digits[(.|,)digits][(e|E)[+|-]digits]: a comma or a full stop is the decimal separator.
bool PlainReal(const char *text, double &value) {
  // Powers of ten that a double holds exactly.
  static constexpr double Exact[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char *p = text;
  const bool negative = *p == '-';
  if (negative)
    ++p;
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  const char *first = p;
  for (; IsDigit(*p); ++p, ++digits)
    mantissa = mantissa * 10 + std::uint64_t(*p - '0');
  if (p == first)
    return false;
  const char *separator = nullptr;
  if (*p == '.' || *p == ',') {
    separator = p++;
    const char *fraction = p;
    for (; IsDigit(*p); ++p, ++digits, ++decimals)
      mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    if (p == fraction)
      return false;
  }
  if (!*p && digits <= 15) {
    // The digits and the power of ten are both exact, so one division rounds correctly: the same
    // double as a full conversion.
    const double magnitude = double(mantissa) / Exact[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '-' || *p == '+')
      ++p;
    const char *exponent = p;
    while (IsDigit(*p))
      ++p;
    if (p == exponent)
      return false;
  }
  if (*p || p - text >= 64)
    return false;
  // Long or scientific: the full conversion, with the separator as a full stop.
  char buffer[64];
  const std::size_t length = std::size_t(p - text);
  std::memcpy(buffer, text, length);
  if (separator)
    buffer[separator - text] = '.';
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(buffer, buffer + length, parsed);
  if (error != std::errc() || end != buffer + length || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

} // namespace

namespace XMLImportValues {

double ReadReal(const QString &text, double def) {
  double value = def;
  if (TryStrToFloat(text, value))
    return value;
  // A full stop or a comma is the decimal separator whatever the locale: the writer never groups
  // thousands, so there is at most one of them.
  QString plain = text.trimmed();
  if (plain.count(u'.') + plain.count(u',') > 1)
    return def;
  plain.replace(u',', u'.');
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double parsed = c.toDouble(plain, &ok);
  return ok && std::isfinite(parsed) ? parsed : def;
}

double ReadReal(const char *utf8, double def) {
  double value = 0.0;
  return PlainReal(utf8, value) ? value : ReadReal(QString::fromUtf8(utf8), def);
}

std::int32_t ReadInteger(const QString &text, std::int32_t def) {
  std::int64_t value = 0;
  if (!TryStrToInt(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadInteger(const char *utf8, std::int32_t def) {
  std::int64_t value = 0;
  if (!PlainInteger(utf8, value))
    return ReadInteger(QString::fromUtf8(utf8), def);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadClampedInteger(const char *utf8, std::int32_t def) {
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t greatest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  if (PlainInteger(utf8, value) || TryStrToInt(QString::fromUtf8(utf8), value))
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, least, greatest));
  // Too long for a 64-bit integer, or written with a fraction or an exponent.
  const double real = ReadReal(utf8, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(real))
    return def;
  if (real <= double(least))
    return least;
  if (real >= double(greatest))
    return greatest;
  return static_cast<std::int32_t>(RoundHalfEven(real));
}

bool ReadBoolean(const QString &text, bool def) {
  const QString plain = text.trimmed();
  if (plain.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (plain.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0)
    return false;
  const double number = ReadReal(plain, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(number))
    return def;
  return number != 0.0;
}

bool ReadBoolean(const char *utf8, bool def) {
  if (Is(utf8, "false"))
    return false;
  if (Is(utf8, "true"))
    return true;
  double number = 0.0;
  if (PlainReal(utf8, number))
    return number != 0.0;
  return ReadBoolean(QString::fromUtf8(utf8), def);
}

TColor ReadColour(const QString &text, TColor def) {
  std::int64_t value = 0;
  if (!TryStrToInt(QLatin1Char('$') + text, value) || value < 0 || value > 0xFFFFFFFFLL)
    return def;
  return static_cast<TColor>(value);
}

TColor ReadColour(const char *utf8, TColor def) {
  std::uint32_t value = 0;
  int digits = 0;
  for (const char *p = utf8; *p; ++p, ++digits) {
    if (digits == 8 || !IsHexDigit(*p))
      return ReadColour(QString::fromUtf8(utf8), def);
    value = value * 16 + std::uint32_t(IsDigit(*p) ? *p - '0' : (*p | 0x20) - 'a' + 10);
  }
  return digits > 0 ? value : ReadColour(QString::fromUtf8(utf8), def);
}

bool ReadGuid(const QString &text, QUuid &guid) {
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}')
    return false;
  for (int i = 1; i < 37; ++i) {
    const char16_t c = text[i].unicode();
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != u'-')
        return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  guid = QUuid::fromString(text);
  return true;
}

bool ReadGuid(const char *utf8, QUuid &guid) {
  const std::string_view text(utf8);
  if (text.size() != 38 || text[0] != '{' || text[37] != '}')
    return false;
  for (std::size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-')
        return false;
    } else if (!IsHexDigit(c)) {
      return false;
    }
  }
  guid = QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size())));
  return true;
}

} // namespace XMLImportValues
