#include "painter/uTargetPaint.h"

#include "foundation/uSettings.h"
#include "statistics/uCoveringCircle.h"
#include "statistics/uPrecision.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Pixel arithmetic stays far from the integer limits even for absurd zooms.
int Rnd(double value) { return int(std::clamp<std::int64_t>(RoundHalfEven(value), INT_MIN / 4, INT_MAX / 4)); }

// A circle centred on the middle of pixel (x, y). QPainter puts pixel centres at half
// coordinates, so without the half-pixel shift an antialiased circle would sit between pixels and
// off the crosshair, which is drawn through pixel columns and rows.
QRectF CircleRect(double x, double y, double radius) {
  return QRectF(x + 0.5 - radius, y + 0.5 - radius, 2.0 * radius, 2.0 * radius);
}

// Colour entries of the shots drawn by kind.
constexpr int cScoredShotEntry = 0;
constexpr int cMissEntry = 1;
constexpr int cSighterEntry = 3;
constexpr int cConvertedSighterEntry = 7;

constexpr TColor cCrosshairColour = RGBToColor(0, 143, 0);
constexpr TColor cProducerTextColour = RGBToColor(178, 34, 34);
constexpr TColor cCoverCircleColour = RGBToColor(0, 0, 255);
constexpr int cCoverCircleFillAlpha = 63;
constexpr TColor cCEPCircleColour = RGBToColor(230, 120, 0);
constexpr TColor cR90CircleColour = RGBToColor(200, 0, 160);
constexpr TColor cCentreEllipseColour = RGBToColor(0, 150, 60);

} // namespace

const QString TTargetPainter::ProducerText =
    QStringLiteral("Produced by Vantoro: Rifle Shooting Database - https://vantoro.example.org");

QColor ColorToQColor(TColor colour, int alpha) {
  return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour), alpha);
}

namespace {
std::vector<TColor> &InstalledShotColours() {
  static std::vector<TColor> colours;
  return colours;
}
} // namespace

void SetDefaultShotColours(std::vector<TColor> colours) { InstalledShotColours() = std::move(colours); }

std::vector<TColor> DefaultShotColours() {
  std::vector<TColor> colours = InstalledShotColours();
  if (!colours.empty())
    return colours;
  if (ProgramConstantsExist()) {
    const TProgramConstants &constants = ProgramConstants();
    for (int i = 0; i < constants.BaseColourCount(); ++i)
      colours.push_back(constants.BaseColour(i));
  }
  if (colours.empty())
    colours.assign(BaseColourTable.begin(), BaseColourTable.end());
  return colours;
}

// ---- Creation -------------------------------------------------------------------------------------

TTargetPainter::TTargetPainter(const TRange &range, const QSize &size) {
  Initialise(range, size);
  FUpdating = 0;
  DrawBuffer();
}

TTargetPainter::TTargetPainter(const TRange &range, const QSize &size, const TRawShots &shots) {
  Initialise(range, size);
  FShots->Assign(shots);
  FUpdating = 0;
  DrawBuffer();
}

TTargetPainter::~TTargetPainter() {
  // The shots must not call back into a half-destroyed painter.
  FShotsWatch.Disconnect();
}

void TTargetPainter::Initialise(const TRange &range, const QSize &size) {
  // Nothing is drawn until the painter is complete: the constructors end the batch and draw.
  FUpdating = 1;
  FOwnRange = std::make_unique<TRange>();
  FOwnRange->Assign(range);
  FRange = FOwnRange.get();
  FBitmap = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
  FShots = std::make_unique<TRawShots>();
  FShotsWatch = FShots->OnUpdated().Connect([this](TRawShot *) { ShotsUpdated(); });
  FShotColours = DefaultShotColours();

  FFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  FFont.setStyleHint(QFont::SansSerif);
  FFont.setPixelSize(12);
  FFont.setBold(true);
}

// ---- Setters --------------------------------------------------------------------------------------

void TTargetPainter::SetRange(const TRange *range) {
  if (range == FRange)
    return;
  FRange = range;
  CheckUpdate();
}

