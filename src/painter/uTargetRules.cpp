/*
 * Turns shot and record data into the texts, choices and values the record window shows, and reads
 * edited texts back into numbers. The functions keep no state of their own apart from the
 * function-local static tables of calls and zoom steps and the compiled hint patterns. Texts
 * written by one function are read back by its partner: the shot-list windage and elevation texts
 * by their Value functions, the details-grid texts by the Parse functions, and ShotHintText's
 * markup by ShotHintHtml, which depends on its tabs, line breaks, colour tags and closing bar.
 */
#include "painter/uTargetRules.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "model/uDataTypesShots.h"

#include <QColor>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// ---- Calls -------------------------------------------------------------------------------------

const QStringList &CallStrings() {
  // The order is the drop-down's order, so an index into this list picks the same call as that
  // drop-down row; every text GetCallStr returns is one of these.
  static const QStringList calls{QStringLiteral("OK"),        QStringLiteral("Not Sighted"), QStringLiteral("High"),
                                 QStringLiteral("Low"),       QStringLiteral("Left"),        QStringLiteral("Right"),
                                 QStringLiteral("High-Left"), QStringLiteral("High-Right"),  QStringLiteral("Low-Left"),
                                 QStringLiteral("Low-Right")};
  return calls;
}

QString GetCallStr(const std::optional<TPoint> &point, int rangeHeight) {
  if (!point)
    return {};
  // A point on an axis is nudged off it, so that the direction is always defined.
  const qint64 x = point->X == 0 ? 1 : point->X;
  const qint64 y = point->Y == 0 ? 1 : point->Y;
  // Squared distances are compared, so no square root is needed, and qint64 keeps x*x + y*y well
  // inside range. Example: height 400 gives half 200 and quarter 100, so (0, 50) becomes (1, 50),
  // its distance 2501 is at most 10000, and the call is OK.
  const qint64 distance = x * x + y * y;
  const qint64 half = rangeHeight / 2;
  const qint64 quarter = rangeHeight / 4;
  if (distance >= half * half)
    return QStringLiteral("Not Sighted");
  if (distance <= quarter * quarter)
    return QStringLiteral("OK");
  // The angle from the horizontal axis, folded into 0 to 90 degrees, while the signs of x and y
  // pick the side. Example: (150, 60) at height 400 lies between 100 and 200 mm, atan(0.4) is
  // about 21.8 degrees, below 22.5, so the call is Right.
  const double angle = std::abs(std::atan(double(y) / double(x))) * 180.0 / M_PI;
  const QString horizontal = x > 0 ? QStringLiteral("Right") : QStringLiteral("Left");
  const QString vertical = y > 0 ? QStringLiteral("High") : QStringLiteral("Low");
  if (angle < 22.5)
    return horizontal;
  // Between 22.5 and 67.5 degrees the call is diagonal, with the vertical part first, as in
  // High-Left.
  if (angle < 67.5)
    return vertical + u'-' + horizontal;
  return vertical;
}

// ---- Sighters ----------------------------------------------------------------------------------

QStringList SighterOptions(int sighters) {
  QStringList items;
  // Zero or a negative count offers only the no-sighter choice.
  if (sighters < 1)
    return {QStringLiteral("Score no Sighters")};
  const QString last = SighterLetter(sighters);
  if (sighters < 2) {
    items.append(QStringLiteral("Score Sighter %1").arg(last));
  } else {
    // One item per starting sighter, from the first up to the one before the last. With 3 sighters
    // this gives two "through" items, then the "Only" item for the third and the closing "no
    // Sighters" item, four in all.
    for (int i = 1; i < sighters; ++i)
      items.append(QStringLiteral("Score Sighters %1 through %2").arg(SighterLetter(i), last));
    items.append(QStringLiteral("Score Sighter %1 Only").arg(last));
  }
  items.append(QStringLiteral("Score no Sighters"));
  return items;
}

// ---- Shot list texts ---------------------------------------------------------------------------

QString ShotListWindageText(double value, int precision) {
  // The sign is dropped here and carried by the trailing letter instead, so -1.5 and 1.5 differ
  // only in their last character.
  const QString number =
      precision == 0 ? FloatToStr(std::abs(value)) : FloatToStrF(std::abs(value), ffFixed, 15, precision);
  if (value > 0)
    return number + u'R';
  if (value < 0)
    return number + u'L';
  return number;
}

double ShotListWindageValue(const QString &text) {
  const QString trimmed = text.trimmed();
  // The letter test is case-sensitive; the letter is cut off before parsing, and L flips the sign.
  if (trimmed.endsWith(u'L'))
    return -StrToFloatDef(trimmed.chopped(1), 0.0);
  if (trimmed.endsWith(u'R'))
    return StrToFloatDef(trimmed.chopped(1), 0.0);
  return StrToFloatDef(trimmed, 0.0);
}

