#pragma once

// Shot positions typed on the keyboard, as a shooter copies them from a plotting sheet or an
// e-target screen: two values, across then up, separated by a space or a comma.
//   - millimetres from the centre: "12 -30" or "12mm -30mm" (right and up are positive);
//   - minutes at the range's distance, each with its direction: "0.5R 1.25H", "0.5L 1.25L"
//     (R or L across, H for high or L for low up and down); a plain 0 may stand for either.
// Letters and numbers may be written in any case and with a space between them ("0.5 R").

#include "model/uDataTypesAngles.h"

#include <QString>

#include <optional>

class TRange;

struct TTypedPosition {
  // Minutes when true, else millimetres.
  bool Minutes = false;
  // Right and up positive.
  double X = 0;
  double Y = 0;
};

// The position in the text, or nothing with `error` (when given) saying what is allowed.
std::optional<TTypedPosition> ParseShotPosition(const QString &text, QString *error = nullptr);

// The position on the range's card in whole millimetres, minutes converted with the range's
// distance and the convention.
TPoint TypedPositionToMillimetres(const TTypedPosition &position, const TRange &range, TMoAMode convention);

// What the position fields take, for their tooltips and refusal messages.
QString ShotPositionSyntax();
