#pragma once

// The scatter plot: the shots of many records on one target, placed by their angle so that a
// minute is a minute whatever distance a shot was fired at. Which shots, where and corrected how
// is decided here; the drawing is the target painter's, so the plot window, the picture files, the
// printer and the command-line tool show the same pixels. QtGui only.

#include "foundation/uGlobal.h"
#include "painter/uTargetPaint.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class TPlotShotSelection;
class TProcessedShot;
class TProviderDetailsSql;
class TRange;
class TRawShot;
class TShootRecord;

// Where a shot is plotted: its fall, or its sight-corrected offset from its own card's group mean.
enum TPlotPositionType : int { pptFallOfShot, pptCorrectedMeanDeviation };

// The grid lines of the plot (the values of the saved "Grid" setting).
enum TPlotGridLines : int { pglNone = 0, pglHalfMinute = 1, pglMinute = 2 };

struct TScatterOptions {
  TPlotPositionType PositionType = pptCorrectedMeanDeviation;
  // Folds the horizontal axis into upwind and downwind by each shot's windage setting.
  bool WindAnalysis = false;
  // Upwind is drawn on the right unless this is set.
  bool UpwindLeft = false;
  // With wind analysis, leaves out shots fired with no windage on the sights.
  bool HideZeroWindage = false;
  bool Sighters = false;
  bool Border = false;
  bool Crosshair = true;
  bool CoverCircle = false;
  TPlotGridLines Grid = pglMinute;
  TMoAMode MoAConvention = mmTrueMinutes;
};

// The generic plot ranges: 1000 x 1000 mm cards with rings every half minute at their distance.
inline const QString GenericWideShotName = QStringLiteral("[Generic Wide-Shot]");
inline const QString GenericMediumName = QStringLiteral("[Generic Medium]");
inline const QString GenericCloseUpName = QStringLiteral("[Generic Close-Up]");
std::unique_ptr<TRange> MakeGenericPlotRange(const QString &name, double distanceMm, TMoAMode convention);
// Wide-Shot (150 m), Medium (300 m) and Close-Up (600 m), in that order.
std::vector<std::unique_ptr<TRange>> MakeGenericPlotRanges(TMoAMode convention);

// Whether the shot's angles can be converted at all: a card whose range has no distance gives no
// minute to measure by.
bool HasPlotPosition(const TProcessedShot &shot);
// Where the shot lands on the plot range, in whole millimetres (halves to even), with the wind
// analysis folding applied. The shot must have a plot position.
TPoint ScatterPosition(const TProcessedShot &shot, const TRange &plotRange, const TScatterOptions &options);
// The wind fold alone: x made positive towards the side the windage was set to (upwind), then
// mirrored for upwind on the left. No windage leaves x as it is.
int FoldWindage(int x, double windage, bool upwindLeft);

class TScatterPlot {
public:
  // The painter draws a copy of `range` at `size`.
  TScatterPlot(const TRange &range, const QSize &size);
  ~TScatterPlot();
  TScatterPlot(const TScatterPlot &) = delete;
  TScatterPlot &operator=(const TScatterPlot &) = delete;

  TTargetPainter &Painter() { return *FPainter; }
  const TTargetPainter &Painter() const { return *FPainter; }

  const TRange &PlotRange() const { return *FRange; }
  // Draws on a copy of `range` from now on; the shots are not re-plotted (positions depend on the
  // range's distance, so callers plot again).
  void SetPlotRange(const TRange &range);

  const TScatterOptions &Options() const { return FOptions; }
  // Stores the options and puts the painting ones on the painter (one redraw).
  void SetOptions(const TScatterOptions &options);

  // The shot selection consulted while plotting; null plots every shot. Not owned.
  void SetSelection(const TPlotShotSelection *selection) { FSelection = selection; }

  // Whether the shot, at place `sequence` on its card, is plotted under the options and selection.
  bool IsShotShowable(const TRawShot &shot, int sequence) const;

  // Replaces the plotted shots with those of every record of the recordset, loading each record
  // in turn and releasing it again so that memory stays flat. One redraw.
  void Plot(TProviderDetailsSql &records);
  // The same for records already loaded; each record's processor is put on the options'
  // convention.
  void Plot(const std::vector<TShootRecord *> &records);

  int RecordCount() const { return FRecordCount; }
  // Plotted shots, sighters only while sighters are shown.
  int ShotCount() const;
  // "%d records, %d shots", or "1 record, %d shots".
  QString StatusText() const;

  // The painter's picture with the wind labels, stretched into `target`.
  void Render(QPainter &painter, const QRectF &target) const;
  void Render(QPainter &painter) const;
  // The picture as an image of the painter's size.
  QImage Picture() const;
  // "Upwind" and "Downwind" at the left and right edges, while wind analysis is on.
  void DrawWindLabels(QPainter &painter, const QRectF &target) const;

private:
  void BeginPlot();
  void AddRecord(const TShootRecord &record);
  void EndPlot();

  std::unique_ptr<TRange> FRange;
  std::unique_ptr<TTargetPainter> FPainter;
  TScatterOptions FOptions;
  const TPlotShotSelection *FSelection = nullptr;
  int FRecordCount = 0;
};

// The picture formats the plot is saved in, by the file's extension (in any letter case).
enum TPlotPictureFormat : int { ppfNone, ppfBitmap, ppfSvg, ppfJpeg, ppfPng, ppfPdf };
TPlotPictureFormat PlotPictureFormat(const QString &fileName);
// JPEG pictures are written at this quality.
constexpr int PlotJpegQuality = 20;
// The save dialog's filter, JPEG being the one to preselect.
inline const QString PlotPictureFilters =
    QStringLiteral("Windows Bitmap (*.bmp);;Scalable Vector Graphics (*.svg);;JPEG File Interchange Format (*.jpg);;"
                   "Portable Network Graphics (*.png)");
inline const QString PlotPictureDefaultFilter = QStringLiteral("JPEG File Interchange Format (*.jpg)");

// Writes the plot's picture in the format its extension names (.bmp, .svg, .jpg, .png, .pdf), the
// file being replaced only once the picture is complete. Returns false without writing anything
// for another extension; raises EVantoroError naming the file when it cannot be written.
bool SavePlotPicture(const TScatterPlot &plot, const QString &fileName);
