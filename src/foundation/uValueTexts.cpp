/*
 * Converts between the texts the cards show or type and numbers, dates and points. Wind texts
 * carry the side as an L or R suffix on the absolute value, sight settings accept fractions and
 * mixed numbers, and elevations may end in a degree mark. Date-time texts are tried against
 * formats built for several locales in turn, and the first that parses and encodes wins. Point
 * texts hold two comma-separated integers, and real points become whole ones by rounding and
 * clamping to the 32-bit range.
 */
#include "foundation/uValueTexts.h"

#include "foundation/uNumberText.h"
#include "foundation/uDateTimeValues.h"
#include "foundation/uClock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

// For -3.5 the format arguments apply to 3.5, and L is appended afterwards.
QString WindFloatToStr(double value, TFloatFormat format, int precision, int digits) {
  QString text = FloatToStrF(std::abs(value), format, precision, digits);
  if (value < 0)
    text += u'L';
  else if (value > 0)
    text += u'R';
  return text;
}

// Only an uppercase L or R is cut off, and it sets the sign, so "3L" reads -3; any other text goes
// to the parser whole.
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
  // A decimal separator of the current locale sends the whole text to the float parser, so "1.5"
  // never reaches the fraction logic.
  if (plain.contains(CurrentDecimalSeparator()))
    return StrToFloatDef(plain, def);

  std::int64_t whole = 0;
  bool negative = false;
  QString fraction = plain;
  // A blank splits a mixed number into the whole part before it and the fraction after it: "-2
  // 1/8" gives whole -2, with negative set.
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
    // A denominator that does not parse counts as 0, so it drops the fraction just like a zero
    // numerator does.
    denominator = StrToIntDef(fraction.mid(slash + 1).trimmed(), 0);
  } else if (!TryStrToInt(fraction, numerator)) {
    return def;
  }

  if (numerator == 0 || denominator == 0)
    return double(whole);
  const double f = double(numerator) / double(denominator);
  // The fraction is subtracted for negative mixed numbers so that it adds to the magnitude: -2 and
  // 1/8 give -2.125, not -1.875.
  return negative ? double(whole) - f : double(whole) + f;
}

double ElevationStrToFloat(const QString &text) {
  // The last character is removed whenever a degree mark appears anywhere in the text, so "12.5°"
  // reads 12.5.
  return StrToFloatDef(text.contains(FormatChars::Degree) ? text.chopped(1) : text, 0.0);
}

namespace {

// Whether a date format reads the year from two digits only.
bool HasTwoDigitYear(const QString &format) {
  // "dd/MM/yy" counts as two-digit, while "dd/MM/yyyy" does not because it contains "yyyy".
  return format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy"));
}

// The earlier program wrote dates with a four-digit year even where the locale's short format
// has two.
QString WithFullYear(const QString &format) {
  if (!HasTwoDigitYear(format))
    return format;
  QString widened = format;
  // No "yyyy" is present here, so each "yy" widens to exactly four characters: "dd/MM/yy" becomes
  // "dd/MM/yyyy".
  widened.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return widened;
}

// Long time formats end with the time-zone name, which the stored texts never carry.
QString WithoutTimeZone(QString format) {
  // A standalone t token is removed together with the blanks before it, so "h:mm:ss t" becomes
  // "h:mm:ss"; a t inside a longer token stays.
  static const QRegularExpression zone(QStringLiteral("(^|\\s+)t(?=\\s|$)"));
  return format.remove(zone).trimmed();
}

// The date-time formats tried for one locale, in order: the locale's own short and long formats,
// then its dates (with two- and four-digit years) joined to its times and to 24-hour times, and
// last its dates alone (the earlier program left out a midnight time).
QStringList RecordDateTimeFormats(const QLocale &locale) {
  QStringList formats;
  // Empty formats and duplicates are skipped, and each format keeps its first position, so the try
  // order stays as built.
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
    // A format with an hour field is parsed as a date and time; one without keeps the midnight
    // time set above.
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
    // When encoding fails, the loop moves on to the next format instead of returning false.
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
  // A blank text skips parsing and yields the current time. Otherwise the first locale that
  // accepts the text wins, so an ambiguous day-month order follows the user's locale first.
  if (!plain.isEmpty())
    for (const QLocale &locale : locales)
      if (TryReadRecordDateTime(plain, locale, value))
        return value;
  return TClock::Now();
}

QString PointToStr(const TPoint &point) { return QStringLiteral("%1, %2").arg(point.X).arg(point.Y); }

namespace {
// A value outside the 32-bit range is treated like an unparsable one and gives def instead of
// being truncated.
std::int32_t StrToInt32Def(const QString &text, std::int32_t def) {
  std::int64_t value = 0;
  if (!TryStrToInt(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(value);
}
} // namespace

// "12, -7" gives {12, -7}. Text without a comma is read entirely as X, with Y 0.
TPoint StrToPoints(const QString &text) {
  const qsizetype comma = text.indexOf(u',');
  const QString x = comma < 0 ? text : text.left(comma);
  const QString y = comma < 0 ? QString() : text.mid(comma + 1);
  return TPoint{StrToInt32Def(x.trimmed(), 0), StrToInt32Def(y.trimmed(), 0)};
}

TRealPoint RealPoint(double x, double y) { return TRealPoint{x, y}; }

TPoint RealPointToPoint(const TRealPoint &point) {
  // RoundHalfEven gives a 64-bit value, which is clamped before narrowing, so a coordinate beyond
  // the 32-bit range becomes the nearest limit.
  const auto toInt32 = [](double v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        RoundHalfEven(v), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  };
  return TPoint{toInt32(point.X), toInt32(point.Y)};
}

TRealPoint PointToRealPoint(const TPoint &point) { return TRealPoint{double(point.X), double(point.Y)}; }
