/*
 * Checks the program's shared helpers: target minute widths and angles, half-to-even rounding, and
 * locale-aware texts for numbers, distances, wind, fractions, elevations and points. It also
 * covers SQL and record date texts, Unix seconds, GUID texts, file names, random colours, the
 * clocks and temporary files. Tests of locale-dependent text install a default locale with
 * TDefaultLocale for their own scope. Tests that fix TClock reset it at their end, so later tests
 * see the real clock.
 */
#include "foundation/uGlobal.h"
#include "support/TestSupport.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include <limits>
#include <set>

namespace {

using TestSupport::TDefaultLocale;

// Australian English reads dates day first and uses a dot for decimals; German uses a comma, which
// lets the tests tell the separators apart.
const QLocale English(QLocale::English, QLocale::Australia);
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

TEST(MinuteGridWidth, RoundsToWholeMillimetres) {
  struct Case {
    double yards;
    TMoAMode mode;
    int width;
  };
  // The conventional widths match an inch per hundred yards, rounded: 25.4, 76.2 and 152.4 mm
  // become 25, 76 and 152. The true widths match the arc of a sixtieth of a degree, about 26.6,
  // 79.8 and 159.6 mm, which become 27, 80 and 160.
  const Case cases[] = {{100, mmTrueMinutes, 27},  {100, mmConventionalMinutes, 25},
                        {300, mmTrueMinutes, 80},  {300, mmConventionalMinutes, 76},
                        {600, mmTrueMinutes, 160}, {600, mmConventionalMinutes, 152}};
  for (const Case &c : cases)
    EXPECT_EQ(GetMinuteGridWidth(YardsToMetres(c.yards) * 1000.0, c.mode), c.width) << c.yards << " yards";
}

TEST(MinuteGridWidth, MinutesUseTheRoundedWidth) {
  const double hundredYards = YardsToMetres(100) * 1000.0;
  EXPECT_EQ(MinuteOfAngle(hundredYards, 0, 0, mmTrueMinutes), 0.0);
  // The shot at (-30, 40) lies 50 mm from the centre; divided by the rounded 27 mm width rather
  // than 26.6, that gives 50/27 minutes.
  EXPECT_DOUBLE_EQ(MinuteOfAngle(hundredYards, -30, 40, mmTrueMinutes), 50.0 / 27.0);
  // Here 50 mm over the conventional 25 mm width gives exactly 2 minutes, and below, 1.5 minutes
  // times 25 mm gives 37.5 mm.
  EXPECT_DOUBLE_EQ(MinuteOfAngle(hundredYards, 0, -50, mmConventionalMinutes), 2.0);
  EXPECT_DOUBLE_EQ(MinutesToMillimetres(mmConventionalMinutes, 1.5, hundredYards), 37.5);
}

TEST(Rounding, HalvesGoToEven) {
  // Exact halves go to the even neighbour in both signs, so 2.5 and -2.5 lose magnitude while 1.5
  // and -1.5 gain it. Values beyond the int64 range clamp to its maximum, and NaN gives 0.
  const std::pair<double, std::int64_t> cases[] = {{0.5, 0},
                                                   {1.5, 2},
                                                   {2.5, 2},
                                                   {-0.5, 0},
                                                   {-1.5, -2},
                                                   {-2.5, -2},
                                                   {2.4999, 2},
                                                   {2.5001, 3},
                                                   {-2.6, -3},
                                                   {7.0, 7},
                                                   {1e300, std::numeric_limits<std::int64_t>::max()},
                                                   {std::nan(""), 0}};
  for (const auto &[value, rounded] : cases)
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;

  // Points round each coordinate half to even: 2.5 becomes 2 and -3.5 becomes -4.
  EXPECT_EQ(RealPointToPoint(RealPoint(2.5, -3.5)), (TPoint{2, -4}));
  EXPECT_EQ(PointToRealPoint(TPoint{7, -8}), RealPoint(7, -8));
}

TEST(NumberText, FormatsWithoutGroupingOrNegativeZero) {
  const TDefaultLocale english(English);
  EXPECT_EQ(FloatToStr(100.0), "100");
  // The binary excess in 0.1 + 0.2 does not show, and negative zero prints without its sign.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStr(1234567.25), "1234567.25");
  EXPECT_EQ(FloatToStr(-0.0), "0");
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234.50");
  // Texts round exact halves away from zero, as number texts commonly do.
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 0), "1235");
  // A negative value that rounds to zero loses its minus sign, while -0.25, an exact binary half,
  // rounds away from zero to -0.3.
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(-0.25, ffFixed, 15, 1), "-0.3");
  EXPECT_EQ(FloatToStrF(2.0 / 3.0, ffGeneral, 4, 0), "0.6667");
}

