#pragma once

// The target painter: draws a range's target face, a set of shots and their decorations into an
// off-screen image, and converts between image pixels and millimetres on the target face. Every
// view of a target (the record window and its call dialog, the range preview, the plots, prints
// and picture files) owns one and copies its image; the painter knows nothing about windows, so
// the screen, the printer and the files all show the same pixels.
//
// Two coordinate systems meet here. Radial millimetres: origin at the target centre, X to the
// right, Y upwards (the shot positions). Upper-left pixels: origin at the image's top-left corner,
// X to the right, Y downwards. A pixel (x, y) names the image pixel of that column and row.
//
// Text needs fonts, so a QGuiApplication must exist; the offscreen platform does without a display.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesShots.h"
#include "statistics/uCoveringCircle.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

// What the painter draws; the bit of each option is 1 shl its ordinal.
enum TTargetPaintOption : int {
  tpoTarget = 0x001,         // the rings
  tpoShots = 0x002,          // the scored shots
  tpoSighters = 0x004,       // the sighters
  tpoGrid = 0x008,           // the minute grid
  tpoCrosshair = 0x010,      // the crosshair through the centre
  tpoBorder = 0x020,         // the outline of the card
  tpoCoverCircle = 0x040,    // the covering circle of the shown shots
  tpoColouredShots = 0x080,  // each shot in its own colour by its index, instead of colours by kind
  tpoShotsAsLetters = 0x100, // each shot as its label text instead of a dot
  tpoProducerText = 0x200,   // the producer line at the bottom left
  tpoCEPCircle = 0x400,      // the circle about the group centre that holds half the shots (CEP)
  tpoR90Circle = 0x800,      // the circle about the group centre that holds 9 shots in 10 (R90)
  tpoCentreEllipse = 0x1000, // the 95% confidence ellipse of the group's true centre
  tpoSightCorrected = 0x2000 // every shot where it would have struck with the first shown shot's sights
};
Q_DECLARE_FLAGS(TTargetPaintOptions, TTargetPaintOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTargetPaintOptions)

// Which shots the covering circle encloses.
enum TCoverCircleOption : int {
  ccoShotsAndSighters, // every shot
  ccoShotsOnly,        // the scored shots
  ccoSightersOnly,     // the sighters
  ccoUsePaintOptions   // the kinds the paint options show
};

// Spacing of the grid lines.
enum TTargetGridOptions : int { tgoHalfMinute, tgoMinute };

// How the card fits the image: exactly, cut at top and bottom (the image is relatively wider than
// the card) or cut at the sides (the image is relatively taller).
enum TTargetDisplayAspectRatio : int { tdarExact, tdarVerticalClipping, tdarHorizontalClipping };

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect &, const TRect &) = default;
};

// The packed colour as a Qt colour (the high byte is ignored).
QColor ColorToQColor(TColor colour, int alpha = 255);

class TTargetPainter {
public:
  // Called after every full drawing, so that an owner can repaint its copy.
  using TDrawnEvent = TEvent<>;

  // The text of the producer line.
  static const QString ProducerText;
  // The background at creation: the button-face grey.
  static constexpr TColor DefaultBackgroundColour = RGBToColor(240, 240, 240);
  static constexpr TTargetPaintOptions DefaultPaintOptions =
      TTargetPaintOptions(tpoTarget | tpoShots | tpoSighters | tpoCrosshair | tpoColouredShots);

  // Copies the range, makes an image of `size` and draws it at once.
  TTargetPainter(const TRange &range, const QSize &size);
  // Also copies the shots (raw or processed).
  TTargetPainter(const TRange &range, const QSize &size, const TRawShots &shots);
  virtual ~TTargetPainter();
  TTargetPainter(const TTargetPainter &) = delete;
  TTargetPainter &operator=(const TTargetPainter &) = delete;

  // ---- What is drawn ----

  // The range drawn: the painter's own copy, until SetRange hands it another one.
  const TRange *Range() const { return FRange; }
  // Draws the given range itself from now on (it is not copied: the caller keeps it alive). Null
  // leaves an empty background.
  void SetRange(const TRange *range);

