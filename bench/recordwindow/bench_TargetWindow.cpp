// One click on the record window's target that adds a shot to a card of 100 shots: the shot is
// scored, the step is recorded in the undo history (the card's shots kept before and after), the
// shot list and the score rows are refilled, both graphs replotted and the target, the shot list
// and the details grid are repainted, with the target at 800 x 800 pixels. It has to stay inside a
// frame (16 ms). Undoing and redoing that step is measured as well.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; HOME and the XDG folders point into a
// temporary folder, so no real settings are read or written.

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "shell/uAppManager.h"
#include "recordwindow/uTarget.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetPaintBox.h"

#include <QUndoStack>

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

void SetEnv(const char *name, const QString &value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }

TTarget *gWindow = nullptr;

QUuid MakeRecord(TShootSqlDatabase &database) {
  TProviderShooterItem *shooter = database.Shooters()->AddNew();
  shooter->Data()->SetName(QStringLiteral("Bench Shooter"));
  TProviderFormItem *form = database.Forms()->AddNew();
  form->Data()->SetName(QStringLiteral("Long string"));
  form->Data()->SetShots(1000);
  TProviderRangeItem *rangeItem = database.Ranges()->AddNew();
  TRange &range = *rangeItem->Data();
  range.SetName(QStringLiteral("Bench 300"));
  range.SetMeasurement(QStringLiteral("Yards"));
  range.SetDistance(DistanceToFloat(QStringLiteral("300"), range.Measurement()));
  range.SetWidth(1200);
  range.SetHeight(1200);
  const double radii[] = {25, 50, 100, 200, 300, 400, 500, 600};
  for (int i = 0; i < 8; ++i) {
    TRangeRing *ring = range.Rings().Add();
    ring->SetRadius(radii[i]);
    ring->SetRingColour(i < 3 ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255));
    ring->SetBorderColour(i < 3 ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0));
    ring->Score() = TRingScore(QString::number(10 - i), 10 - i, i == 0 ? 1 : 0);
  }
  database.Commit();

  std::unique_ptr<TProviderDetailsSql> recordset = database.DetailsInterface().NewRecordset();
  TShootDetails &details = *static_cast<TShootDetails *>(recordset->AddNew()->Data());
  details.Keys().SetShooterName(shooter->Data()->PrimaryKey());
  details.Keys().SetFormName(form->Data()->PrimaryKey());
  details.Keys().SetRangeName(range.PrimaryKey());
  details.Shots().SetSightersDone(true);
  std::mt19937 rng(7);
  std::normal_distribution<double> fall(0.0, 80.0);
  details.Shots().BeginUpdate();
  for (int i = 0; i < 100; ++i) {
    TRawShot *shot = details.Shots().AddShot();
    shot->SetPosition(TPoint{int(fall(rng)), int(fall(rng))});
    shot->SetSights(RealPoint(0.25 * (i % 5), 10 + 0.25 * (i % 3)));
  }
  details.Shots().EndUpdate();
  database.DetailsInterface().CommitRecordset(*recordset);
  return details.Guid();
}

void BM_ClickAddsShot(benchmark::State &state) {
  TTarget &window = *gWindow;
  TTargetPaintBox *box = window.PaintBox();
  const TPoint pixel = window.FormPainter()->ScaleRadialPointToDisplay(TPoint{450, -420});
  const QPoint at(pixel.X, pixel.Y);
  for (auto _ : state) {
    // A real click: the press and the release, through the application as the mouse sends them.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    box->repaint();
    window.ShotList()->viewport()->repaint();
    window.Details()->viewport()->repaint();
    state.PauseTiming();
    // Back to 100 shots for the next round, through the history the click wrote.
    if (window.GetRecord()->Shots().Count() <= 100 || !window.UndoStack()->canUndo()) {
      state.SkipWithError("the click added no shot, or recorded no step");
      break;
    }
    window.UndoStack()->undo();
    state.ResumeTiming();
  }
  state.counters["shots"] = window.GetRecord()->Shots().Count() + 1;
  state.counters["steps"] = window.UndoStack()->count();
}
BENCHMARK(BM_ClickAddsShot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Ctrl+Z and Ctrl+Shift+Z on the 101-shot card: the shots put back, scored and everything redrawn.
void BM_UndoRedoShot(benchmark::State &state) {
  TTarget &window = *gWindow;
  TTargetPaintBox *box = window.PaintBox();
  const TPoint pixel = window.FormPainter()->ScaleRadialPointToDisplay(TPoint{-450, 420});
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(pixel.X, pixel.Y));
  bool undo = true;
  for (auto _ : state) {
    QTest::keyClick(&window, Qt::Key_Z, undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    undo = !undo;
    box->repaint();
    window.ShotList()->viewport()->repaint();
    window.Details()->viewport()->repaint();
  }
  state.counters["shots"] = window.GetRecord()->Shots().Count();
}
BENCHMARK(BM_UndoRedoShot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One zoom step and both graphs beside the target refilled, rescaled and painted.
void BM_ZoomReplotsGraphs(benchmark::State &state) {
  TTarget &window = *gWindow;
  bool in = true;
  for (auto _ : state) {
    window.FormPainter()->SetZoom(in ? 2.0 : 1.0);
    in = !in;
    window.ReplotGraphs();
    window.ElevationGraph()->repaint();
    window.WindGraph()->repaint();
  }
  state.counters["shots"] = window.GetRecord()->Shots().Count();
}
BENCHMARK(BM_ZoomReplotsGraphs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir sandbox;
  SetEnv("HOME", sandbox.path() + "/home");
  SetEnv("XDG_DATA_HOME", sandbox.path() + "/data");
  SetEnv("XDG_CONFIG_HOME", sandbox.path() + "/config");
  SetEnv("XDG_CACHE_HOME", sandbox.path() + "/cache");
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const TProgramFoundationScope foundation;
  QApplication app(argc, argv);
  {
    TShootSqlDatabase database(sandbox.filePath(QStringLiteral("bench.db")));
    database.Initialise();
    const QUuid guid = MakeRecord(database);
    TAppManager &manager = TAppManager::GetInstance();
    manager.SetTargetFactory([&database] { return new TTarget(database); });
    manager.LoadTarget(guid);
    gWindow = static_cast<TTarget *>(manager.Targets(0)->Widget());
    gWindow->show();
    gWindow->PaintBox()->setFixedSize(800, 800);
    gWindow->resize(gWindow->sizeHint().expandedTo(QSize(1200, 900)));
    QApplication::processEvents();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    manager.CloseAllTargets();
    QApplication::processEvents();
    TAppManager::FreeInstance();
  }
  return 0;
}