// The general and fixed texts are written without the locale's conversion for speed; they must be
// the locale's texts for every value: random values of every magnitude, values on the boundaries
// of the scientific form, values that carry into a new digit, exact halves and negative zeros.
TEST(NumberText, GeneralAndFixedTextsAreTheLocaleTexts) {
  const TDefaultLocale english(English);
  // The reference texts come from the C locale without group separators, so they carry a dot and
  // no thousands marks, as in the Australian default set above.
  const QLocale c = [] {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
  }();
  // The reference drops a leading minus when the mantissa has no non-zero digit, so -0.0004 at two
  // digits gives 0.00 rather than -0.00. Only the part before the exponent is searched, so
  // exponent digits do not count.
  const auto expected = [&](double value, char form, int precision) {
    QString text = c.toString(value, form, precision);
    const qsizetype exponent = text.indexOf(u'e');
    const QString mantissa = exponent < 0 ? text : text.left(exponent);
    if (text.startsWith(u'-') &&
        !std::any_of(mantissa.begin(), mantissa.end(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; }))
      text.remove(0, 1);
    return text;
  };

  std::vector<double> values = {0.0,     -0.0,    1.0,       0.5,       0.125, 2.5,    1234.5, 0.0001,
                                0.00001, 99999.5, 9.99995,   999999.0,  1e15,  1e16,   1e-300, 5e-324,
                                1e300,   1.7e308, 0.1 + 0.2, 1.0 / 3.0, 0.85,  1.0625, -0.001, -0.0004};
  // A fixed seed keeps the random values, and any failure they find, the same on every run.
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // Random signed values run from about 1e-12 to 1e16 in magnitude, covering both sides of where
  // the general form switches to scientific notation.
  std::uniform_int_distribution<int> power(-12, 16);
  for (int i = 0; i < 20000; ++i)
    values.push_back(unit(random) * std::pow(10.0, power(random)));
  // Exact halves at every digit: k/2^n with few decimal digits.
  for (int i = -2000; i <= 2000; ++i)
    values.push_back(i / 64.0);

  for (const double value : values) {
    // About 24,000 values in twelve forms each: ASSERT stops at the first mismatch instead of
    // reporting thousands.
    for (const int precision : {1, 2, 4, 8, 10, 15, 17})
      ASSERT_EQ(FloatToStrF(value, ffGeneral, precision, 0), expected(value, 'g', precision))
          << value << " g " << precision;
    for (const int digits : {0, 1, 2, 3, 6})
      ASSERT_EQ(FloatToStrF(value, ffFixed, 15, digits), expected(value, 'f', digits)) << value << " f " << digits;
  }
}

