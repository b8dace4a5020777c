// The record window's report: what the save and print wizards write or print, taken from what the
// window shows (its details grid, its shot list, its painter and its graphs). The wizards see only
// this description, never the window.

#include "recordwindow/uTarget.h"

#include "reports/uRecordReport.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetShotList.h"

#include <QChartView>
#include <QLineSeries>

namespace {

TColor PenColour(const QLineSeries &line) {
  const QColor colour = line.pen().color();
  return RGBToColor(colour.red(), colour.green(), colour.blue());
}

} // namespace

TRecordReport TTarget::Report() const {
  TRecordReport report;
  report.Record = GetRecord();
  report.ApplicationName = ReportApplicationName();
  for (int row = 0; row < FDetailsModel->rowCount(); ++row)
    report.Details.emplace_back(FDetailsModel->Caption(row), FDetailsModel->Value(row));
  for (int row = 0; row < FShotModel->rowCount(); ++row) {
    TReportShotRow line;
    const TShotListRow &shown = FShotModel->Row(row);
    for (std::size_t column = 0; column < line.Cells.size() && column < shown.Cells.size(); ++column)
      line.Cells[column] = shown.Cells[column];
    line.Colour = shown.Colour;
    line.Miss = shown.Miss;
    report.Shots.push_back(line);
  }
  if (FPainter) {
    TReportTargetView &target = report.Target;
    target.Size = FPainter->Dimensions().expandedTo(QSize(1, 1));
    target.Options = FPainter->PaintOptions();
    target.Grid = FPainter->GridSetting();
    target.Convention = FPainter->MoAConvention();
    target.Zoom = FPainter->Zoom();
    target.Background = FPainter->BackgroundColour();
  }
  TReportGraphView &graphs = report.Graphs;
  const QSize target = report.Target.Size;
  graphs.ElevationSize =
      FElevationView && FElevationView->isVisible() ? FElevationView->size() : QSize(110, target.height());
  graphs.WindSize = FWindView && FWindView->isVisible() ? FWindView->size() : QSize(target.width(), 110);
  // The elevation graph's two lines: the fall of shot and the sight-corrected one.
  if (FElevationFall) {
    graphs.FallColour = PenColour(*FElevationFall);
    graphs.FallOfShot = FElevationFall->isVisible();
    graphs.LineWidth = std::max(1, FElevationFall->pen().width());
  }
  if (FElevationCorrected) {
    graphs.CorrectedColour = PenColour(*FElevationCorrected);
    graphs.Corrected = FElevationCorrected->isVisible();
    graphs.LineWidth = std::max(1, FElevationCorrected->pen().width());
  }
  return report;
}
