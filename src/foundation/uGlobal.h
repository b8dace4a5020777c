#pragma once

// Shared value types and conversions of the whole program: points, minutes of angle, distances,
// wind and fraction texts, database date texts, file names, natural order, colours and clocks.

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

// ---- Rounding and number text ---------------------------------------------------------------

// Nearest integer, halves to even.
std::int64_t RoundHalfEven(double value);

// Number formatting and parsing with the decimal separator of the current default QLocale
// (QLocale::setDefault), never with a thousands separator.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Shortest general text (at most 15 significant digits), as shown for distances and sights.
QString FloatToStr(double value);
// Parses a decimal number written with the locale's decimal separator. Surrounding blanks are
// ignored. Returns false and leaves `value` alone when the text is not a number.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double def);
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

QString WindFloatToStr(double value, TFloatFormat format, int precision, int digits);
double StrToWindFloatDef(const QString &text, double def);
double FractionToFloatDef(const QString &text, double def);
double ElevationStrToFloat(const QString &text);
TDateTime RecordStrToDateTime(const QString &text);
QString PointToStr(const TPoint &point);
TPoint StrToPoints(const QString &text);
TRealPoint RealPoint(double x, double y);
TPoint RealPointToPoint(const TRealPoint &point);
TRealPoint PointToRealPoint(const TPoint &point);

// ---- Date-time values ---------------------------------------------------------------------------

TDateTime QDateTimeToDateTime(const QDateTime &value);
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
// Whole seconds since 1970-01-01 00:00:00 of local wall-clock time, as stored in the database.
std::int64_t DateTimeToUnixSeconds(TDateTime value);
TDateTime UnixSecondsToDateTime(std::int64_t seconds);

QString DateToSQLStr(TDateTime value);
QString TimeToSQLStr(TDateTime value);
QString DateTimeToSqlStr(TDateTime value);
// Raises EVantoroError for an impossible date or time.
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

bool ValidateFileName(const QString &name);
QString MakeValidFileName(const QString &name);

// ---- Colours and clocks -------------------------------------------------------------------------

TColor GenerateRandomColour(const std::vector<TColor> &existing);
// Microseconds on a monotonic clock, offset so that the value reads as a wall-clock count.
std::int64_t MicroTime();
QString GetTemporaryFilename();
QString GetMyPicturesFolder();