  // The painter's copy of the shots. Changing them redraws, like every setter.
  TRawShots &Shots() { return *FShots; }
  const TRawShots &Shots() const { return *FShots; }
  // Replaces the painter's shots by copies of `shots`; one redraw.
  void SetShots(const TRawShots &shots);

  QSize Dimensions() const { return FBitmap.size(); }
  void SetDimensions(const QSize &size);

  TTargetPaintOptions PaintOptions() const { return FOptions; }
  void SetPaintOptions(TTargetPaintOptions value);
  TCoverCircleOption CoverCircleSetting() const { return FCCOption; }
  void SetCoverCircleSetting(TCoverCircleOption value);
  // The background, and the colour of the grid lines.
  TColor BackgroundColour() const { return FBgColour; }
  void SetBackgroundColour(TColor value);
  TTargetGridOptions GridSetting() const { return FGridOption; }
  void SetGridSetting(TTargetGridOptions value);
  // Which minute the grid uses.
  TMoAMode MoAConvention() const { return FMoAMode; }
  void SetMoAConvention(TMoAMode value);
  // Magnification about the centre; values that are not positive are refused.
  double Zoom() const { return FZoomFactor; }
  void SetZoom(double value);

  // The colours of the shots by index (wrapping round). By default the program settings' shot
  // colours when the settings exist, otherwise the base colours. An empty list restores that.
  const std::vector<TColor> &ShotColours() const { return FShotColours; }
  void SetShotColours(std::vector<TColor> colours);
  TColor ShotColour(int index) const;
  // The colour a shot is drawn in under the current paint options.
  TColor ColourOfShot(int index) const;

  // ---- Redrawing ----

  // Changes between BeginUpdate and EndUpdate are drawn once, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  // Redraws even though nothing changed.
  void ForceUpdate();
  // Told after every drawing of the buffer.
  TDrawnEvent &OnDrawn() { return FOnDrawn; }

  // The drawing itself.
  const QImage &Image() const { return FBitmap; }
  // Copies the image to the device or painter: whole at (0, 0), the rectangle `source` to the same
  // place, or the rectangle `source` to `target`.
  void PaintTo(QPaintDevice &device) const;
  void PaintTo(QPaintDevice &device, const QRect &source) const;
  void PaintTo(QPaintDevice &device, const QRect &source, const QPoint &target) const;
  void PaintTo(QPainter &painter) const;
  void PaintTo(QPainter &painter, const QRect &source) const;
  void PaintTo(QPainter &painter, const QRect &source, const QPoint &target) const;

  // ---- Zoom to a feature ----

  // The zoom at which the aiming mark (the run of equally coloured rings at the centre), or the
  // bullseye (the rings scoring as much as the centre), fills the image with a margin.
  void ZoomAimingMark();
  void ZoomBullseye();
  // The features' extents in millimetres: the card when the feature cannot be found, (-1, -1)
  // without a range.
  virtual TPoint CalculateViewportAimingMark() const;
  virtual TPoint CalculateViewportBullseye() const;

  // ---- Pixels and millimetres ----

  // The shot drawn at an image pixel (later shots lie on top), or null; its index, or -1.
  const TRawShot *HitTestByShot(const TPoint &pixel) const;
  int HitTestByIndex(const TPoint &pixel) const;
  // The image pixel a shot is drawn at: its fall of shot, or with tpoSightCorrected its
  // sight-corrected fall.
  TPoint ShotPixel(int index) const;
  // The covering circle as drawn, in image pixels, round the very pixels the shots are drawn at;
  // radius -1 when there is none.
  TCircle CoverCirclePixels() const;
  // The radial point, in whole millimetres, under an image pixel.
  TPoint ScreenToRadialMillimetres(const TPoint &pixel) const;
  // The image pixel of a radial point in millimetres.
  virtual TPoint ScaleRadialPointToDisplay(const TPoint &point) const;
  // A length in millimetres in pixels, zoomed (the integer form rounds).
  virtual int ScaleElementToDisplay(int length) const;
  virtual double ScaleElementToDisplay(double length) const;

  virtual TPoint DoZoom(const TPoint &point) const;
  virtual TRealPoint DoZoom(const TRealPoint &point) const;
  virtual int DoZoom(int value) const;
  virtual double DoZoom(double value) const;

