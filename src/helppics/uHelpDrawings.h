#pragma once

// The small drawings of the help page on the group statistics: one group of shots, drawn once for
// each measure with what that measure looks at marked on it.

#include <QImage>
#include <QString>

#include <vector>

struct THelpDrawing {
  QString Name; // file name, "stat_SDR.png" and so on
  QImage Image;
};

std::vector<THelpDrawing> HelpStatisticsDrawings();