void TTargetPainter::SetShots(const TRawShots &shots) {
  if (&shots == FShots.get()) {
    CheckUpdate();
    return;
  }
  // Assign replaces every shot and reports once, which redraws.
  FShots->Assign(shots);
}

void TTargetPainter::SetDimensions(const QSize &size) {
  const QSize wanted = size.expandedTo(QSize(0, 0));
  if (wanted == FBitmap.size())
    return;
  FBitmap = QImage(wanted, QImage::Format_RGB32);
  CheckUpdate();
}

void TTargetPainter::SetPaintOptions(TTargetPaintOptions value) {
  if (value == FOptions)
    return;
  FOptions = value;
  CheckUpdate();
}

void TTargetPainter::SetCoverCircleSetting(TCoverCircleOption value) {
  if (value == FCCOption)
    return;
  FCCOption = value;
  CheckUpdate();
}

void TTargetPainter::SetBackgroundColour(TColor value) {
  if (value == FBgColour)
    return;
  FBgColour = value;
  CheckUpdate();
}

void TTargetPainter::SetGridSetting(TTargetGridOptions value) {
  if (value == FGridOption)
    return;
  FGridOption = value;
  CheckUpdate();
}

void TTargetPainter::SetMoAConvention(TMoAMode value) {
  if (value == FMoAMode)
    return;
  FMoAMode = value;
  CheckUpdate();
}

void TTargetPainter::SetZoom(double value) {
  // A zoom of 0 (or less) would put every point on the centre and make the way back a division
  // by zero.
  if (!std::isfinite(value) || value <= 0.0 || value == FZoomFactor)
    return;
  FZoomFactor = value;
  CheckUpdate();
}

void TTargetPainter::SetShotColours(std::vector<TColor> colours) {
  if (colours.empty())
    colours = DefaultShotColours();
  if (colours == FShotColours)
    return;
  FShotColours = std::move(colours);
  CheckUpdate();
}

TColor TTargetPainter::ShotColour(int index) const {
  const int count = int(FShotColours.size());
  if (count == 0)
    return 0;
  const int i = index % count;
  return FShotColours[std::size_t(i < 0 ? i + count : i)];
}

TColor TTargetPainter::ColourOfShot(int index) const {
  if (FOptions.testFlag(tpoColouredShots))
    return ShotColour(index);
  const TRawShot &shot = *FShots->Items(index);
  if (shot.Number().IsSighter())
    return ShotColour(cSighterEntry);
  if (shot.Number().IsConvertedSighter())
    return ShotColour(cConvertedSighterEntry);
  if (shot.IsMiss())
    return ShotColour(cMissEntry);
  return ShotColour(cScoredShotEntry);
}

// ---- Redrawing ------------------------------------------------------------------------------------

void TTargetPainter::BeginUpdate() { ++FUpdating; }

void TTargetPainter::EndUpdate() {
  if (FUpdating == 0)
    return;
  if (--FUpdating == 0 && FUpdated)
    DrawBuffer();
}

void TTargetPainter::ForceUpdate() { CheckUpdate(); }

void TTargetPainter::CheckUpdate() {
  if (FUpdating > 0)
    FUpdated = true;
  else
    DrawBuffer();
}

void TTargetPainter::ShotsUpdated() { CheckUpdate(); }

void TTargetPainter::PaintTo(QPaintDevice &device) const {
  QPainter painter(&device);
  PaintTo(painter);
}

void TTargetPainter::PaintTo(QPaintDevice &device, const QRect &source) const {
  QPainter painter(&device);
  PaintTo(painter, source);
}

void TTargetPainter::PaintTo(QPaintDevice &device, const QRect &source, const QPoint &target) const {
  QPainter painter(&device);
  PaintTo(painter, source, target);
}

void TTargetPainter::PaintTo(QPainter &painter) const { painter.drawImage(QPoint(0, 0), FBitmap); }

void TTargetPainter::PaintTo(QPainter &painter, const QRect &source) const {
  painter.drawImage(source.topLeft(), FBitmap, source);
}

