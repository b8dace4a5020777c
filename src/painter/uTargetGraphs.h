#pragma once

// The arithmetic of the elevation and wind graphs beside a record's target: which angles the value
// axes span (the same as the target at the current zoom), the points of the fall-of-shot and
// sight-corrected series, and the axis label texts. The record window only hands the result to its
// charts.

#include <QPointF>
#include <QString>

#include <vector>

class TShootRecord;

struct TTargetGraphData {
  // The value axes in minutes: wind across, elevation up.
  double WindMin = 0.0;
  double WindMax = 0.0;
  double ElevationMin = 0.0;
  double ElevationMax = 0.0;
  // The sequence axes end at the form's number of scored shots.
  int SequenceMax = 0;
  // Elevation series: (sequence, elevation). Wind series: (windage, sequence). Each starts with the
  // point (0, 0) so that the line rises from the centre before the first shot.
  std::vector<QPointF> ElevationFall;
  std::vector<QPointF> ElevationCorrected;
  std::vector<QPointF> WindFall;
  std::vector<QPointF> WindCorrected;
};

// The graphs of `record` with the target at `zoom` (1 without a painter). With `corrected` the value
// axes are shifted by the group mean of the sight-corrected angles, so that the corrected group sits
// where the target shows it.
TTargetGraphData ComputeTargetGraphs(const TShootRecord &record, double zoom, bool corrected);

// A label on a value axis.
struct TAxisLabel {
  double Value = 0.0;
  QString Text;
};

// The wind axis labels the negated value as a wind text: 2 reads "2L", -2 "2R".
QString WindAxisLabel(double value);
// The elevation axis labels the negated value: 3 reads "-3".
QString ElevationAxisLabel(double value);
// A step of 1, 2 or 5 times a power of ten (never below `minimum`) that gives at most `most` labels
// over `span`.
double AxisLabelStep(double span, int most, double minimum = 1.0);
// Labels at every multiple of `step` within [min, max].
std::vector<TAxisLabel> WindAxisLabels(double min, double max, double step);
std::vector<TAxisLabel> ElevationAxisLabels(double min, double max, double step);