TEST(NumberText, ParsesOnlyPlainFiniteNumbers) {
  const TDefaultLocale english(English);
  // Surrounding spaces, a leading plus, a missing leading zero and an exponent are all accepted.
  const std::pair<const char *, double> good[] = {
      {"1.5", 1.5}, {" -2.25 ", -2.25}, {"+3", 3}, {".5", 0.5}, {"1e3", 1000}};
  for (const auto &[text, expected] : good) {
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // Group separators, a comma in an English locale, trailing text, infinity and NaN are rejected,
  // and the output value is left untouched at 42.
  for (const char *text : {"", " ", "1,000", "1,5", "abc", "1.5x", "inf", "nan"}) {
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 42) << text;
  }

  // A $ or 0x prefix reads hexadecimal, also after a minus, and the full int64 range is accepted
  // at both ends.
  const std::pair<const char *, std::int64_t> integers[] = {
      {"42", 42},
      {" -7 ", -7},
      {"$FF", 255},
      {"$000000C0", 192},
      {"0x10", 16},
      {"-$10", -16},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}};
  for (const auto &[text, expected] : integers)
    EXPECT_EQ(StrToIntDef(text, -1), expected) << text;
  // One past the int64 maximum, a bare sign or prefix, a fraction and an inner space all give the
  // default.
  for (const char *text : {"", "-", "$", "12a", "1.0", "9223372036854775808", "1 2"})
    EXPECT_EQ(StrToIntDef(text, -1), -1) << text;
}

TEST(NumberText, FollowsTheDefaultLocaleDecimalSeparator) {
  const TDefaultLocale german(German);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234,50");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), "1234,5");
  EXPECT_EQ(StrToFloatDef("1,5", 0), 1.5);
  // With the German separator, a dot is no longer a decimal point, and a group separator is
  // rejected as well.
  EXPECT_EQ(StrToFloatDef("1.5", -1), -1);
  EXPECT_EQ(StrToFloatDef("1.000,5", -1), -1);
  // Distances are held in millimetres: 100,5 metres is 100500, and 91440.183 mm reads back as
  // 91,440183 metres.
  EXPECT_EQ(DistanceToFloat("100,5", "Metres"), 100500.0);
  EXPECT_EQ(FloatToDistance("Metres", 91440.183), "91,440183");
  // A negative wind is written as its magnitude with L, and an R text reads back as positive.
  EXPECT_EQ(WindFloatToStr(-1.25, ffFixed, 15, 2), "1,25L");
  EXPECT_EQ(StrToWindFloatDef("1,25R", -100), 1.25);
  EXPECT_EQ(FractionToFloatDef("1,75", -100), 1.75);
  EXPECT_EQ(FractionToFloatDef("1 3/4", -100), 1.75);
  EXPECT_EQ(ElevationStrToFloat(QStringLiteral("5,5\u00B0")), 5.5);

  // A scope fixes the separator for its thread until it ends; scopes nest.
  EXPECT_EQ(CurrentDecimalSeparator(), ",");
  {
    // The scope switches the separator to a dot; the inner scope switches it back to a comma only
    // until it ends, and the locale's comma returns after the outer one ends.
    const TDecimalSeparatorScope stop(QStringLiteral("."));
    EXPECT_EQ(FloatToStr(1.5), "1.5");
    {
      const TDecimalSeparatorScope comma(QStringLiteral(","));
      EXPECT_EQ(FloatToStr(1.5), "1,5");
    }
    EXPECT_EQ(FloatToStr(2.5), "2.5");
  }
  EXPECT_EQ(FloatToStr(1.5), "1,5");
}

TEST(Distances, YardsInAnyCaseAndBack) {
  const TDefaultLocale english(English);
  for (const char *yards : {"Yards", "YARDS", "yards"}) {
    // The unit name matches regardless of case, and 100 yards converts to 91440.183 mm and back to
    // the text 100.
    EXPECT_DOUBLE_EQ(DistanceToFloat("100", yards), 91440.183) << yards;
    EXPECT_EQ(FloatToDistance(yards, 91440.183), "100") << yards;
  }
  EXPECT_DOUBLE_EQ(DistanceToFloat("800", "Metres"), 800000.0);
  // A unit name other than yards is read as metres, so 300 Furlongs becomes 300000 mm; unparsable
  // text gives 0.
  EXPECT_DOUBLE_EQ(DistanceToFloat("300", "Furlongs"), 300000.0);
  EXPECT_EQ(DistanceToFloat("far", "Yards"), 0.0);
  EXPECT_EQ(FloatToDistance("Metres", 91440.183), "91.440183");
  EXPECT_EQ(FloatToDistance("Yards", YardsToMetres(600) * 1000.0), "600");
  EXPECT_DOUBLE_EQ(MetresToYards(YardsToMetres(1000)), 1000.0);
}