void TTargetPainter::PaintTo(QPainter &painter, const QRect &source, const QPoint &target) const {
  painter.drawImage(target, FBitmap, source);
}

// ---- Fitting the card to the image ------------------------------------------------------------------

int TTargetPainter::CardWidth() const { return FRange ? FRange->Width() : 0; }
int TTargetPainter::CardHeight() const { return FRange ? FRange->Height() : 0; }

void TTargetPainter::CalculateRatios() {
  const int cardWidth = CardWidth();
  const int cardHeight = CardHeight();
  // An unset (-1) or empty card has no shape.
  FRangeXYRatio = cardWidth > 0 && cardHeight > 0 ? double(cardWidth) / cardHeight : 0.0;
  FBitmapXYRatio = FBitmap.height() > 0 ? double(FBitmap.width()) / FBitmap.height() : 0.0;
}

double TTargetPainter::CalculateDisplayScaleFactor() const {
  double factor = 1.0;
  if (FBitmapXYRatio > FRangeXYRatio) {
    if (CardWidth() > 0)
      factor = double(FBitmap.width()) / CardWidth();
  } else if (CardHeight() > 0) {
    factor = double(FBitmap.height()) / CardHeight();
  }
  return factor;
}

TTargetDisplayAspectRatio TTargetPainter::GetAspectRatioType() const {
  if (FBitmapXYRatio == FRangeXYRatio)
    return tdarExact;
  return FBitmapXYRatio > FRangeXYRatio ? tdarVerticalClipping : tdarHorizontalClipping;
}

void TTargetPainter::CalculateDisplayViewport() {
  const int cardWidth = CardWidth();
  const int cardHeight = CardHeight();
  const int width = FBitmap.width();
  const int height = FBitmap.height();
  const double f = FDisplayScaleFactor;
  // A card without a size cannot be fitted: its centre goes to the image's centre at one pixel
  // per millimetre.
  if (cardWidth <= 0 || cardHeight <= 0) {
    FRangeViewport = {0, 0, std::max(cardWidth, 0), std::max(cardHeight, 0)};
    FBitmapViewport = {0, 0, width, height};
    return;
  }
  switch (GetAspectRatioType()) {
  case tdarExact:
    FRangeViewport = {0, 0, cardWidth, cardHeight};
    FBitmapViewport = {0, 0, width, height};
    break;
  case tdarHorizontalClipping: {
    const double l = f * cardWidth;
    const double m = (l - width) / 2.0;
    FBitmapViewport = {Rnd(m), 0, Rnd(l - m), height};
    FRangeViewport = {Rnd(m / f), 0, cardWidth - Rnd(m / f), cardHeight};
    break;
  }
  case tdarVerticalClipping: {
    const double l = f * cardHeight;
    const double m = (l - height) / 2.0;
    FBitmapViewport = {0, Rnd(m), width, Rnd(l - m)};
    FRangeViewport = {0, Rnd(m / f), cardWidth, cardHeight - Rnd(m / f)};
    break;
  }
  }
}

double TTargetPainter::ScaleX() const {
  return CardWidth() > 0 ? double(ScaledWidth()) / CardWidth() : FDisplayScaleFactor;
}

double TTargetPainter::ScaleY() const {
  return CardHeight() > 0 ? double(ScaledHeight()) / CardHeight() : FDisplayScaleFactor;
}

// ---- Pixels and millimetres -------------------------------------------------------------------------

TPoint TTargetPainter::RadialToUpperLeft(const TPoint &point, const TPoint &size) {
  return {point.X + size.X / 2, size.Y / 2 - point.Y};
}

TPoint TTargetPainter::UpperLeftToRadial(const TPoint &point, const TPoint &size) {
  return {point.X - size.X / 2, size.Y / 2 - point.Y};
}

TPoint TTargetPainter::DoZoom(const TPoint &point) const { return {DoZoom(point.X), DoZoom(point.Y)}; }