QString ShotListElevationText(double value) { return FloatToStrF(value, ffFixed, 15, 2); }

double ShotListElevationValue(const QString &text) { return StrToFloatDef(text, 0.0); }

std::vector<int> CarryForward(QStringList &cells, int row, const QString &value, const QString &previous) {
  std::vector<int> changed;
  // cells[row] itself is left alone, because the walk starts below it. Example: cells "2R", "2R",
  // "", "3L" with row 0, value "1L" and previous "2R": row 1 matches previous and row 2 is empty,
  // so both become "1L"; row 3 stops the walk, and the result is {1, 2}.
  for (int next = row + 1; next < cells.size(); ++next) {
    if (!cells[next].isEmpty() && cells[next] != previous)
      break;
    cells[next] = value;
    changed.push_back(next);
  }
  return changed;
}

bool HasLargeElevation(const std::vector<double> &elevations) {
  // True as soon as one value is at or below -100; an empty list gives false.
  return std::any_of(elevations.begin(), elevations.end(), [](double e) { return e <= LargeElevationLimit; });
}

// ---- Misses and cross-shots --------------------------------------------------------------------

TShotMark ShotMarkOf(const TRawShot &shot) {
  if (!shot.IsMiss())
    return smNone;
  // The miss flag alone does not say which tick is set; the position (0, 0) decides.
  return shot.Position() == TPoint{0, 0} ? smMiss : smCrossShot;
}

void ToggleShotMark(TRawShot &shot, TShotMark mark) {
  const TShotMark current = ShotMarkOf(shot);
  // smNone toggles nothing and leaves the shot unchanged.
  if (mark == smNone)
    return;
  if (current == mark) {
    // Clearing the tick: the other one is clear as well, so the shot scores again where it lies.
    shot.SetIsMiss(false);
    return;
  }
  // Switching from one tick to the other also lands here. A cross-shot ticked as a miss moves to
  // the centre. A miss at the centre ticked as a cross-shot moves to (1, 1), because ShotMarkOf
  // would otherwise still read it as a miss.
  if (mark == smMiss)
    shot.SetPosition(TPoint{0, 0});
  else if (shot.Position() == TPoint{0, 0})
    shot.SetPosition(TPoint{1, 1});
  shot.SetIsMiss(true);
}

// ---- Zoom --------------------------------------------------------------------------------------

const std::vector<double> &ZoomSteps() {
  // Sorted ascending; ZoomInStep and ZoomOutStep scan it in order and depend on that.
  static const std::vector<double> steps{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2,  2.5, 3,  3.5, 4,
                                         5,    6,   7,    8, 9,    10,  11,   12, 13,  14, 15,  16};
  return steps;
}

namespace {
// Zooms that differ by less than this are the same step (a fitted zoom is rarely exact).
constexpr double ZoomTolerance = 1e-9;
} // namespace

double ZoomInStep(double zoom) {
  // Example: zoom 1.3 gives 1.5. A fitted zoom of 1.9999999999 counts as 2 and so gives 2.5. A
  // zoom of 16 or more comes back unchanged.
  for (double step : ZoomSteps())
    if (step > zoom + ZoomTolerance)
      return step;
  return zoom;
}

double ZoomOutStep(double zoom) {
  const auto &steps = ZoomSteps();
  // Scans from the largest step down, so the first step found below the zoom is the greatest one;
  // 0.25 or less comes back unchanged.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    if (*it < zoom - ZoomTolerance)
      return *it;
  return zoom;
}

QString ZoomText(std::optional<double> zoom) {
  if (!zoom)
    return QStringLiteral("unset");
  // The factor is shown as a percentage rounded by RoundHalfEven, so 1.5 shows as 150%.
  return QStringLiteral("%1%").arg(RoundHalfEven(*zoom * 100.0));
}

// ---- Details grid texts ------------------------------------------------------------------------

namespace {
QString WithoutMinuteMark(const QString &text) {
  const QString trimmed = text.trimmed();
  // Spaces on both sides of the mark are dropped, so a value typed with a space before the mark
  // reads the same as one without.
  return trimmed.endsWith(FormatChars::Minute) ? trimmed.chopped(1).trimmed() : trimmed;
}
// Sights that do not read as a wind value come back as this, which no sight can be.
constexpr double RejectedWindage = -100.0;
} // namespace

QString DetailsElevationText(double value) {
  return TAngleFormatter::RoundFloat(sarQuarters, value) + FormatChars::Minute;
}