TEST(TextConversions, WindValues) {
  const TDefaultLocale english(English);
  // The general form drops trailing zeros, 2.25 at one digit rounds away from zero to 2.3, and
  // zero gets no side letter.
  EXPECT_EQ(WindFloatToStr(-1.5, ffGeneral, 15, 0), "1.5L");
  EXPECT_EQ(WindFloatToStr(2.25, ffFixed, 15, 1), "2.3R");
  EXPECT_EQ(WindFloatToStr(0.0, ffFixed, 15, 1), "0.0");

  // L negates and R or no letter keeps the sign, so -1L reads as 1. Lower-case letters, an empty
  // text and a letter alone give the default.
  const std::pair<const char *, double> cases[] = {{"2.5L", -2.5}, {"2.5R", 2.5}, {"2.5", 2.5},
                                                   {"-1L", 1},     {"xL", -100},  {"2.5l", -100},
                                                   {"2.5r", -100}, {"", -100},    {"L", -100}};
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(StrToWindFloatDef(text, -100), expected) << text;
}

TEST(TextConversions, Fractions) {
  const TDefaultLocale english(English);
  // A fraction with a zero or unreadable denominator is dropped and the whole part is kept, as in
  // 1 3/0 giving 1. An unreadable numerator or whole part gives the default, 1/ gives 0, and a
  // sign applies to the whole value.
  const std::pair<const char *, double> cases[] = {
      {"-2 1/8", -2.125}, {"5/8", 0.625},  {"3", 3},     {"1 3/0", 1},   {"1 3/x", 1}, {"1  3/4 ", 1.75},
      {"-5/8", -0.625},   {"- 1/2", -0.5}, {"0", 0},     {"1.25", 1.25}, {"abc", -99}, {"", -99},
      {"1 x/4", -99},     {"a 1/2", -99},  {"x/2", -99}, {"1/", 0}};
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(FractionToFloatDef(text, -99), expected) << text;
}

TEST(TextConversions, ElevationsAndPoints) {
  const TDefaultLocale english(English);
  // The degree sign is optional, and an unreadable elevation gives 0.
  EXPECT_EQ(ElevationStrToFloat(QStringLiteral("12.5\u00B0")), 12.5);
  EXPECT_EQ(ElevationStrToFloat("12.5"), 12.5);
  EXPECT_EQ(ElevationStrToFloat("high"), 0.0);

  EXPECT_EQ(PointToStr(TPoint{3, -4}), "3, -4");
  // A single number fills x only, more than two parts keep only x, unreadable parts become 0, and
  // an x too large for an int becomes 0 while y is still read.
  const std::pair<const char *, TPoint> points[] = {
      {"3, -4", {3, -4}},  {" 12 ,7 ", {12, 7}}, {"a,b", {0, 0}},           {"5", {5, 0}},
      {"1, 2, 3", {1, 0}}, {"", {0, 0}},         {"99999999999, 1", {0, 1}}};
  for (const auto &[text, point] : points)
    EXPECT_EQ(StrToPoints(text), point) << text;
}

TEST(TextConversions, DegreesMinutesSeconds) {
  const TDefaultLocale english(English);
  // 12.5125 degrees: 0.5125 × 60 = 30.75 minutes, so 30 whole minutes, and 0.75 × 60 = 45 seconds.
  const THMSF parts = DecToHMSF(12.5125);
  EXPECT_EQ(parts.Whole, 12);
  EXPECT_EQ(parts.Minutes, 30);
  EXPECT_NEAR(parts.Seconds, 45.0, 1e-9);
  EXPECT_NEAR(DecToHMF(12.5125).Minutes, 30.75, 1e-9);

  EXPECT_EQ(DecToHMSStringF(12.5125, hfHMS, ffFixed, 15, 1), QStringLiteral("12\u00B0 30' 45.0\""));
  EXPECT_EQ(DecToHMSStringF(12.5, hfHM, ffFixed, 15, 1), QStringLiteral("12\u00B0 30.0'"));
  // In minute formats, 1.5 degrees is 90 minutes, and the general form drops the decimals.
  EXPECT_EQ(DecToHMSStringF(1.5, hfM, ffGeneral, 15, 0), "90'");
  EXPECT_EQ(DecToHMSStringF(1.5, hfMNR, ffGeneral, 15, 0), "90'");
}