TRealPoint TTargetPainter::DoZoom(const TRealPoint &point) const { return {DoZoom(point.X), DoZoom(point.Y)}; }

int TTargetPainter::DoZoom(int value) const { return Rnd(value * FZoomFactor); }

double TTargetPainter::DoZoom(double value) const { return value * FZoomFactor; }

TPoint TTargetPainter::ScaleRadialPointToDisplay(const TPoint &point) const {
  const TPoint scaled{Rnd(ScaleX() * point.X), Rnd(ScaleY() * point.Y)};
  const TPoint upperLeft = RadialToUpperLeft(DoZoom(scaled), {ScaledWidth(), ScaledHeight()});
  return {upperLeft.X - FBitmapViewport.Left, upperLeft.Y - FBitmapViewport.Top};
}

int TTargetPainter::ScaleElementToDisplay(int length) const { return Rnd(ScaleElementToDisplay(double(length))); }

double TTargetPainter::ScaleElementToDisplay(double length) const { return DoZoom(length * FDisplayScaleFactor); }

TPoint TTargetPainter::ScreenToRadialMillimetres(const TPoint &pixel) const {
  const TPoint card{pixel.X + FBitmapViewport.Left, pixel.Y + FBitmapViewport.Top};
  const TPoint radial = UpperLeftToRadial(card, {ScaledWidth(), ScaledHeight()});
  const double x = Rnd(radial.X / FZoomFactor);
  const double y = Rnd(radial.Y / FZoomFactor);
  return {Rnd(x / ScaleX()), Rnd(y / ScaleY())};
}

bool TTargetPainter::HasPosition(const TRawShot &shot) { return !(shot.IsMiss() && shot.Position() == TPoint{0, 0}); }

const TRawShot *TTargetPainter::HitTestByShot(const TPoint &pixel) const {
  const int index = HitTestByIndex(pixel);
  return index >= 0 ? FShots->Items(index) : nullptr;
}

int TTargetPainter::HitTestByIndex(const TPoint &pixel) const {
  // Half a dot; later shots lie on top, so the last one within reach wins. Every shot counts,
  // whatever is shown, except the misses at the centre, which are never drawn.
  const double tolerance = ScaledWidth() / 130.0;
  const TRealPoint reference = ReferenceSights();
  int found = -1;
  for (int i = 0; i < FShots->Count(); ++i) {
    const TRawShot &shot = *FShots->Items(i);
    if (!HasPosition(shot))
      continue;
    const TPoint drawn = ShotPixel(shot, reference);
    if (std::hypot(double(drawn.X - pixel.X), double(drawn.Y - pixel.Y)) <= tolerance)
      found = i;
  }
  return found;
}

TRealPoint TTargetPainter::ReferenceSights() const {
  if (!FOptions.testFlag(tpoSightCorrected))
    return {};
  for (int i = 0; i < FShots->Count(); ++i)
    if (ShotShown(*FShots->Items(i)))
      return FShots->Items(i)->Sights();
  return {};
}

TPoint TTargetPainter::DrawnPosition(const TRawShot &shot, const TRealPoint &reference) const {
  if (!FOptions.testFlag(tpoSightCorrected) || !FRange)
    return shot.Position();
  // Sights moved up by a minute lift the fall of shot by a minute's width: taking the difference
  // from the reference sights off brings every shot back to where the reference sights put it.
  const double minute = GetMinuteGridWidth(*FRange, FMoAMode);
  const TRealPoint sights = shot.Sights();
  return {Rnd(shot.Position().X - (sights.X - reference.X) * minute),
          Rnd(shot.Position().Y - (sights.Y - reference.Y) * minute)};
}

TPoint TTargetPainter::ShotPixel(const TRawShot &shot, const TRealPoint &reference) const {
  return ScaleRadialPointToDisplay(DrawnPosition(shot, reference));
}

TPoint TTargetPainter::ShotPixel(int index) const { return ShotPixel(*FShots->Items(index), ReferenceSights()); }

// ---- Zoom to a feature ------------------------------------------------------------------------------

