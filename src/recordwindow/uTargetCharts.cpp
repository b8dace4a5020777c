// The record window's elevation and wind graphs: the fall of shot and the sight-corrected fall of
// every scored shot, against axes that span the same angle as the target beside them.

#include "recordwindow/uTarget.h"

#include "model/uDataTypes.h"
#include "shell/uHelpTopics.h"
#include "painter/uTargetPaint.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLineSeries>
#include <QValueAxis>

#include <cmath>

namespace {
// The graphs' designed thickness beside the target.
constexpr int GraphWidth = 110;
constexpr int GraphHeight = 110;
// The least room a value label needs along its axis, pixels.
constexpr int WindLabelRoom = 34;
constexpr int ElevationLabelRoom = 22;
// The least space between two value labels, pixels.
constexpr int LabelGap = 6;
// The same for the shot numbers along the elevation graph and down the wind graph.
constexpr int SequenceLabelRoomAcross = 22;
constexpr int SequenceLabelRoomDown = 24;

QChartView *NewGraph(QWidget *parent, const QString &name, THelpContext helpContext) {
  auto *chart = new QChart();
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  QFont small = chart->font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
  chart->setFont(small);
  auto *view = new QChartView(chart, parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing, false);
  view->setRubberBand(QChartView::NoRubberBand);
  SetHelpContext(view, helpContext);
  return view;
}

QLineSeries *NewSeries(QChart *chart, const QString &name) {
  auto *series = new QLineSeries(chart);
  series->setObjectName(name);
  chart->addSeries(series);
  return series;
}

// Labels the shot-sequence axis every 1, 2 or 5 shots (times a power of ten), the smallest step
// whose labels each get `room` pixels of the axis's `length`, so none is cut to "...".
void SetSequenceTicks(QValueAxis *axis, int shots, int length, int room) {
  shots = std::max(1, shots);
  axis->setRange(0, shots);
  axis->setLabelFormat(QStringLiteral("%d"));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  const auto fits = [&](int step) { return double(std::max(length, 1)) * step / shots >= room; };
  int interval = 0;
  for (int decade = 1; interval == 0 && decade <= 100000; decade *= 10)
    for (int factor : {1, 2, 5})
      if (interval == 0 && fits(factor * decade))
        interval = factor * decade;
  interval = std::max(interval, 1);
  axis->setTickInterval(interval);
  axis->setMinorTickCount(interval == 1 ? 0 : (interval == 2 ? 1 : 4));
}
} // namespace

void TTarget::BuildGraphs(QWidget *panel) {
  auto *layout = static_cast<QGridLayout *>(panel->layout());
  const QFont labels = font();

  FElevationView = NewGraph(panel, QStringLiteral("teeLeft"), hcRecordElevationGraph);
  FElevationView->setFixedWidth(GraphWidth);
  QChart *elevation = FElevationView->chart();
  FElevationFall = NewSeries(elevation, QStringLiteral("teeSeriesLeft"));
  FElevationCorrected = NewSeries(elevation, QStringLiteral("teeSeriesLeftAdjusted"));
  FElevationSequence = new QValueAxis(elevation);
  FElevationValues = new QCategoryAxis(elevation);
  FElevationValues->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  elevation->addAxis(FElevationSequence, Qt::AlignBottom);
  elevation->addAxis(FElevationValues, Qt::AlignLeft);
  for (QLineSeries *series : {FElevationFall, FElevationCorrected}) {
    series->attachAxis(FElevationSequence);
    series->attachAxis(FElevationValues);
  }

  FWindView = NewGraph(panel, QStringLiteral("teeBottom"), hcRecordWindGraph);
  FWindView->setFixedHeight(GraphHeight);
  QChart *wind = FWindView->chart();
  FWindFall = NewSeries(wind, QStringLiteral("teeSeriesBottom"));
  FWindCorrected = NewSeries(wind, QStringLiteral("teeSeriesBottomAdjusted"));
  FWindValues = new QCategoryAxis(wind);
  FWindValues->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  FWindSequence = new QValueAxis(wind);
  // The first shot at the top.
  FWindSequence->setReverse(true);
  wind->addAxis(FWindValues, Qt::AlignBottom);
  wind->addAxis(FWindSequence, Qt::AlignLeft);
  for (QLineSeries *series : {FWindFall, FWindCorrected}) {
    series->attachAxis(FWindValues);
    series->attachAxis(FWindSequence);
  }
  for (QAbstractAxis *axis :
       std::initializer_list<QAbstractAxis *>{FElevationSequence, FElevationValues, FWindSequence, FWindValues})
    axis->setLabelsFont(labels);
  SetSequenceTicks(FElevationSequence, 10, GraphWidth, SequenceLabelRoomAcross);
  SetSequenceTicks(FWindSequence, 10, GraphHeight, SequenceLabelRoomDown);

  FGraphCorner = new QWidget(panel);
  FGraphCorner->setObjectName(QStringLiteral("pnlGraphCorner"));
  FGraphCorner->setFixedSize(GraphWidth, GraphHeight);
  layout->addWidget(FElevationView, 0, 0);
  layout->addWidget(FWindView, 1, 1);
  layout->addWidget(FGraphCorner, 1, 0);
  // A new size gives the value axes room for more or fewer labels.
  FElevationView->installEventFilter(this);
  FWindView->installEventFilter(this);
}