TEST(DateTimes, SqlTextsRoundTrip) {
  // The values include day zero (1899-12-30), a three-digit year, a leap day and a date before day
  // zero; each must survive text and back.
  const TDateTime values[] = {EncodeDateTime(2005, 12, 25, 14, 30, 5), EncodeDateTime(1899, 12, 30),
                              EncodeDateTime(987, 3, 4, 5, 6, 7), EncodeDateTime(2024, 2, 29, 23, 59, 59),
                              EncodeDateTime(1850, 6, 1, 6, 0, 0)};
  for (const TDateTime value : values)
    EXPECT_EQ(SqlStrToDateTime(DateTimeToSqlStr(value)), value) << DateTimeToSqlStr(value).toStdString();

  // Milliseconds are cut, not rounded, in SQL texts, and years are padded to four digits.
  EXPECT_EQ(DateTimeToSqlStr(EncodeDateTime(987, 3, 4, 5, 6, 7, 999)), "0987-03-04 05:06:07");
  EXPECT_EQ(DateToSQLStr(EncodeDateTime(2005, 12, 25, 14, 30)), "2005-12-25");
  EXPECT_EQ(TimeToSQLStr(EncodeDateTime(2005, 12, 25, 14, 30)), "14:30:00");
  // A moment before day zero still reads as its own wall time, 18:00 on the day before.
  EXPECT_EQ(DateTimeToSqlStr(EncodeDateTime(1899, 12, 29, 18, 0)), "1899-12-29 18:00:00");
  EXPECT_EQ(SqlStrToDateTime("2005-12-25"), EncodeDateTime(2005, 12, 25));
}

