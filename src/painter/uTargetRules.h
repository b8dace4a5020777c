#pragma once

// The rules of the record window that need no window: the call for a point on the target, the
// choices of the sighter dialog, the texts of the shot list and the details grid and how they read
// back, carrying a sight change on to the following shots, marking misses and cross-shots, the zoom
// steps, the shot hint and the captions. The window applies them; tests check them without a
// display.

#include "foundation/uGlobal.h"
#include "model/uDataTypesAngles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class TRawShot;
class TProcessedShot;
class TShootRecord;

// ---- Calls -------------------------------------------------------------------------------------

// The calls a shooter can give, in the order of the shot list's drop-down.
const QStringList &CallStrings();

// The call for a point (millimetres from the centre) on a range `rangeHeight` millimetres high:
// "OK" inside a quarter of the height, "Not Sighted" at half the height or beyond, otherwise the
// direction in eighths of the circle. Empty when no point has been stored.
QString GetCallStr(const std::optional<TPoint> &point, int rangeHeight);

// ---- Sighters ----------------------------------------------------------------------------------

// The items of the sighter dialog for a form with `sighters` sighters. Item k (from 0) scores the
// sighters from the (k + 1)th letter to the last; the last item scores none. The index of the
// chosen item is what CutSighters takes.
QStringList SighterOptions(int sighters);

// ---- Shot list texts ---------------------------------------------------------------------------

// The windage sight of a shot: the absolute value with `precision` decimals (the shortest general
// form for 0), then "R" for right, "L" for left and nothing for 0.
QString ShotListWindageText(double value, int precision = 2);
// Reads it back: a last "L" negates the number, "R" keeps it; text that is no number reads as 0.
double ShotListWindageValue(const QString &text);
// The elevation sight with two decimals, and back (0 for text that is no number).
QString ShotListElevationText(double value);
double ShotListElevationValue(const QString &text);

// Carries a changed sight on through the following rows of one column: from `row` + 1 on, every
// cell that is empty or still holds `previous` takes `value`; the walk stops before the first cell
// that holds anything else. Returns the rows changed.
std::vector<int> CarryForward(QStringList &cells, int row, const QString &value, const QString &previous);

// The minimum elevation sight (minutes) from which the elevation columns are widened.
constexpr double LargeElevationLimit = -100.0;
// Any shot's elevation sight at or below the limit.
bool HasLargeElevation(const std::vector<double> &elevations);

// ---- Misses and cross-shots --------------------------------------------------------------------

// A shot's miss flag is shown as one of two ticks: a miss lies at the centre, a cross-shot (a shot
// on the wrong target) anywhere else.
enum TShotMark : int { smNone, smMiss, smCrossShot };
TShotMark ShotMarkOf(const TRawShot &shot);
// Toggles the tick of `mark` (smMiss or smCrossShot) on the shot: ticking a miss moves the shot to
// the centre, ticking a cross-shot moves a shot at the centre to (1, 1) so that it stays apart from
// a miss; clearing a tick leaves the position alone.
void ToggleShotMark(TRawShot &shot, TShotMark mark);

// ---- Zoom --------------------------------------------------------------------------------------

// The 24 zoom steps from 0.25 to 16.
const std::vector<double> &ZoomSteps();
// The first step above the zoom, or the zoom itself at the top.
double ZoomInStep(double zoom);
// The greatest step below the zoom, or the zoom itself at the bottom.
double ZoomOutStep(double zoom);
// The zoom as the status bar shows it: "%d%%", or "unset" without a painter.
QString ZoomText(std::optional<double> zoom);

// ---- Details grid texts ------------------------------------------------------------------------

// Sights rounded to quarter minutes with two decimals and the minute mark; the windage as a
// left/right wind text ("2.50L'").
QString DetailsElevationText(double value);
QString DetailsWindageText(double value);
// The foresight in the shortest general form with "mm".
QString DetailsForesightText(double value);
// The validation of a typed value: the value, or none when the edit is rejected. A trailing minute
// mark is ignored; the windage reads "L" and "R".
std::optional<double> ParseDetailsElevation(const QString &text);
std::optional<double> ParseDetailsWindage(const QString &text);
// The foresight: "mm" is appended when missing (`shown` receives the text the cell keeps).
std::optional<double> ParseDetailsForesight(const QString &text, QString *shown = nullptr);

// ---- Hint --------------------------------------------------------------------------------------

// The two minute-of-angle texts of a shot (horizontal as a left/right wind text, vertical signed).
enum TMoADisplayMode : int { mdmRawFall, mdmCorrectedFall, mdmSightCorrection };
TSubtendedAngleString ShotMoADisplay(const TProcessedShot &shot, TMoADisplayMode mode);

// The nine texts of a shot's row in the shot list (shot, "X, Y", score, windage and its minutes,
// elevation and its minutes, call, index), as the window and the reports show them; `moa` is the
// shot's minute texts in the window's display mode.
std::array<QString, 9> ShotListCells(const TProcessedShot &shot, int index, const TSubtendedAngleString &moa);

// The label colour of a hint: the shot's colour, or `textColour` when the shot's colour is too
// light to read on a tooltip (luminance above 200 of 240, or a yellow hue with luminance above 100).
TColor HintLabelColour(TColor shotColour, TColor textColour);

// The hint of a shot: seven lines with bold captions and the label in its colour (<#RRGGBB> tags),
// tab-separated, the short hint ending at "|". Texts taken from the shot are escaped for rich text.
QString ShotHintText(const TProcessedShot &shot, TColor labelColour, const TSubtendedAngleString &moa);
// The hint as rich text for a tooltip: the captions and values aligned as a two-column table.
QString ShotHintHtml(const QString &hint);

// ---- Captions ----------------------------------------------------------------------------------

// "Vantoro - shooter, distance measurement (date)".
QString TargetCaption(const TShootRecord &record);
// "n. shooter - distance measurement (date)" for the tab of window `position` (from 0).
QString TargetTabText(int position, const TShootRecord &record);