void TTarget::ApplyGraphVisibility() {
  FElevationView->setVisible(FShowElevation->isChecked());
  FWindView->setVisible(FShowWind->isChecked());
  FGraphCorner->setVisible(FShowElevation->isChecked() && FShowWind->isChecked());
}

void TTarget::ApplySeriesStyle() {
  const int width = FState.LeftGraphWidth;
  for (QLineSeries *series : {FElevationFall, FWindFall}) {
    series->setPen(QPen(ColorToQColor(FState.LeftGraphColour), width));
    series->setVisible(FPlotFallOfShot->isChecked());
  }
  for (QLineSeries *series : {FElevationCorrected, FWindCorrected}) {
    series->setPen(QPen(ColorToQColor(FState.AdjustedGraphColour), width));
    series->setVisible(FPlotCorrected->isChecked());
  }
}

void TTarget::UpdateValueAxis(QCategoryAxis *axis, double min, double max, bool wind) {
  const QChartView *view = wind ? FWindView : FElevationView;
  const int length = wind ? view->width() - 40 : view->height() - 30;
  // Each label needs its text's room along the axis (its height down the elevation graph, its width
  // across the wind graph) and a gap, in the font the labels are drawn in: with less the chart cuts
  // every label to "...". The labels have no trailing zeros; while they do not fit, fewer are drawn.
  const QFontMetrics metrics(axis->labelsFont());
  int room = wind ? WindLabelRoom : std::max(ElevationLabelRoom, metrics.height() + LabelGap);
  double step = 1.0;
  std::vector<TAxisLabel> labels;
  for (int attempt = 0; attempt < 4; ++attempt) {
    step = AxisLabelStep(max - min, std::max(2, length / room));
    labels = wind ? WindAxisLabels(min, max, step) : ElevationAxisLabels(min, max, step);
    if (!wind)
      break;
    int widest = 0;
    for (const TAxisLabel &label : labels)
      widest = std::max(widest, metrics.horizontalAdvance(label.Text));
    if (widest + LabelGap <= room)
      break;
    room = widest + LabelGap;
  }
  // Relabelling is the costly part of a replot: skip it when nothing moved.
  QStringList texts;
  for (const TAxisLabel &label : labels)
    texts.append(label.Text);
  if (texts != axis->categoriesLabels() || axis->min() != min || axis->max() != max) {
    for (const QString &text : axis->categoriesLabels())
      axis->remove(text);
    axis->setStartValue(min);
    for (const TAxisLabel &label : labels)
      axis->append(label.Text, label.Value);
  }
  axis->setRange(min, max);
}

void TTarget::ReplotGraphs() {
  const TShootRecord *record = GetRecord();
  if (!record || !FElevationView)
    return;
  const double zoom = FPainter ? FPainter->Zoom() : 1.0;
  FGraphData = ComputeTargetGraphs(*record, zoom, FPlotCorrected->isChecked());
  auto fill = [](QLineSeries *series, const std::vector<QPointF> &points) {
    series->replace(QList<QPointF>(points.begin(), points.end()));
  };
  fill(FElevationFall, FGraphData.ElevationFall);
  fill(FElevationCorrected, FGraphData.ElevationCorrected);
  fill(FWindFall, FGraphData.WindFall);
  fill(FWindCorrected, FGraphData.WindCorrected);
  SetSequenceTicks(FElevationSequence, FGraphData.SequenceMax, FElevationView->width() - 40, SequenceLabelRoomAcross);
  SetSequenceTicks(FWindSequence, FGraphData.SequenceMax, FWindView->height() - 30, SequenceLabelRoomDown);
  UpdateValueAxis(FElevationValues, FGraphData.ElevationMin, FGraphData.ElevationMax, false);
  UpdateValueAxis(FWindValues, FGraphData.WindMin, FGraphData.WindMax, true);
}