TPoint TTargetPainter::CalculateViewportAimingMark() const {
  if (!FRange)
    return {-1, -1};
  const TPoint card{CardWidth(), CardHeight()};
  const TRangeRings &rings = FRange->Rings();
  const int count = rings.Count();
  // A ring that is not there counts as colour 1.
  const auto colour = [&](int i) { return i < count ? rings[i]->RingColour() : TColor(1); };
  const TColor a = colour(0), b = colour(1), c = colour(2);
  if (a != b && b != c && a != c)
    return card;
  int d = a == b ? 1 : 2;
  if (count < d + 2)
    return card;
  while (rings[d]->RingColour() == rings[d + 1]->RingColour()) {
    ++d;
    if (d + 1 >= count)
      return card;
  }
  const int extent = int(std::ceil(2.0 * rings[d]->Radius()));
  return {extent, extent};
}

TPoint TTargetPainter::CalculateViewportBullseye() const {
  if (!FRange)
    return {-1, -1};
  const TPoint card{CardWidth(), CardHeight()};
  const TRangeRings &rings = FRange->Rings();
  const int count = rings.Count();
  if (count == 0)
    return card;
  const double v = rings[0]->Score().MajorVal();
  int b = std::fmod(std::floor(v), 5.0) != 0.0 ? 2 : 1;
  if (count < b + 1)
    return card;
  while (v <= rings[b]->Score().MajorVal()) {
    ++b;
    if (b >= count)
      return card;
  }
  const int extent = int(std::ceil(2.0 * rings[b - 1]->Radius()));
  return {extent, extent};
}

namespace {

// The zoom at which a feature of the given extent fills the card's view, with a margin of 8 % of
// the card; 0 when there is nothing to zoom to.
double FeatureZoom(const TPoint &extent, int cardWidth, int cardHeight) {
  if (extent.X < 0 || extent.Y < 0 || cardWidth <= 0 || cardHeight <= 0)
    return 0.0;
  int ex = extent.X;
  int ey = extent.Y;
  if (ex != cardWidth)
    ex += int(RoundHalfEven(cardWidth * 0.08));
  if (ey != cardHeight)
    ey += int(RoundHalfEven(cardHeight * 0.08));
  if (ex <= 0 || ey <= 0)
    return 0.0;
  return std::min(double(cardWidth) / ex, double(cardHeight) / ey);
}

} // namespace

void TTargetPainter::ZoomAimingMark() {
  SetZoom(FeatureZoom(CalculateViewportAimingMark(), CardWidth(), CardHeight()));
}

void TTargetPainter::ZoomBullseye() { SetZoom(FeatureZoom(CalculateViewportBullseye(), CardWidth(), CardHeight())); }

// ---- Drawing ------------------------------------------------------------------------------------------

void TTargetPainter::DrawBuffer() {
  FUpdated = false;
  CalculateRatios();
  FDisplayScaleFactor = CalculateDisplayScaleFactor();
  CalculateDisplayViewport();
  if (!FBitmap.isNull()) {
    FBitmap.fill(ColorToQColor(FBgColour));
    QPainter painter(&FBitmap);
    if (FRange) {
      if (FOptions.testFlag(tpoTarget))
        DrawTarget(painter);
      if (FOptions.testFlag(tpoGrid))
        DrawGrid(painter);
      if (FOptions.testFlag(tpoCrosshair))
        DrawCrosshair(painter);
      if (FOptions.testFlag(tpoBorder))
        DrawBorder(painter);
      if ((FOptions & (tpoShots | tpoSighters)) && FShots->Count() > 0) {
        DrawShots(painter);
        if (FOptions.testFlag(tpoCoverCircle))
          DrawCoverCircle(painter);
        if (FOptions & (tpoCEPCircle | tpoR90Circle | tpoCentreEllipse))
          DrawPrecision(painter);
      }
    }
    if (FOptions.testFlag(tpoProducerText))
      DrawProducerText(painter);
  }
  FOnDrawn.Notify();
}