  static TPoint RadialToUpperLeft(const TPoint &point, const TPoint &size);
  static TPoint UpperLeftToRadial(const TPoint &point, const TPoint &size);

  // ---- The fitting of the card to the image, as of the last full drawing ----

  // Pixels per millimetre at zoom 1: the card covers the whole image and the overflow in the other
  // direction is cut off equally on both sides.
  virtual double CalculateDisplayScaleFactor() const;
  virtual TTargetDisplayAspectRatio GetAspectRatioType() const;
  virtual void CalculateDisplayViewport();
  double DisplayScaleFactor() const { return FDisplayScaleFactor; }
  double BitmapXYRatio() const { return FBitmapXYRatio; }
  double RangeXYRatio() const { return FRangeXYRatio; }
  // The visible window into the card scaled to the display scale factor: Left + Right is the
  // card's scaled width and Top + Bottom its scaled height.
  const TRect &BitmapViewport() const { return FBitmapViewport; }
  // The visible part of the card in millimetres.
  const TRect &RangeViewport() const { return FRangeViewport; }

protected:
  // Redraws the whole image.
  virtual void DrawBuffer();

private:
  void Initialise(const TRange &range, const QSize &size);
  // Redraws now, or at EndUpdate inside a batch.
  void CheckUpdate();
  void ShotsUpdated();
  void CalculateRatios();

  // The card's scaled size in pixels and the pixels per millimetre along each axis.
  int ScaledWidth() const { return FBitmapViewport.Left + FBitmapViewport.Right; }
  int ScaledHeight() const { return FBitmapViewport.Top + FBitmapViewport.Bottom; }
  double ScaleX() const;
  double ScaleY() const;
  int CardWidth() const;
  int CardHeight() const;
  // The shots drawn at all: misses at the centre have no position.
  static bool HasPosition(const TRawShot &shot);
  bool ShotShown(const TRawShot &shot) const;
  bool InCoverCircle(const TRawShot &shot) const;
  // The sights the sight-corrected shots are brought back to: those of the first shot shown.
  TRealPoint ReferenceSights() const;
  // Where a shot is drawn, in millimetres: its fall of shot, or its sight-corrected fall.
  TPoint DrawnPosition(const TRawShot &shot, const TRealPoint &reference) const;
  TPoint ShotPixel(const TRawShot &shot, const TRealPoint &reference) const;

  void DrawTarget(QPainter &painter) const;
  void DrawGrid(QPainter &painter) const;
  void DrawCrosshair(QPainter &painter) const;
  void DrawBorder(QPainter &painter) const;
  void DrawShots(QPainter &painter) const;
  void DrawCoverCircle(QPainter &painter) const;
  // The precision overlays of the scored shots: CEP and R90 circles, the centre's ellipse.
  void DrawPrecision(QPainter &painter) const;
  void DrawProducerText(QPainter &painter) const;

  QImage FBitmap;
  std::unique_ptr<TRawShots> FShots;
  TConnection FShotsWatch;
  std::unique_ptr<TRange> FOwnRange;
  const TRange *FRange = nullptr;
  int FUpdating = 0;
  bool FUpdated = false;
  TTargetPaintOptions FOptions = DefaultPaintOptions;
  TCoverCircleOption FCCOption = ccoUsePaintOptions;
  TColor FBgColour = DefaultBackgroundColour;
  TTargetGridOptions FGridOption = tgoHalfMinute;
  TMoAMode FMoAMode = mmTrueMinutes;
  double FDisplayScaleFactor = 1.0;
  double FBitmapXYRatio = 0.0;
  double FRangeXYRatio = 0.0;
  TRect FBitmapViewport;
  TRect FRangeViewport;
  double FZoomFactor = 1.0;
  std::vector<TColor> FShotColours;
  QFont FFont;
  TDrawnEvent FOnDrawn;
};

// The shot colours a painter starts with: those the program installed, else the base colours of
// the constants (or their built-in table when not even the constants exist).
std::vector<TColor> DefaultShotColours();
// Installs the shot colours every painter starts with: the program and the command-line tool pass
// in the settings' colours once, before any painter is made (the painter never reads the settings
// itself). Empty: the base colours again.
void SetDefaultShotColours(std::vector<TColor> colours);
