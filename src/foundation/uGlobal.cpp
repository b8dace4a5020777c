#include "foundation/uGlobal.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"

#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

// ---- Rounding and number text ---------------------------------------------------------------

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

// ---- Distances and minutes --------------------------------------------------------------------

double YardsToMetres(double yards) { return yards * YardInMetres; }

double MetresToYards(double metres) { return (1.0 / YardInMetres) * metres; }

namespace {
bool IsYards(const QString &measurement) { return measurement.toUpper() == QStringLiteral("YARDS"); }
} // namespace

double DistanceToFloat(const QString &distance, const QString &measurement) {
  double millimetres = StrToFloatDef(distance, 0.0) * 1000.0;
  if (IsYards(measurement))
    millimetres *= YardInMetres;
  return millimetres;
}

QString FloatToDistance(const QString &measurement, double millimetres) {
  double value = millimetres;
  if (IsYards(measurement))
    value = MetresToYards(value);
  return FloatToStr(value / 1000.0);
}

int GetMinuteGridWidth(double distanceMm, TMoAMode convention) {
  double width = distanceMm * 2.0 * std::numbers::pi / 21600.0;
  if (convention == mmConventionalMinutes)
    width *= ConventionalMinuteFactor;
  return static_cast<int>(RoundHalfEven(width));
}

double MinuteOfAngle(double distanceMm, double x, double y, TMoAMode convention) {
  if (x == 0.0 && y == 0.0)
    return 0.0;
  return std::sqrt(x * x + y * y) / GetMinuteGridWidth(distanceMm, convention);
}

double MinutesToMillimetres(TMoAMode convention, double minutes, double distanceMm) {
  return minutes * GetMinuteGridWidth(distanceMm, convention);
}

// ---- Texts ------------------------------------------------------------------------------------

QString WindFloatToStr(double value, TFloatFormat format, int precision, int digits) {
  QString text = FloatToStrF(std::abs(value), format, precision, digits);
  if (value < 0)
    text += u'L';
  else if (value > 0)
    text += u'R';
  return text;
}

double StrToWindFloatDef(const QString &text, double def) {
  double value = 0.0;
  if (text.endsWith(u'L'))
    return TryStrToFloat(text.chopped(1), value) ? -value : def;
  if (text.endsWith(u'R'))
    return TryStrToFloat(text.chopped(1), value) ? value : def;
  return TryStrToFloat(text, value) ? value : def;
}

double FractionToFloatDef(const QString &text, double def) {
  const QString plain = text.trimmed();
  if (plain.isEmpty())
    return def;
  if (plain.contains(DecimalSeparator()))
    return StrToFloatDef(plain, def);

  std::int64_t whole = 0;
  bool negative = false;
  QString fraction = plain;
  const qsizetype blank = plain.indexOf(u' ');
  if (blank >= 0) {
    const QString wholeText = plain.left(blank);
    fraction = plain.mid(blank + 1).trimmed();
    // A lone minus sign ("- 1/2") makes the fraction negative: -0.5.
    if (wholeText == QStringLiteral("-"))
      negative = true;
    else if (!TryStrToInt(wholeText, whole))
      return def;
    negative = negative || whole < 0;
  }

  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  const qsizetype slash = fraction.indexOf(u'/');
  if (slash >= 0) {
    if (!TryStrToInt(fraction.left(slash).trimmed(), numerator))
      return def;
    denominator = StrToIntDef(fraction.mid(slash + 1).trimmed(), 0);
  } else if (!TryStrToInt(fraction, numerator)) {
    return def;
  }

  if (numerator == 0 || denominator == 0)
    return double(whole);
  const double f = double(numerator) / double(denominator);
  return negative ? double(whole) - f : double(whole) + f;
}

double ElevationStrToFloat(const QString &text) {
  return StrToFloatDef(text.contains(FormatChars::Degree) ? text.chopped(1) : text, 0.0);
}

namespace {

// Whether a date format reads the year from two digits only.
bool HasTwoDigitYear(const QString &format) {
  return format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy"));
}

// The earlier program wrote dates with a four-digit year even where the locale's short format
// has two.
QString WithFullYear(const QString &format) {
  if (!HasTwoDigitYear(format))
    return format;
  QString widened = format;
  widened.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return widened;
}

// Long time formats end with the time-zone name, which the stored texts never carry.
QString WithoutTimeZone(QString format) {
  static const QRegularExpression zone(QStringLiteral("(^|\\s+)t(?=\\s|$)"));
  return format.remove(zone).trimmed();
}

// The date-time formats tried for one locale, in order: the locale's own short and long formats,
// then its dates (with two- and four-digit years) joined to its times and to 24-hour times, and
// last its dates alone (the earlier program left out a midnight time).
QStringList RecordDateTimeFormats(const QLocale &locale) {
  QStringList formats;
  const auto add = [&formats](const QString &format) {
    if (!format.isEmpty() && !formats.contains(format))
      formats << format;
  };
  add(locale.dateTimeFormat(QLocale::ShortFormat));
  add(locale.dateTimeFormat(QLocale::LongFormat));
  add(WithoutTimeZone(locale.dateTimeFormat(QLocale::LongFormat)));

  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString longDate = locale.dateFormat(QLocale::LongFormat);
  const QStringList dates = {shortDate, WithFullYear(shortDate), longDate};
  const QStringList times = {WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)),
                             locale.timeFormat(QLocale::ShortFormat), QStringLiteral("H:mm:ss"),
                             QStringLiteral("H:mm")};
  for (const QString &date : dates)
    for (const QString &time : times)
      add(date + u' ' + time);
  for (const QString &date : dates)
    add(date);
  return formats;
}

