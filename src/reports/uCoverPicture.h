#pragma once

// The picture of a group inside its smallest covering circle, in the space of the statistics
// (millimetres, raw minutes or sight-corrected minutes): the record statistics dialog shows it
// beside the measures when widened.

#include <QRectF>

class QPainter;
class TRifleStatistics;

// Draws the group's shots, their covering circle and its centre into `area`, scaled so the circle
// fills most of it, with the aiming mark's axes where they fall inside, and the circle's diameter
// as a caption. A group without shots draws "No scored shots".
void DrawCoverCirclePicture(QPainter &painter, const QRectF &area, const TRifleStatistics &statistics);