void TTargetPainter::DrawTarget(QPainter &painter) const {
  // Outermost first, so that the inner rings lie on top.
  painter.setRenderHint(QPainter::Antialiasing, true);
  const int cx = FBitmap.width() / 2;
  const int cy = FBitmap.height() / 2;
  const TRangeRings &rings = FRange->Rings();
  for (int i = rings.Count() - 1; i >= 0; --i) {
    const TRangeRing &ring = *rings[i];
    const int r = Rnd(ScaleElementToDisplay(ring.Radius()));
    painter.setBrush(ColorToQColor(ring.RingColour()));
    painter.setPen(QPen(ColorToQColor(ring.BorderColour()), 2.0));
    painter.drawEllipse(CircleRect(cx, cy, r));
  }
}

void TTargetPainter::DrawGrid(QPainter &painter) const {
  const int minute = ScaleElementToDisplay(GetMinuteGridWidth(*FRange, FMoAMode));
  const int spacing = FGridOption == tgoMinute ? minute : Rnd(minute / 2.0);
  // Too fine to draw (a tiny image or a huge card), or no distance to measure minutes at.
  if (spacing <= 0)
    return;
  const int width = FBitmap.width();
  const int height = FBitmap.height();
  const int cx = width / 2;
  const int cy = height / 2;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(ColorToQColor(FBgColour), 1.0));
  const int steps = std::max(width, height) / spacing + 1;
  for (int k = 0; k <= steps; ++k) {
    for (const int x : {cx + k * spacing, cx - k * spacing})
      if (x >= 0 && x < width)
        painter.drawLine(QLine(x, 0, x, height - 1));
    for (const int y : {cy + k * spacing, cy - k * spacing})
      if (y >= 0 && y < height)
        painter.drawLine(QLine(0, y, width - 1, y));
  }
}

void TTargetPainter::DrawCrosshair(QPainter &painter) const {
  const int width = FBitmap.width();
  const int height = FBitmap.height();
  const TPoint corner = ScaleRadialPointToDisplay({-(CardWidth() / 2), CardHeight() / 2});
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(ColorToQColor(cCrosshairColour), 1.0));
  painter.drawLine(QLine(width / 2, corner.Y, width / 2, height - corner.Y - 1));
  painter.drawLine(QLine(corner.X, height / 2, width - corner.X - 1, height / 2));
}

void TTargetPainter::DrawBorder(QPainter &painter) const {
  const int width = FBitmap.width();
  const int height = FBitmap.height();
  TPoint topLeft = ScaleRadialPointToDisplay({-(CardWidth() / 2), CardHeight() / 2});
  TPoint bottomRight = ScaleRadialPointToDisplay({CardWidth() / 2, -(CardHeight() / 2)});
  if (topLeft.X == -1)
    topLeft.X = 0;
  if (topLeft.Y == -1)
    topLeft.Y = 0;
  if (bottomRight.X == width + 1)
    bottomRight.X = width - 1;
  if (bottomRight.Y == height + 1)
    bottomRight.Y = height - 1;
  // The outline runs through the columns Left and Right - 1 and the rows Top and Bottom - 1.
  const int right = bottomRight.X - 1;
  const int bottom = bottomRight.Y - 1;
  QPen pen(ColorToQColor(cCrosshairColour), 1.0);
  pen.setDashPattern({1.0, 1.0});
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QPoint corners[] = {{topLeft.X, topLeft.Y}, {right, topLeft.Y}, {right, bottom}, {topLeft.X, bottom}};
  painter.drawPolygon(corners, 4);
}

bool TTargetPainter::ShotShown(const TRawShot &shot) const {
  if (shot.Number().IsSighter() ? !FOptions.testFlag(tpoSighters) : !FOptions.testFlag(tpoShots))
    return false;
  return HasPosition(shot);
}