bool TryReadRecordDateTime(const QString &text, const QLocale &locale, TDateTime &value) {
  for (const QString &format : RecordDateTimeFormats(locale)) {
    QDate date;
    QTime time(0, 0);
    if (format.contains(u'h') || format.contains(u'H')) {
      const QDateTime parsed = locale.toDateTime(text, format);
      if (!parsed.isValid())
        continue;
      date = parsed.date();
      time = parsed.time();
    } else {
      date = locale.toDate(text, format);
      if (!date.isValid())
        continue;
    }
    // Two-digit years are read as 1900 to 1999; the years 00 to 49 belong to this century.
    if (HasTwoDigitYear(format) && date.year() < 1950)
      date = date.addYears(100);
    if (TryEncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec(),
                          value))
      return true;
  }
  return false;
}

} // namespace

TDateTime RecordStrToDateTime(const QString &text) {
  const QString plain = text.trimmed();
  const QLocale locales[] = {QLocale(), QLocale(QStringLiteral("en_AU")), QLocale(QStringLiteral("en_US")),
                             QLocale(QStringLiteral("de_DE"))};
  TDateTime value = 0;
  if (!plain.isEmpty())
    for (const QLocale &locale : locales)
      if (TryReadRecordDateTime(plain, locale, value))
        return value;
  return TClock::Now();
}

QString PointToStr(const TPoint &point) { return QStringLiteral("%1, %2").arg(point.X).arg(point.Y); }

namespace {
std::int32_t StrToInt32Def(const QString &text, std::int32_t def) {
  std::int64_t value = 0;
  if (!TryStrToInt(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(value);
}
} // namespace

TPoint StrToPoints(const QString &text) {
  const qsizetype comma = text.indexOf(u',');
  const QString x = comma < 0 ? text : text.left(comma);
  const QString y = comma < 0 ? QString() : text.mid(comma + 1);
  return TPoint{StrToInt32Def(x.trimmed(), 0), StrToInt32Def(y.trimmed(), 0)};
}

TRealPoint RealPoint(double x, double y) { return TRealPoint{x, y}; }

TPoint RealPointToPoint(const TRealPoint &point) {
  const auto toInt32 = [](double v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        RoundHalfEven(v), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  return TPoint{toInt32(point.X), toInt32(point.Y)};
}

TRealPoint PointToRealPoint(const TPoint &point) { return TRealPoint{double(point.X), double(point.Y)}; }

// ---- Date-time values ---------------------------------------------------------------------------

namespace {
constexpr std::int64_t MSecsPerDay = 86400000;
constexpr double UnixEpochDays = 25569.0; // 1970-01-01 on the date-time scale
const QDate &EpochDate() {
  static const QDate epoch(1899, 12, 30);
  return epoch;
}
} // namespace

// Date-time values are local wall-clock times; only the date and the time of day are read, so
// that no time-zone or daylight-saving shift enters the arithmetic.
TDateTime QDateTimeToDateTime(const QDateTime &value) {
  return double(EpochDate().daysTo(value.date())) + double(value.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
}

void DecodeDateTime(TDateTime value, QDate &date, QTime &time) {
  const std::int64_t msecs = RoundHalfEven(value * double(MSecsPerDay));
  std::int64_t days = msecs / MSecsPerDay;
  std::int64_t rest = msecs % MSecsPerDay;
  if (rest < 0) {
    --days;
    rest += MSecsPerDay;
  }
  date = EpochDate().addDays(days);
  time = QTime::fromMSecsSinceStartOfDay(int(rest));
}

QDateTime DateTimeToQDateTime(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return QDateTime(date, time, Qt::LocalTime);
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime &value) {
  // The database texts hold four-digit years.
  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second, msec))
    return false;
  const QTime time(hour, minute, second, msec);
  value =
      double(EpochDate().daysTo(QDate(year, month, day))) + double(time.msecsSinceStartOfDay()) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  TDateTime value = 0;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, msec, value))
    throw EVantoroError(QString::asprintf("Invalid date and time: %.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d", year, month, day,
                                          hour, minute, second, msec));
  return value;
}

std::int64_t DateTimeToUnixSeconds(TDateTime value) { return RoundHalfEven((value - UnixEpochDays) * 86400.0); }

TDateTime UnixSecondsToDateTime(std::int64_t seconds) { return double(seconds) / 86400.0 + UnixEpochDays; }

