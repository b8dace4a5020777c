// The record window redraws its whole target on every change (a shot placed, an option ticked, a
// resize), so one full drawing has to stay well inside a frame (16 ms).

#include "painter/uRecordPicture.h"
#include "painter/uTargetPaint.h"

#include "model/uDataTypes.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// A small-bore target: eleven rings, black from the 4 ring in, on a 170 mm card at 50 metres.
std::unique_ptr<TRange> SmallBoreRange() {
  auto range = std::make_unique<TRange>();
  range->SetDistance(50000.0);
  range->SetWidth(170);
  range->SetHeight(170);
  const double radii[] = {2.5, 5.2, 13.2, 21.2, 29.2, 37.2, 45.2, 53.2, 61.2, 69.2, 77.2};
  for (int i = 0; i < 11; ++i) {
    const bool black = i <= 7;
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(radii[i]);
    ring->SetRingColour(black ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255));
    ring->SetBorderColour(black ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0));
  }
  return range;
}

// The fullest card: 26 sighters and 100 scored shots round the centre.
void FillShots(TRawShots &shots) {
  std::mt19937 rng(42);
  std::normal_distribution<double> fall(0.0, 12.0);
  shots.BeginUpdate();
  for (int i = 0; i < 126; ++i) {
    TRawShot *shot = i < 26 ? shots.AddSighter() : shots.AddShot();
    shot->SetPosition({int(fall(rng)), int(fall(rng))});
  }
  shots.EndUpdate();
}

void BM_FullDrawing(benchmark::State &state, TTargetPaintOptions options) {
  const auto range = SmallBoreRange();
  TRawShots shots;
  FillShots(shots);
  TTargetPainter painter(*range, {800, 800}, shots);
  painter.SetPaintOptions(options);
  for (auto _ : state) {
    painter.ForceUpdate();
    benchmark::DoNotOptimize(painter.Image().constBits());
  }
}

constexpr TTargetPaintOptions cWindowOptions = TTargetPaintOptions(tpoTarget | tpoShots | tpoSighters | tpoGrid |
                                                                   tpoCrosshair | tpoColouredShots | tpoCoverCircle);
BENCHMARK_CAPTURE(BM_FullDrawing, dots_and_cover_circle, cWindowOptions)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullDrawing, letters_and_cover_circle, cWindowOptions | tpoShotsAsLetters)
    ->Unit(benchmark::kMillisecond);

// "Output plots as images...": one picture drawn and encoded as PNG.
void BM_RecordPicturePng(benchmark::State &state) {
  const auto range = SmallBoreRange();
  TRawShots shots;
  FillShots(shots);
  TTargetPainter painter(*range, {800, 800}, shots);
  painter.SetBackgroundColour(RecordPictureBackground);
  painter.SetPaintOptions(RecordPictureOptions);
  painter.SetGridSetting(tgoMinute);
  for (auto _ : state) {
    painter.ForceUpdate();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    painter.Image().save(&buffer, "PNG");
    benchmark::DoNotOptimize(buffer.size());
  }
}
BENCHMARK(BM_RecordPicturePng)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // The painter needs fonts, which need a GUI application; no display is needed.
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
