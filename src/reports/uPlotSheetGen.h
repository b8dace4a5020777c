#pragma once

// Plot sheets: blank cards a shooter takes to the range and fills in by hand. A sheet holds the
// target face of a range with its half-minute grid, two empty strip charts for the vertical and
// horizontal fall of each shot, a details box and a numbered shot list sized for a form. It is
// drawn as vectors (text and lines) into any paint device, so that it prints sharp on a printer
// or in a PDF file; only the target face is the target painter's picture, made at the device's
// resolution. QtGui only.

#include "foundation/uGlobal.h"

#include <QMarginsF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TRange;
class TShootForm;

// Black rings would print as solid ink: they are shown and printed light grey unless the user
// chooses another colour.
constexpr TColor PlotSheetBlackReplacement = RGBToColor(192, 192, 192);
TColor PlotSheetRingColour(TColor colour);

class TPlotSheet {
public:
  // The sheet's own units: its layout is 868 x 624 of them.
  static constexpr QSize ClientSize{868, 624};
  static constexpr QRect ImageRect{123, 0, 500, 500};
  static constexpr QRect LeftChartRect{0, 0, 123, 500};
  static constexpr QRect BottomChartRect{123, 500, 500, 123};
  static constexpr QRect DetailsRect{623, 1, 242, 177};
  static constexpr QRect ShotListRect{624, 184, 244, 440};

  // Copies the range as it is (its ring colours are printed as they stand) and takes the form's
  // name and counts.
  TPlotSheet(const TRange &range, const TShootForm &form, TMoAMode convention);
  ~TPlotSheet();
  TPlotSheet(const TPlotSheet &) = delete;
  TPlotSheet &operator=(const TPlotSheet &) = delete;

  const TRange &Range() const { return *FRange; }
  int Shots() const { return FShots; }
  // The labels of the details box's first column, and the text beside each.
  static const QStringList &DetailLabels();
  QString DetailValue(int row) const;
  // The shot list's rows: A, B... for the sighters, then 1, 2... for the scored shots.
  QStringList ShotListLabels() const;

  // Draws the sheet into `target` of the painter's device, turned a quarter turn clockwise when
  // asked, keeping its proportions and centred; returns the rectangle the sheet covers.
  QRectF Draw(QPainter &painter, const QRectF &target, bool rotate) const;
  // Where Draw puts the sheet in `target`.
  static QRectF Placement(const QRectF &target, bool rotate);

private:
  void DrawTarget(QPainter &painter, double devicePixelsPerUnit) const;
  void DrawStripChart(QPainter &painter, const QRect &area, bool shotsAlongBottom) const;
  void DrawDetails(QPainter &painter) const;
  void DrawShotList(QPainter &painter) const;

  std::unique_ptr<TRange> FRange;
  QString FFormName;
  int FSighters = 0;
  int FShots = 0;
  TMoAMode FMoAConvention;
};

// Page geometry in millimetres.
inline constexpr QMarginsF PlotSheetMargins{10, 10, 10, 25};
constexpr double PlotSheetGap = 10;

// The cells of a page for 1, 2 or 4 sheets (any other count gives one cell), in device dots of a
// page of `pageSize` dots at the given resolutions. Lengths in millimetres are converted to dots
// toward zero. The cells fill the page inside the margins with exactly the gap between them.
std::vector<QRect> GetPrintCells(int count, const QSize &pageSize, double dpiX, double dpiY,
                                 const QMarginsF &margins = PlotSheetMargins, double gap = PlotSheetGap);
// Sheets are turned when the cells are taller than they are wide.
bool PlotSheetTurned(const std::vector<QRect> &cells);

// Draws one page of `perPage` sheets on a page of `pageSize` dots at the given resolutions, the
// painter's coordinates being dots from the paper's corner; returns where the sheets were drawn.
std::vector<QRectF> DrawPlotSheetPage(QPainter &painter, const QSize &pageSize, double dpiX, double dpiY,
                                      const TPlotSheet &sheet, int perPage);

// Prints `pages` pages of `perPage` sheets on a paged device whose painter is open, the painter's
// coordinates being device dots from the paper's corner. `pageSize` is the paper in dots.
void PrintPlotSheetPages(QPainter &painter, QPagedPaintDevice &device, const QSize &pageSize, const TPlotSheet &sheet,
                         int perPage, int pages);

// Writes `pages` A4 portrait pages of sheets as a PDF file, replacing it only once it is complete.
// Raises EVantoroError naming the file when it cannot be written.
void WritePlotSheetPdf(const QString &fileName, const TPlotSheet &sheet, int perPage, int pages = 1);
