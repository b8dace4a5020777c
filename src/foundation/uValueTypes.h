#pragma once

// The small value types every part of the program shares: date-time values, packed colours, points,
// the minute-of-angle convention, number formats and the angle marks.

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
