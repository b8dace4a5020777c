/*
 * Builds the graph data from a shot record and formats the value axes. ComputeTargetGraphs takes
 * the axis extent from the range's aperture, divides it by the zoom and centres it on zero or on
 * the adjusted group mean. It then walks the shots once, skipping sighters, to fill four series
 * keyed by sequence. AxisLabelStep picks a step, and the shared AxisLabels places labels at its
 * multiples using the wind or elevation text.
 */
#include "painter/uTargetGraphs.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"

#include <cmath>

TTargetGraphData ComputeTargetGraphs(const TShootRecord &record, double zoom, bool corrected) {
  TTargetGraphData data;
  // A zero or negative zoom would divide by zero or flip the axes, so it falls back to 1.
  if (zoom <= 0.0)
    zoom = 1.0;
  const TShotProcessor &shots = record.Shots();
  if (const TShootForm *form = record.Form())
    data.SequenceMax = std::max(0, int(form->Shots()));

  // The card's angular size: the range's aperture read in minutes.
  double width = 0.0;
  double height = 0.0;
  if (const TRange *range = record.Range()) {
    const TRealPoint card = range->Aperature().InCartesianForm();
    width = std::abs(card.X);
    height = std::abs(card.Y);
  }
  // With the corrected series shown, the axes centre on the group mean of the sight-adjusted
  // angles, where those points lie; centring on the negated mean would put every corrected point off
  // the graph once the sights carry a few minutes.
  const TRealPoint mean = corrected ? shots.AdjustedGroupMean().Adjustment() : TRealPoint{};
  // With a 40 minute wide aperture at zoom 2 and no correction, wind runs from -10 to 10.
  data.WindMin = mean.X - width / 2 / zoom;
  data.WindMax = mean.X + width / 2 / zoom;
  data.ElevationMin = mean.Y - height / 2 / zoom;
  data.ElevationMax = mean.Y + height / 2 / zoom;

  // One slot per shot plus the leading (0, 0); because sighters are skipped, this is only an upper
  // bound.
  const std::size_t count = std::size_t(shots.Count()) + 1;
  for (auto *series : {&data.ElevationFall, &data.ElevationCorrected, &data.WindFall, &data.WindCorrected}) {
    series->reserve(count);
    series->push_back(QPointF(0, 0));
  }
  int sequence = 0;
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    if (shot.ShotNumber().IsSighter())
      continue;
    // Counted after the sighter check, so scored shots are numbered 1, 2, 3 with no gaps.
    ++sequence;
    const TRealPoint fall = shot.Angle().InCartesianForm();
    const TRealPoint adjusted = shot.AdjustedAngle().InCartesianForm();
    data.ElevationFall.push_back(QPointF(sequence, fall.Y));
    // Wind series put windage on x and sequence on y, so the wind chart's sequence axis is
    // vertical.
    data.WindFall.push_back(QPointF(fall.X, sequence));
    data.ElevationCorrected.push_back(QPointF(sequence, adjusted.Y));
    data.WindCorrected.push_back(QPointF(adjusted.X, sequence));
  }
  return data;
}

QString WindAxisLabel(double value) {
  // Whole minutes; a label of -0 reads 0.
  const double rounded = std::round(-value);
  return WindFloatToStr(rounded == 0.0 ? 0.0 : rounded, ffFixed, 15, 0);
}

QString ElevationAxisLabel(double value) {
  const double negated = -value;
  return FloatToStr(negated == 0.0 ? 0.0 : negated);
}

double AxisLabelStep(double span, int most, double minimum) {
  // A zero, negative or NaN span, or a limit below 1, gets the minimum step.
  if (!(span > 0.0) || most < 1)
    return minimum;
  double step = minimum;
  static constexpr double Factors[] = {1.0, 2.0, 5.0};
  // Span 37, most 10, minimum 1: steps 1, 2 and 5 give 37, 18.5 and 7.4 labels, so 5 is returned.
  // If nothing fits below 1e9, the last step tried is returned.
  for (double power = minimum; power < 1e9; power *= 10.0)
    for (double factor : Factors) {
      step = power * factor;
      if (span / step <= most)
        return step;
    }
  return step;
}

namespace {
std::vector<TAxisLabel> AxisLabels(double min, double max, double step, QString (*text)(double)) {
  std::vector<TAxisLabel> labels;
  if (!(step > 0.0) || !(max >= min))
    return labels;
  // The offset stops a min just above a multiple from skipping it: 2.0000000001 with step 1 gives
  // ceil 2, not 3.
  const double first = std::ceil(min / step - 1e-9) * step;
  // The same tolerance keeps the top value; the 1000 cap bounds the list when the step is tiny.
  for (double value = first; value <= max + 1e-9 && labels.size() < 1000; value += step) {
    // Adding steps can leave a value such as 1e-17 where 0 was meant; it is snapped to 0 so the
    // label reads 0.
    const double clean = std::abs(value) < step * 1e-6 ? 0.0 : value;
    labels.push_back({clean, text(clean)});
  }
  return labels;
}
} // namespace

std::vector<TAxisLabel> WindAxisLabels(double min, double max, double step) {
  return AxisLabels(min, max, step, &WindAxisLabel);
}

std::vector<TAxisLabel> ElevationAxisLabels(double min, double max, double step) {
  return AxisLabels(min, max, step, &ElevationAxisLabel);
}
