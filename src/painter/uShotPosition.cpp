/*
 * Turns a typed shot position into a TTypedPosition and then into card millimetres.
 * ParseShotPosition joins a unit written apart from its number, splits the text on blanks, commas
 * and semicolons, and hands each of the two tokens to ParseAxis with that axis's direction
 * letters. It then checks that the units agree and that neither value is too far out.
 * TypedPositionToMillimetres is the second step and scales minutes by the range's minute grid
 * width. Every refusal goes through one lambda, so the syntax sentence always follows the reason.
 */
#include "painter/uShotPosition.h"

#include "model/uDataTypes.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// Larger values are typing slips, not shots on any card.
constexpr double MostMillimetres = 100000;
// Both limits are exclusive: a value whose size equals the limit is refused.
constexpr double MostMinutes = 1000;

enum TAxisUnit { auPlain, auMillimetres, auMinutes };

struct TAxisValue {
  TAxisUnit Unit = auPlain;
  double Value = 0;
};

// One value: a number, then "mm", or a direction letter of the axis (`positive` and `negative`).
std::optional<TAxisValue> ParseAxis(const QString &token, QChar positive, QChar negative) {
  // Takes "12", "-3.", ".5", "0.5R" or "12mm"; the last group is any single letter, so whether
  // that letter fits the axis is checked below, not here.
  static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d+(?:\\.\\d*)?|\\.\\d+)(mm|[a-z])?$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(token);
  if (!match.hasMatch())
    return std::nullopt;
  bool ok = false;
  double value = match.captured(2).toDouble(&ok);
  if (!ok)
    return std::nullopt;
  // A "+" counts as a sign too, so "+0.5R" is refused below just as "-0.5R" is.
  const bool signedValue = !match.captured(1).isEmpty();
  if (match.captured(1) == QLatin1String("-"))
    value = -value;
  const QString unit = match.captured(3).toUpper();
  TAxisValue result;
  result.Value = value;
  if (unit.isEmpty())
    return result;
  if (unit == QLatin1String("MM")) {
    result.Unit = auMillimetres;
    return result;
  }
  // A direction letter says the sign; a sign as well would be one too many.
  if (signedValue || (unit[0] != positive && unit[0] != negative))
    return std::nullopt;
  result.Unit = auMinutes;
  // L is the negative letter on both axes: "0.5L" across and "1.25L" up both become negative
  // minutes.
  if (unit[0] == negative)
    result.Value = -result.Value;
  return result;
}
} // namespace

QString ShotPositionSyntax() {
  return QStringLiteral("Type two values, across then up: millimetres from the centre, as 12 -30, or minutes "
                        "with R or L and H (high) or L (low), as 0.5R 1.25H.");
}

std::optional<TTypedPosition> ParseShotPosition(const QString &text, QString *error) {
  const auto refuse = [error](const QString &why) -> std::optional<TTypedPosition> {
    if (error)
      *error = why.isEmpty() ? ShotPositionSyntax() : why + u' ' + ShotPositionSyntax();
    return std::nullopt;
  };
  // "0.5 R" is "0.5R".
  static const QRegularExpression joinUnit(QStringLiteral("(\\d|\\.)\\s+(mm|[a-z])(?![a-z0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString joined = text.trimmed();
  // "0.5 R 1.25 H" becomes "0.5R 1.25H"; the lookahead leaves a word such as "12 abc" apart, so
  // "abc" stays its own token and fails as a value.
  joined.replace(joinUnit, QStringLiteral("\\1\\2"));
  static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
  const QStringList tokens = joined.split(separators, Qt::SkipEmptyParts);
  // Empty or blank text gets no reason, only the syntax sentence.
  if (tokens.isEmpty())
    return refuse(QString());
  if (tokens.size() != 2)
    return refuse(QStringLiteral("\"%1\" is not two values.").arg(text.trimmed()));
  const std::optional<TAxisValue> across = ParseAxis(tokens[0], u'R', u'L');
  if (!across)
    return refuse(QStringLiteral("\"%1\" is not a value across (a number, with R or L for minutes).").arg(tokens[0]));
  const std::optional<TAxisValue> up = ParseAxis(tokens[1], u'H', u'L');
  if (!up)
    return refuse(
        QStringLiteral("\"%1\" is not a value up or down (a number, with H or L for minutes).").arg(tokens[1]));
  // A plain 0 takes the other value's unit; otherwise both must be minutes or both millimetres.
  const auto minutes = [](const TAxisValue &value) { return value.Unit == auMinutes; };
  const auto zero = [](const TAxisValue &value) { return value.Unit == auPlain && value.Value == 0; };
  TTypedPosition position;
  // "0.5R 0" is taken as minutes and "12 -30" as millimetres, but "0.5R 12" and "0.5R 12mm" are
  // refused; "0mm" is not a plain 0, so "0mm 1H" is refused as well.
  position.Minutes = minutes(*across) || minutes(*up);
  if (position.Minutes && !((minutes(*across) || zero(*across)) && (minutes(*up) || zero(*up))))
    return refuse(QStringLiteral("Give both values in minutes or both in millimetres."));
  position.X = across->Value;
  position.Y = up->Value;
  // Plain numbers without a unit count as millimetres here.
  const double most = position.Minutes ? MostMinutes : MostMillimetres;
  if (std::abs(position.X) >= most || std::abs(position.Y) >= most)
    return refuse(QStringLiteral("\"%1\" is too far from the centre.").arg(text.trimmed()));
  return position;
}

TPoint TypedPositionToMillimetres(const TTypedPosition &position, const TRange &range, TMoAMode convention) {
  // For example, 0.5R with a grid width of 29 gives 14.5, which lround makes 15 (halves go away
  // from zero).
  const double scale = position.Minutes ? double(GetMinuteGridWidth(range, convention)) : 1.0;
  return TPoint{int(std::lround(position.X * scale)), int(std::lround(position.Y * scale))};
}
