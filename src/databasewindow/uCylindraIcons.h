#pragma once

// The pictures of the database window's " Form ", " Range " and " Record " buttons, drawn rather
// than shipped: a course of fire (a list of shots), a target face and a scored card.

#include <QIcon>

enum TToolPicture : int { tpForm, tpRange, tpRecord };

QIcon PaintedIcon(TToolPicture picture);
