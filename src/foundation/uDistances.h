#pragma once

// Distances in yards and metres, and the minutes of angle an offset spans at a distance.

#include "foundation/uValueTypes.h"

#include <QString>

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