void TTargetPainter::DrawShots(QPainter &painter) const {
  // Dots keep the size they have at zoom 1.
  const int diameter = ScaledWidth() / 65;
  const bool letters = FOptions.testFlag(tpoShotsAsLetters);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(FFont);
  const QFontMetricsF metrics(FFont, &FBitmap);
  // A card of a million shots (a scatter plot) is drawn dot by dot: each dot is stamped from one
  // image per colour, drawn once with the same anti-aliased circle about a pixel centre, which costs
  // a fraction of rasterising every circle anew and gives the same pixels.
  const double radius = diameter / 2.0;
  const int reach = int(std::ceil(radius)) + 1;
  QHash<QRgb, QImage> stamps;
  const auto stamp = [&](const QColor &colour) -> const QImage & {
    auto found = stamps.find(colour.rgba());
    if (found != stamps.end())
      return found.value();
    QImage image(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter dot(&image);
    dot.setRenderHint(QPainter::Antialiasing, true);
    dot.setPen(Qt::NoPen);
    dot.setBrush(colour);
    dot.drawEllipse(CircleRect(reach, reach, radius));
    dot.end();
    return stamps.insert(colour.rgba(), std::move(image)).value();
  };
  const TRealPoint reference = ReferenceSights();
  for (int i = 0; i < FShots->Count(); ++i) {
    const TRawShot &shot = *FShots->Items(i);
    if (!ShotShown(shot))
      continue;
    const TPoint pixel = ShotPixel(shot, reference);
    const QColor colour = ColorToQColor(ColourOfShot(i));
    if (letters) {
      // Centred on the glyphs themselves, not on the line box, so that a label sits on its point.
      const QString &label = shot.Number().Display();
      const QRectF glyphs = metrics.tightBoundingRect(label);
      const QPointF centre(pixel.X + 0.5, pixel.Y + 0.5);
      painter.setPen(colour);
      painter.drawText(centre - glyphs.center(), label);
    } else {
      // A dot wholly outside the picture is not drawn (shots far off the card land anywhere).
      const std::int64_t left = std::int64_t(pixel.X) - reach;
      const std::int64_t top = std::int64_t(pixel.Y) - reach;
      if (left + 2 * reach < 0 || top + 2 * reach < 0 || left >= FBitmap.width() || top >= FBitmap.height())
        continue;
      painter.drawImage(QPoint(int(left), int(top)), stamp(colour));
    }
  }
}

bool TTargetPainter::InCoverCircle(const TRawShot &shot) const {
  const bool sighter = shot.Number().IsSighter();
  switch (FCCOption) {
  case ccoShotsAndSighters:
    return true;
  case ccoShotsOnly:
    return !sighter;
  case ccoSightersOnly:
    return sighter;
  case ccoUsePaintOptions:
    if (!FOptions.testFlag(tpoSighters))
      return !sighter;
    if (FOptions.testFlag(tpoShots))
      return true;
    return sighter;
  }
  return false;
}

TCircle TTargetPainter::CoverCirclePixels() const {
  // The circle is worked out round the pixel centres the dots are drawn about, not in millimetres
  // and then scaled: rounding its centre to whole millimetres would leave the outermost shots of a
  // tight group outside it when zoomed in. A miss at the centre has no position and is not drawn,
  // so it would only stretch the circle round an empty spot.
  const TRealPoint reference = ReferenceSights();
  TRealPoints points;
  for (int i = 0; i < FShots->Count(); ++i) {
    const TRawShot &shot = *FShots->Items(i);
    if (InCoverCircle(shot) && HasPosition(shot)) {
      const TPoint pixel = ShotPixel(shot, reference);
      points.push_back({pixel.X + 0.5, pixel.Y + 0.5});
    }
  }
  if (points.empty())
    return {{0.0, 0.0}, -1.0};
  return TCoveringCircle::CalculateCoveringCircle(points);
}

void TTargetPainter::DrawCoverCircle(QPainter &painter) const {
  const TCircle circle = CoverCirclePixels();
  if (circle.Radius < 0.0)
    return;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(ColorToQColor(cCoverCircleColour, cCoverCircleFillAlpha));
  painter.setPen(QPen(ColorToQColor(cCoverCircleColour), 2.0));
  painter.drawEllipse(QPointF(circle.Center.X, circle.Center.Y), circle.Radius, circle.Radius);
}

void TTargetPainter::DrawPrecision(QPainter &painter) const {
  // The group the statistics use: scored shots with a position, sighters left out, where they are
  // drawn.
  const TRealPoint reference = ReferenceSights();
  std::vector<TRealPoint> points;
  for (int i = 0; i < FShots->Count(); ++i) {
    const TRawShot &shot = *FShots->Items(i);
    if (!shot.ShotNumber().IsSighter() && !shot.IsMiss())
      points.push_back(PointToRealPoint(DrawnPosition(shot, reference)));
  }
  const TGroupPrecision group = ComputeGroupPrecision(points);
  if (!group.Sigma.Valid())
    return;
  // Pixels of a point in millimetres, fractions kept: the centre is rarely on a whole millimetre.
  const TPoint origin = ScaleRadialPointToDisplay(TPoint{0, 0});
  const TPoint far = ScaleRadialPointToDisplay(TPoint{1000, 1000});
  const QPointF centre(origin.X + (far.X - origin.X) * group.CentreX.Value / 1000.0,
                       origin.Y + (far.Y - origin.Y) * group.CentreY.Value / 1000.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setBrush(Qt::NoBrush);
  painter.setFont(FFont);
  const auto circle = [&](double radius, const QColor &colour, const QString &label) {
    const double r = ScaleElementToDisplay(radius);
    // A light halo under the line keeps it readable on black and on white rings.
    painter.setPen(QPen(QColor(255, 255, 255, 160), 4.0));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(colour, 2.0, Qt::DashLine));
    painter.drawEllipse(centre, r, r);
    const QFontMetricsF metrics(FFont, &FBitmap);
    const QRectF text(centre.x() - metrics.horizontalAdvance(label) / 2.0, centre.y() - r - metrics.height() - 2.0,
                      metrics.horizontalAdvance(label), metrics.height());
    painter.fillRect(text.adjusted(-2.0, 0.0, 2.0, 0.0), QColor(255, 255, 255, 200));
    painter.setPen(colour);
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, label);
  };
  if (FOptions.testFlag(tpoR90Circle))
    circle(group.R90.Value, ColorToQColor(cR90CircleColour), QStringLiteral("R90"));
  if (FOptions.testFlag(tpoCEPCircle))
    circle(group.CEP.Value, ColorToQColor(cCEPCircleColour), QStringLiteral("CEP"));
  if (FOptions.testFlag(tpoCentreEllipse) && group.CentreEllipse.State == psValid) {
    painter.translate(centre);
    // Counter-clockwise on the card is clockwise on the screen, whose y runs down.
    painter.rotate(-group.CentreEllipse.Angle);
    const double a = ScaleElementToDisplay(group.CentreEllipse.SemiMajor);
    const double b = ScaleElementToDisplay(group.CentreEllipse.SemiMinor);
    painter.setBrush(ColorToQColor(cCentreEllipseColour, 40));
    painter.setPen(QPen(ColorToQColor(cCentreEllipseColour), 2.0));
    painter.drawEllipse(QPointF(0.0, 0.0), a, b);
    painter.resetTransform();
  }
  // The group centre itself: a small cross.
  painter.setPen(QPen(ColorToQColor(cCentreEllipseColour), 2.0));
  painter.drawLine(centre + QPointF(-5.0, 0.0), centre + QPointF(5.0, 0.0));
  painter.drawLine(centre + QPointF(0.0, -5.0), centre + QPointF(0.0, 5.0));
  painter.restore();
}

void TTargetPainter::DrawProducerText(QPainter &painter) const {
  const QFontMetricsF metrics(FFont, &FBitmap);
  const QRectF text(5.0, FBitmap.height() - 19.0, metrics.horizontalAdvance(ProducerText), metrics.height());
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(text.adjusted(-5.0, -5.0, 5.0, 5.0), QColor(255, 255, 255, 128));
  painter.setFont(FFont);
  painter.setPen(ColorToQColor(cProducerTextColour));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ProducerText);
}