TEST(DateTimes, ImpossibleSqlTextsRaise) {
  // Out-of-range months, days, hours and minutes, year zero, empty text and garbage all raise, and
  // each message quotes the text.
  for (const char *text : {"2005-13-01 00:00:00", "2005-02-29 00:00:00", "2005-01-01 24:00:00", "2005-01-01 12:60:00",
                           "0000-01-01 00:00:00", "", "garbage text here!!"}) {
    try {
      SqlStrToDateTime(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EVantoroError &error) {
      EXPECT_TRUE(error.Message().contains(QString::fromUtf8(text))) << error.Message().toStdString();
    }
  }
  EXPECT_THROW(EncodeDateTime(2005, 2, 30), EVantoroError);
}

TEST(DateTimes, UnixSecondsOfWallClockTime) {
  // Day 25569 is 1970-01-01, and 25569 × 86400 = 2209161600, so day zero is -2209161600 seconds.
  EXPECT_EQ(DateTimeToUnixSeconds(25569.0), 0);
  EXPECT_EQ(DateTimeToUnixSeconds(EncodeDateTime(2000, 1, 1)), 946684800);
  EXPECT_EQ(DateTimeToUnixSeconds(EncodeDateTime(1969, 12, 31, 23, 59, 59)), -1);
  // Milliseconds round to the nearest second.
  EXPECT_EQ(DateTimeToUnixSeconds(UnixSecondsToDateTime(10) + 0.4 / 86400.0), 10);
  EXPECT_EQ(DateTimeToUnixSeconds(UnixSecondsToDateTime(10) + 0.6 / 86400.0), 11);
  for (const std::int64_t seconds : {std::int64_t(0), std::int64_t(1135521005), std::int64_t(-2209161600)})
    EXPECT_EQ(DateTimeToUnixSeconds(UnixSecondsToDateTime(seconds)), seconds);
  EXPECT_EQ(DateTimeToSqlStr(UnixSecondsToDateTime(1135521005)), "2005-12-25 14:30:05");
}

TEST(DateTimes, RecordTextsTryTheLocalesInOrder) {
  const QDateTime fixed(QDate(2020, 1, 2), QTime(3, 4, 5));
  // With the clock fixed, texts that cannot be read fall back to this known time instead of the
  // moving one.
  TClock::SetFixed(fixed);
  struct Case {
    QLocale user;
    const char *text;
    TDateTime expected;
  };
  const Case cases[] = {
      {English, "25/12/2005 2:30:00 PM", EncodeDateTime(2005, 12, 25, 14, 30)},
      {English, "25/12/2005 14:30:15", EncodeDateTime(2005, 12, 25, 14, 30, 15)},
      {English, "25/12/05", EncodeDateTime(2005, 12, 25)},
      {QLocale::c(), "12/25/2005 2:30:00 pm", EncodeDateTime(2005, 12, 25, 14, 30)},
      {QLocale::c(), "25.12.2005 14:30:00", EncodeDateTime(2005, 12, 25, 14, 30)},
      {QLocale::c(), "25.12.1998", EncodeDateTime(1998, 12, 25)},
      // Ambiguous texts take the first locale that reads them: the user's, then Australian.
      {QLocale(QLocale::English, QLocale::UnitedStates), "03/04/2005", EncodeDateTime(2005, 3, 4)},
      {German, "03/04/2005", EncodeDateTime(2005, 4, 3)},
      {German, "03.04.2005", EncodeDateTime(2005, 4, 3)},
      {English, "not a date", QDateTimeToDateTime(fixed)},
      {English, "", QDateTimeToDateTime(fixed)},
      {English, "31/02/2005", QDateTimeToDateTime(fixed)},
  };
  for (const Case &c : cases) {
    const TDefaultLocale user(c.user);
    // Comparing SQL texts shows readable dates on failure and ignores differences below a second.
    EXPECT_EQ(DateTimeToSqlStr(RecordStrToDateTime(c.text)), DateTimeToSqlStr(c.expected))
        << c.text << " in " << c.user.name().toStdString();
  }
  // Reached even when an expectation fails, since EXPECT does not return early.
  TClock::ResetFixed();
}

TEST(Guids, TextIsBracedUpperCase) {
  const QUuid guid = NewGuid();
  const QString text = GuidToText(guid);
  // 36 characters of hex digits and hyphens plus the two braces make 38.
  EXPECT_EQ(text.size(), 38);
  EXPECT_EQ(text, text.toUpper());
  EXPECT_TRUE(text.startsWith(u'{') && text.endsWith(u'}'));
  EXPECT_EQ(TextToGuid(text), guid);
  // Reading accepts surrounding spaces, lower case and missing braces.
  EXPECT_EQ(TextToGuid(" " + text.mid(1, 36).toLower() + " "), guid);
  EXPECT_TRUE(TextToGuid("{not-a-guid}").isNull());
  EXPECT_EQ(GuidToText(QUuid()), "{00000000-0000-0000-0000-000000000000}");
}

TEST(FileNames, ForbiddenCharacters) {
  const std::pair<const char *, const char *> cases[] = {{"a<b>c:d*e?\"f", "a_b_c.de'f"},
                                                         {"x/y\\z|w", "x.y_z.w"},
                                                         {"Range 300 yards (1).csv", "Range 300 yards (1).csv"},
                                                         {"", ""}};
  for (const auto &[name, valid] : cases) {
    EXPECT_EQ(MakeValidFileName(name), valid) << name;
    EXPECT_TRUE(ValidateFileName(MakeValidFileName(name))) << name;
  }
  for (const char *bad : {"a/b", "a\\b", "a>b", "a<b", "a*b", "a?b", "a\"b", "a|b", "a:b"})
    EXPECT_FALSE(ValidateFileName(bad)) << bad;
  // Characters outside ASCII are allowed.
  EXPECT_TRUE(ValidateFileName(QStringLiteral("Schie\u00DFstand 100 m.csv")));
}

TEST(Colours, RandomColoursKeepTheirLimits) {
  // Fill an array the way the settings do: 22 fixed colours, then random ones over the array so far.
  std::vector<TColor> colours = {RGBToColor(192, 0, 0), RGBToColor(255, 192, 0), RGBToColor(31, 80, 39),
                                 RGBToColor(230, 230, 100), RGBToColor(100, 100, 100)};
  for (int i = 0; i < 2000; ++i) {
    const TColor colour = GenerateRandomColour(colours);
    const int red = ColorRed(colour), green = ColorGreen(colour), blue = ColorBlue(colour);
    // The top byte stays zero, each channel stays within 50 to 254, and no colour is near white
    // with all channels above 225.
    ASSERT_EQ(colour >> 24, 0u);
    for (const int component : {red, green, blue}) {
      ASSERT_GE(component, 50);
      ASSERT_LE(component, 254);
    }
    ASSERT_FALSE(red > 225 && green > 225 && blue > 225) << std::hex << colour;
    // No new colour lies within 7 on every channel of any colour already in the list, including
    // those chosen in earlier rounds.
    for (const TColor other : colours)
      ASSERT_FALSE(std::abs(ColorRed(other) - red) <= 7 && std::abs(ColorGreen(other) - green) <= 7 &&
                   std::abs(ColorBlue(other) - blue) <= 7)
          << std::hex << colour << " near " << other;
    colours.push_back(colour);
  }
}

TEST(Clocks, MicroTimeIncreasesAndReadsAsWallClock) {
  std::int64_t previous = MicroTime();
  // Reads must strictly increase, even when two fall in the same microsecond.
  for (int i = 0; i < 100000; ++i) {
    const std::int64_t next = MicroTime();
    ASSERT_GT(next, previous);
    previous = next;
  }
  // Divided down to days, it equals the local wall clock's TDateTime within five seconds, so its
  // count starts at the same day zero.
  const double days = double(MicroTime()) / 1e6 / 86400.0;
  EXPECT_NEAR(days, QDateTimeToDateTime(QDateTime::currentDateTime()), 5.0 / 86400.0);
}

// The clock's local time is the local time Qt gives, read between two readings of it, also when it
// is asked many times a second (the zone's offset is then remembered), and fixed when fixed.
TEST(Clocks, NowIsTheLocalWallClockTime) {
  for (int i = 0; i < 1000; ++i) {
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = TClock::Now();
    const QDateTime after = QDateTime::currentDateTime();
    // Same-second readings on either side; a value of whole milliseconds can differ in the last bit.
    ASSERT_GE(now, QDateTimeToDateTime(before) - 1e-9) << i;
    ASSERT_LE(now, QDateTimeToDateTime(after) + 1e-9) << i;
  }
  const QDateTime fixed(QDate(1999, 12, 31), QTime(23, 59, 30));
  TClock::SetFixed(fixed);
  EXPECT_EQ(TClock::Now(), QDateTimeToDateTime(fixed));
  TClock::ResetFixed();
  const QDateTime before = QDateTime::currentDateTime();
  EXPECT_NEAR(TClock::Now(), QDateTimeToDateTime(before), 2.0 / 86400.0);
}

TEST(Files, TemporaryFilesAreNewAndEmpty) {
  std::set<QString> names;
  for (int i = 0; i < 3; ++i) {
    // Each call must create a new, empty file with the VT~ prefix in the system temporary folder.
    const QString name = GetTemporaryFilename();
    const QFileInfo info(name);
    EXPECT_TRUE(info.exists()) << name.toStdString();
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith("VT~")) << name.toStdString();
    // Canonical paths are compared because the temporary folder may be reached through a link.
    EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    names.insert(name);
    // Removing each file keeps test runs from leaving files in the temporary folder.
    QFile::remove(name);
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(GetMyPicturesFolder().endsWith(u'/'));
}