QString DetailsWindageText(double value) {
  return TAngleFormatter::FormatAsWindLR(TAngleFormatter::RoundFloat(sarQuarters, value)) + FormatChars::Minute;
}

QString DetailsForesightText(double value) { return FloatToStr(value) + QStringLiteral("mm"); }

std::optional<double> ParseDetailsElevation(const QString &text) {
  double value = 0.0;
  // Text that is no number rejects the edit instead of reading as 0, unlike the shot-list readers.
  if (!TryStrToFloat(WithoutMinuteMark(text), value))
    return std::nullopt;
  return value;
}

std::optional<double> ParseDetailsWindage(const QString &text) {
  // StrToWindFloatDef hands back RejectedWindage for unreadable text, so that value marks a
  // rejected edit.
  const double value = StrToWindFloatDef(WithoutMinuteMark(text), RejectedWindage);
  if (value == RejectedWindage)
    return std::nullopt;
  return value;
}

std::optional<double> ParseDetailsForesight(const QString &text, QString *shown) {
  QString typed = text.trimmed();
  // Example: "12" becomes "12mm" and reads 12, while "12mm" is kept as typed; the two characters
  // cut before parsing are always the unit.
  if (!typed.endsWith(QStringLiteral("mm")))
    typed += QStringLiteral("mm");
  double value = 0.0;
  if (!TryStrToFloat(typed.chopped(2), value))
    return std::nullopt;
  // shown is written only when the value parses, so a rejected edit leaves the caller's text
  // untouched.
  if (shown)
    *shown = typed;
  return value;
}

// ---- Hint --------------------------------------------------------------------------------------

std::array<QString, 9> ShotListCells(const TProcessedShot &shot, int index, const TSubtendedAngleString &moa) {
  // An empty score shows as 0, and a sighter's score is wrapped in brackets, so a sighter scoring
  // 5 shows [5].
  const QString score = shot.Score().Display().isEmpty() ? QStringLiteral("0") : shot.Score().Display();
  return {shot.ShotNumber().Display(),
          PointToStr(shot.Position()),
          shot.ShotNumber().IsSighter() ? QStringLiteral("[%1]").arg(score) : score,
          ShotListWindageText(shot.Sights().X),
          moa.X,
          ShotListElevationText(shot.Sights().Y),
          moa.Y,
          shot.CallString(),
          QString::number(index)};
}

TSubtendedAngleString ShotMoADisplay(const TProcessedShot &shot, TMoADisplayMode mode) {
  // Both fall modes give displacement units, from the raw or the sight-adjusted angle. The
  // sight-correction mode, and any value outside the enum, reach the final return, which uses the
  // adjusted angle in sight units.
  switch (mode) {
  case mdmRawFall:
    return shot.Angle().ToSAString(samMinutes, sapWindCartesian, sarQuarters, sauDisplacement);
  case mdmCorrectedFall:
    return shot.AdjustedAngle().ToSAString(samMinutes, sapWindCartesian, sarQuarters, sauDisplacement);
  case mdmSightCorrection:
    break;
  }
  return shot.AdjustedAngle().ToSAString(samMinutes, sapWindCartesian, sarQuarters, sauSights);
}

TColor HintLabelColour(TColor shotColour, TColor textColour) {
  const QColor colour(ColorRed(shotColour), ColorGreen(shotColour), ColorBlue(shotColour));
  // Hue and luminance on the 0 to 240 scale that the colour rule was written for.
  const int hue = colour.hslHue() < 0 ? 0 : colour.hslHue() * 240 / 360;
  const int luminance = colour.lightness() * 240 / 255;
  if (luminance > 200 || (hue > 31 && hue < 59 && luminance > 100))
    return textColour;
  return shotColour;
}

namespace {
QString HexColour(TColor colour) {
  // Two uppercase hex digits per channel, in red, green, blue order: the six-digit form that the
  // colour tags and ShotHintHtml's patterns expect.
  return QStringLiteral("%1%2%3")
      .arg(ColorRed(colour), 2, 16, QLatin1Char('0'))
      .arg(ColorGreen(colour), 2, 16, QLatin1Char('0'))
      .arg(ColorBlue(colour), 2, 16, QLatin1Char('0'))
      .toUpper();
}
} // namespace