QString DateToSQLStr(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return QString::asprintf("%.4d-%.2d-%.2d", date.year(), date.month(), date.day());
}

QString TimeToSQLStr(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  return QString::asprintf("%.2d:%.2d:%.2d", time.hour(), time.minute(), time.second());
}

QString DateTimeToSqlStr(TDateTime value) { return DateToSQLStr(value) + u' ' + TimeToSQLStr(value); }

TDateTime SqlStrToDateTime(const QString &text) {
  // Fixed positions of "yyyy-mm-dd hh:nn:ss".
  const auto part = [&text](qsizetype start, qsizetype length) {
    return int(std::clamp<std::int64_t>(StrToIntDef(text.mid(start, length), 0), -9999, 9999));
  };
  TDateTime value = 0;
  if (!TryEncodeDateTime(part(0, 4), part(5, 2), part(8, 2), part(11, 2), part(14, 2), part(17, 2), 0, value))
    throw EVantoroError(QStringLiteral("\"%1\" is not a valid date and time.").arg(text));
  return value;
}

// ---- Degrees, minutes and seconds -------------------------------------------------------------

THMF DecToHMF(double value) {
  THMF result;
  const double whole = std::floor(value);
  result.Whole = int(whole);
  result.Minutes = value * 60.0 - whole * 60.0;
  return result;
}

THMSF DecToHMSF(double value) {
  THMSF result;
  const double whole = std::floor(value);
  const double minutes = value * 60.0 - whole * 60.0;
  result.Whole = int(whole);
  result.Minutes = int(std::floor(minutes));
  result.Seconds = minutes * 60.0 - std::floor(minutes) * 60.0;
  return result;
}

QString DecToHMSStringF(double value, THMFFormat style, TFloatFormat format, int precision, int digits) {
  switch (style) {
  case hfHMS: {
    const THMSF parts = DecToHMSF(value);
    return QString::number(parts.Whole) + FormatChars::Degree + u' ' + QString::number(parts.Minutes) +
           FormatChars::Minute + u' ' + FloatToStrF(parts.Seconds, format, precision, digits) + FormatChars::Second;
  }
  case hfHM: {
    const THMF parts = DecToHMF(value);
    return QString::number(parts.Whole) + FormatChars::Degree + u' ' +
           FloatToStrF(parts.Minutes, format, precision, digits) + FormatChars::Minute;
  }
  case hfM:
  case hfMNR:
  default:
    return FloatToStrF(value * 60.0, format, precision, digits) + FormatChars::Minute;
  }
}

// ---- GUID text ------------------------------------------------------------------------------------

QString GuidToText(const QUuid &guid) { return guid.toString(QUuid::WithBraces).toUpper(); }

QUuid TextToGuid(const QString &text) { return QUuid::fromString(text.trimmed()); }

QUuid NewGuid() { return QUuid::createUuid(); }

// ---- File names -------------------------------------------------------------------------------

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

// ---- Colours and clocks -------------------------------------------------------------------------

TColor GenerateRandomColour(const std::vector<TColor> &existing) {
  QRandomGenerator *random = QRandomGenerator::global();
  for (;;) {
    const int blue = random->bounded(50, 255);
    const int green = random->bounded(50, 255);
    const int red = random->bounded(50, 255);
    if (red > 225 && green > 225 && blue > 225)
      continue; // too close to white, the target's background
    const bool tooClose = std::any_of(existing.begin(), existing.end(), [&](TColor colour) {
      return std::abs(ColorRed(colour) - red) < 8 && std::abs(ColorGreen(colour) - green) < 8 &&
             std::abs(ColorBlue(colour) - blue) < 8;
    });
    if (!tooClose)
      return RGBToColor(red, green, blue);
  }
}

std::int64_t MicroTime() {
  using namespace std::chrono;
  // The whole second of the wall clock at which the monotonic counter started, fixed once, so that
  // the result follows the monotonic counter and never jumps with changes of the wall clock.
  static const std::int64_t startSeconds = [] {
    const double counter = duration<double>(steady_clock::now().time_since_epoch()).count();
    const double now = QDateTimeToDateTime(QDateTime::currentDateTime()) * 86400.0;
    return static_cast<std::int64_t>(std::floor(now - counter));
  }();
  static std::atomic<std::int64_t> last{0};

  const std::int64_t micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  const std::int64_t reading = startSeconds * 1000000 + micros;
  // Two calls within the same microsecond still get different values.
  std::int64_t previous = last.load();
  for (;;) {
    const std::int64_t next = std::max(reading, previous + 1);
    if (last.compare_exchange_weak(previous, next))
      return next;
  }
}

QString GetTemporaryFilename() {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/VT~XXXXXX.tmp"));
  file.setAutoRemove(false);
  if (!file.open())
    throw EVantoroError(QStringLiteral("Could not create a temporary file in \"%1\": %2")
                            .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
  const QString name = file.fileName();
  file.close();
  return name;
}

QString GetMyPicturesFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty()) {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
      documents = QDir::homePath();
    folder = documents + QStringLiteral("/My Pictures");
  }
  if (!folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}
