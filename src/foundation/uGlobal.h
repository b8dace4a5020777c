#pragma once

// Shared value types and conversions of the whole program: points, minutes of angle, distances,
// wind and fraction texts, database date texts, file names, natural order, colours and clocks.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <vector>

// A date-time value: days (and fractions of a day) since 30 December 1899, local wall-clock time.
using TDateTime = double;

// A packed colour: red in the lowest byte, then green, then blue; the highest byte is zero.
using TColor = std::uint32_t;

constexpr TColor RGBToColor(int red, int green, int blue) {
  return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr int ColorRed(TColor c) { return int(c & 0xFF); }
constexpr int ColorGreen(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int ColorBlue(TColor c) { return int((c >> 16) & 0xFF); }

// Whole millimetres on the target face, centre origin, Y up.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TRealPoint {
  double X = 0.0;
  double Y = 0.0;
  friend bool operator==(const TRealPoint &, const TRealPoint &) = default;
};
using TRealPoints = std::vector<TRealPoint>;

struct TPolarPoint {
  double R = 0.0;
  double Theta = 0.0;
};

// Which minute of angle the angle arithmetic uses.
enum TMoAMode : int { mmTrueMinutes = 0, mmConventionalMinutes = 1 };

// The float formats of FloatToStrF.
enum TFloatFormat : int { ffGeneral, ffExponent, ffFixed, ffNumber };

// Styles of DecToHMSStringF.
enum THMFFormat : int { hfHMS, hfHM, hfM, hfMNR };

// The angle marks used when formatting and parsing angles: degree, minute and second.
namespace FormatChars {
inline constexpr QChar Degree{char16_t(0x00B0)};
inline constexpr QChar Minute{char16_t(0x0027)};
inline constexpr QChar Second{char16_t(0x0022)};
} // namespace FormatChars

// ---- Rounding and number text ---------------------------------------------------------------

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

// ---- Distances and minutes --------------------------------------------------------------------

constexpr double YardInMetres = 0.91440183;
constexpr double ConventionalMinuteFactor = 0.9549277902703553;

double YardsToMetres(double yards);
double MetresToYards(double metres);
// Distance text in the given measurement ("YARDS" in any case, otherwise metres) to millimetres.
double DistanceToFloat(const QString &distance, const QString &measurement);
// Millimetres to the distance text in the measurement's unit.
QString FloatToDistance(const QString &measurement, double millimetres);
// Whole millimetres that one minute spans at the distance (millimetres); halves to even.
int GetMinuteGridWidth(double distanceMm, TMoAMode convention);
// Minutes subtended by the offset (x, y) at the distance; never negative.
double MinuteOfAngle(double distanceMm, double x, double y, TMoAMode convention);
double MinutesToMillimetres(TMoAMode convention, double minutes, double distanceMm);

// ---- Texts ------------------------------------------------------------------------------------

// Wind values are negative to the left: the absolute value followed by "L", "R" or nothing for 0.
QString WindFloatToStr(double value, TFloatFormat format, int precision, int digits);
// Reads a wind text with an optional "L" or "R" suffix (upper case only); `def` itself, unsigned,
// when the number does not parse.
double StrToWindFloatDef(const QString &text, double def);
// Reads a sight setting typed as a whole number, a fraction, a mixed number ("-2 1/8") or a
// decimal; `def` when it is none of these. A zero denominator drops the fraction.
double FractionToFloatDef(const QString &text, double def);
// Reads an elevation that may end in a degree mark; 0 when it does not parse.
double ElevationStrToFloat(const QString &text);
// Reads a date-time text of the earlier file database, trying the user's locale, then English
// (Australia), English (United States) and German (Germany); the current time when none fits.
TDateTime RecordStrToDateTime(const QString &text);
// "x, y", and back (each part 0 when it is not an integer).
QString PointToStr(const TPoint &point);
TPoint StrToPoints(const QString &text);
TRealPoint RealPoint(double x, double y);
TPoint RealPointToPoint(const TRealPoint &point);
TRealPoint PointToRealPoint(const TPoint &point);

// ---- Date-time values ---------------------------------------------------------------------------

TDateTime QDateTimeToDateTime(const QDateTime &value);
QDateTime DateTimeToQDateTime(TDateTime value);
// Splits a date-time value into its calendar date and wall-clock time (to the millisecond)
// without any time-zone rule, so that a time inside a daylight-saving gap is kept as it is.
void DecodeDateTime(TDateTime value, QDate &date, QTime &time);
// Raises EVantoroError when the parts do not make a valid date and time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime &value);
// Whole seconds since 1970-01-01 00:00:00 of local wall-clock time, as stored in the database.
std::int64_t DateTimeToUnixSeconds(TDateTime value);
TDateTime UnixSecondsToDateTime(std::int64_t seconds);

QString DateToSQLStr(TDateTime value);
QString TimeToSQLStr(TDateTime value);
QString DateTimeToSqlStr(TDateTime value);
// Reads "yyyy-mm-dd hh:nn:ss" by fixed positions (a part that is not a number counts as 0).
// Raises EVantoroError, naming the text, for an impossible date or time.
TDateTime SqlStrToDateTime(const QString &text);

// ---- Degrees, minutes and seconds -------------------------------------------------------------

struct THMF {
  int Whole = 0;
  double Minutes = 0.0;
};
struct THMSF {
  int Whole = 0;
  int Minutes = 0;
  double Seconds = 0.0;
};
THMF DecToHMF(double value);
THMSF DecToHMSF(double value);
QString DecToHMSStringF(double value, THMFFormat style, TFloatFormat format, int precision, int digits);

// ---- GUID text ------------------------------------------------------------------------------------

// The 38-character text of a GUID: braces, upper-case hexadecimal digits in groups 8-4-4-4-12.
QString GuidToText(const QUuid &guid);
// Parses a GUID text (braces optional, any letter case); a malformed text gives the null GUID.
QUuid TextToGuid(const QString &text);
// A newly generated random GUID.
QUuid NewGuid();

// ---- File names -------------------------------------------------------------------------------

// True when the name holds none of / \ > < * ? " | :
bool ValidateFileName(const QString &name);
// Replaces < > \ by "_", / : | by ".", drops * and ?, and turns a double quote into "'".
QString MakeValidFileName(const QString &name);

// ---- Colours and clocks -------------------------------------------------------------------------

// A random colour with every component in 50..254, not all three above 225 (too close to white),
// and not within 7 of any existing colour in all three components.
TColor GenerateRandomColour(const std::vector<TColor> &existing);
// Microseconds on a monotonic clock, offset once so that the value reads as microseconds of
// local wall-clock time since 30 December 1899. Every call returns more than the one before, so
// the value serves as an increasing identifier.
std::int64_t MicroTime();
// Creates a new, empty file with a unique name and the prefix "VT~" in the temporary folder and
// returns its path. Raises EVantoroError when no file can be created there.
QString GetTemporaryFilename();
// The user's pictures folder, with a trailing "/".
QString GetMyPicturesFolder();