QString ShotHintText(const TProcessedShot &shot, TColor labelColour, const TSubtendedAngleString &moa) {
  const QString colour = HexColour(labelColour);
  // An empty score shows as 0, and a shot whose miss flag is set is labelled as a cross-shot.
  QString score = shot.Score().Display().isEmpty() ? QStringLiteral("0") : shot.Score().Display();
  if (shot.IsMiss())
    score += QStringLiteral(" (Cross-shot)");
  const TRealPoint sights = shot.AdjustedAngle().AdjustmentMinutes();
  const QString windage = TAngleFormatter::FormatAsWindLR(TAngleFormatter::RoundFloat(sarHundredths, sights.X));
  const QString elevation = TAngleFormatter::RoundFloat(sarHundredths, sights.Y);
  const TPoint position = shot.Position();
  // Straight-line distance from the centre in whole millimetres, so a shot at (3, 4) shows 5.
  const auto radial = RoundHalfEven(std::hypot(double(position.X), double(position.Y)));
  // The first arg call fills %1 to %9. %10 and %11 are then the lowest markers left, so the next
  // two calls fill them in turn. The bar after the call ends the short hint that ShotHintHtml
  // keeps.
  return QStringLiteral("<b>Shot Number:  \t\t<#%1>%2</#%3></b>\r\n"
                        "<b>Score:</b> \t\t\t\t\t\t%4\r\n"
                        "<b>Sights:</b>\t\t\t\t\t\t%5', %6'\r\n"
                        "<b>Minute of Angle:</b> \t%7', %8'      \r\n"
                        "<b>Position:</b>\t\t\t\t\t%9mm\r\n"
                        "<b>Subtended:</b>  \t\t\t%10mm\r\n"
                        "<b>Call:</b> \t\t\t\t\t\t\t%11|")
      .arg(colour, shot.ShotNumber().Display().toHtmlEscaped(), colour, score.toHtmlEscaped(), windage, elevation,
           moa.X, moa.Y, PointToStr(position))
      .arg(radial)
      .arg(shot.CallString().toHtmlEscaped());
}

QString ShotHintHtml(const QString &hint) {
  // Everything from the first bar on is dropped.
  QString shortHint = hint.section(u'|', 0, 0);
  static const QRegularExpression openColour(QStringLiteral("<#([0-9A-Fa-f]{6})>"));
  static const QRegularExpression closeColour(QStringLiteral("</#[0-9A-Fa-f]{6}>"));
  // Colour tags become font tags; a tag that is not six hex digits is left as it is.
  shortHint.replace(openColour, QStringLiteral("<font color=\"#\\1\">"));
  shortHint.replace(closeColour, QStringLiteral("</font>"));
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
  // Each line becomes one table row. The caption is the text before the first tab and the value is
  // the rest, trimmed so that runs of tabs and spaces vanish.
  for (const QString &line : shortHint.split(QStringLiteral("\r\n"))) {
    const qsizetype tab = line.indexOf(u'\t');
    QString caption = (tab < 0 ? line : line.left(tab)).trimmed();
    QString value = tab < 0 ? QString() : line.mid(tab).trimmed();
    // A bold run that spans the tab is closed in the caption cell and opened again in the value.
    if (caption.count(QStringLiteral("<b>")) > caption.count(QStringLiteral("</b>"))) {
      // Example: the shot-number line splits into "<b>Shot Number:" and the coloured number
      // followed by "</b>". The caption gets a closing tag and the value an opening one, so each
      // cell's markup balances.
      caption += QStringLiteral("</b>");
      value.prepend(QStringLiteral("<b>"));
    }
    html += QStringLiteral("<tr><td style=\"padding-right:12px\">%1</td><td>%2</td></tr>").arg(caption, value);
  }
  return html + QStringLiteral("</table>");
}

// ---- Captions ----------------------------------------------------------------------------------

namespace {
QString ShortDate(const TShootRecord &record) {
  if (!record.Details())
    return {};
  // Without details the date is empty; otherwise it is the record's date in the default locale's
  // short format.
  return QLocale().toString(DateTimeToQDateTime(record.Details()->Date()).date(), QLocale::ShortFormat);
}

QString DistanceText(const TShootRecord &record) {
  if (!record.Range())
    return {};
  // Without a range the text is empty; otherwise the measurement follows the number after a space.
  return FloatToDistance(record.Range()->Measurement(), record.Range()->Distance()) + u' ' +
         record.Range()->Measurement();
}

QString ShooterName(const TShootRecord &record) { return record.Shooter() ? record.Shooter()->Name() : QString(); }
} // namespace

QString TargetCaption(const TShootRecord &record) {
  // A missing shooter, range or details record leaves its slot empty, while the separators stay.
  return QStringLiteral("Vantoro - %1, %2 (%3)").arg(ShooterName(record), DistanceText(record), ShortDate(record));
}

QString TargetTabText(int position, const TShootRecord &record) {
  // position counts from 0 and is shown from 1. The int arg fills %1, then the three strings fill
  // %2 to %4.
  return QStringLiteral("%1. %2 - %3 (%4)")
      .arg(position + 1)
      .arg(ShooterName(record), DistanceText(record), ShortDate(record));
}
