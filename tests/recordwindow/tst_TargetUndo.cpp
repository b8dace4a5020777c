// The record window's undo history, its one path after every change, and shot entry beyond the
// plain click: Shift+click and "Add Shots Over Holes" through existing holes, dragging a shot,
// the coordinate box beside the target, and positions typed on the keyboard.

#include "recordwindow/TargetFixture.h"

#include "painter/uTargetGraphs.h"
#include "recordwindow/uCoordinates.h"
#include "painter/uShotPosition.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "recordwindow/uTargetShotList.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QUndoStack>

namespace TargetTest {
namespace {

// Everything a change of the card shows: the shots, the score, the shot list, the graphs and the
// target as drawn.
struct TCardState {
  QStringList Shots;
  QString Score;
  QString Status;
  std::vector<QStringList> List;
  std::vector<QList<QPointF>> Graphs;
  QImage Target;

  bool operator==(const TCardState &other) const = default;
};

void PrintTo(const TCardState &state, std::ostream *os) {
  *os << state.Shots.join(QStringLiteral(" | ")).toStdString() << " score " << state.Score.toStdString();
}

class TargetUndo : public TTargetTestBase {
protected:
  void SetUp() override {
    TTargetTestBase::SetUp();
    // The graphs are part of what every change must refresh.
    ShowGraphs();
    ProgramSettings()
        .LocalSettings(QStringLiteral("TTarget"))
        .WriteBool(QStringLiteral("General"), QStringLiteral("PlotSightCorrected"), true);
  }

  static QList<QPointF> Series(TTarget *window, const char *name) {
    for (QChartView *graph : {window->ElevationGraph(), window->WindGraph()})
      for (QAbstractSeries *series : graph->chart()->series())
        if (series->objectName() == QLatin1String(name))
          return static_cast<QLineSeries *>(series)->points();
    ADD_FAILURE() << "no series " << name;
    return {};
  }

  static TCardState State(TTarget *window) {
    TCardState state;
    const TRawShots &shots = window->GetRecord()->Details()->Shots();
    for (int i = 0; i < shots.Count(); ++i) {
      const TRawShot &shot = *shots.Items(i);
      state.Shots.append(QStringLiteral("%1 %2,%3 %4/%5 %6%7")
                             .arg(shot.ShotNumber().Display())
                             .arg(shot.Position().X)
                             .arg(shot.Position().Y)
                             .arg(shot.Sights().X)
                             .arg(shot.Sights().Y)
                             .arg(shot.CallString(), shot.IsMiss() ? QStringLiteral(" miss") : QString()));
    }
    state.Score = window->DetailsModel()->Value(drScore);
    state.Status = window->DetailsModel()->Value(drStatus);
    for (int row = 0; row < window->ShotListModel()->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < slcCount; ++column)
        cells.append(window->ShotListModel()->Cell(row, column));
      state.List.push_back(cells);
    }
    for (const char *name : {"teeSeriesLeft", "teeSeriesLeftAdjusted", "teeSeriesBottom", "teeSeriesBottomAdjusted"})
      state.Graphs.push_back(Series(window, name));
    state.Target = window->FormPainter()->Image();
    return state;
  }

  // The graphs show what the card holds now: the series are those computed afresh from it.
  static void ExpectGraphsCurrent(TTarget *window) {
    const TTargetGraphData fresh = ComputeTargetGraphs(*window->GetRecord(), window->FormPainter()->Zoom(), true);
    const auto list = [](const std::vector<QPointF> &points) { return QList<QPointF>(points.begin(), points.end()); };
    EXPECT_EQ(Series(window, "teeSeriesLeft"), list(fresh.ElevationFall));
    EXPECT_EQ(Series(window, "teeSeriesLeftAdjusted"), list(fresh.ElevationCorrected));
    EXPECT_EQ(Series(window, "teeSeriesBottom"), list(fresh.WindFall));
    EXPECT_EQ(Series(window, "teeSeriesBottomAdjusted"), list(fresh.WindCorrected));
  }

  static void SelectShot(TTarget *window, int row) {
    window->ShotList()->setFocus();
    window->ShotList()->setCurrentIndex(window->ShotListModel()->index(row, slcShot));
    window->ShotList()->selectRow(row);
  }

  static void Drag(TTarget *window, QPoint from, QPoint to, bool escape = false) {
    QWidget *box = window->PaintBox();
    QTest::mouseMove(box, from);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    // Through a point between, as a hand moves.
    for (const QPoint &at : {from + (to - from) / 2, to}) {
      QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(box, &move);
    }
    if (escape)
      QTest::keyClick(box, Qt::Key_Escape);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }
};

// Each undoable change: done, undone and redone, the card's shots, score, shot list, graphs and
// drawn target are as before and after, and Edit names the step.
TEST_F(TargetUndo, EveryChangeUndoesAndRedoes) {
  struct TCase {
    const char *Name;
    const char *Step; // the step's name in the Edit menu
    std::function<void(TTarget *)> Do;
  };
  const std::vector<TCase> cases = {
      {"add", "Add Shot", [](TTarget *w) { ClickTarget(w, 120, -80); }},
      {"add through a hole with Shift", "Add Shot",
       [](TTarget *w) {
         const QPoint at = Pixel(w, 10, 10);
         QTest::mouseMove(w->PaintBox(), at);
         QTest::mouseClick(w->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, at);
       }},
      {"move with the coordinate box", "Move Shot 2",
       [](TTarget *w) {
         SelectShot(w, 1);
         w->Action("mniModifyPosition")->trigger();
         ClickTarget(w, -150, 60);
       }},
      {"drag", "Move Shot 3", [](TTarget *w) { Drag(w, Pixel(w, -20, 30), Pixel(w, 90, 140)); }},
      {"delete", "Delete Shot 2",
       [](TTarget *w) {
         SelectShot(w, 1);
         QTest::keyClick(w->ShotList(), Qt::Key_Delete);
       }},
      {"miss", "Make Shot 1 a Miss",
       [](TTarget *w) {
         SelectShot(w, 0);
         w->Action("mniMakeMiss")->trigger();
       }},
      {"cross-shot", "Mark Shot 3 a Cross-Shot",
       [](TTarget *w) {
         SelectShot(w, 2);
         w->Action("mniMakeCrossShot")->trigger();
       }},
      {"elevation", "Change Elevation of Shot 2",
       [](TTarget *w) {
         ClickCell(w->ShotList(), 1, slcElevation);
         TypeIntoEditor(w->ShotList(), "1");
       }},
      {"windage", "Change Windage of Shot 1",
       [](TTarget *w) {
         ClickCell(w->ShotList(), 0, slcWindage);
         TypeIntoEditor(w->ShotList(), "1.5L");
       }},
      {"call", "Change Call of Shot 3",
       [](TTarget *w) {
         w->ShotListModel()->setData(w->ShotListModel()->index(2, slcCall), QStringLiteral("High-Left"));
       }},
      {"typed position", "Add Shot", [](TTarget *w) { w->EnterTypedPosition("40 -25"); }},
      {"clear", "Clear Record",
       [this](TTarget *w) {
         Script.Results = {drYes};
         w->Action("mniClear")->trigger();
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0, 10}, {50, 50, 10}, {-20, 30, 10}}));
    QUndoStack *history = window->UndoStack();
    const TCardState before = State(window);
    const int steps = history->count();
    c.Do(window);
    const TCardState after = State(window);
    ASSERT_NE(after, before);
    ASSERT_EQ(history->count(), steps + 1);
    EXPECT_TRUE(window->Edited());
    ExpectGraphsCurrent(window);
    EXPECT_EQ(window->Action("mniUndo")->text().remove(u'&'), QStringLiteral("Undo %1").arg(c.Step));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State(window), before);
    ExpectGraphsCurrent(window);
    EXPECT_EQ(window->Action("mniRedo")->text().remove(u'&'), QStringLiteral("Redo %1").arg(c.Step));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(State(window), after);
    window->UndoStack()->undo();
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(State(window), after);
    ExpectGraphsCurrent(window);
    window->close();
    QApplication::processEvents();
  }
}

// Sighters and their conversion: undoing the conversion keeps the sighters as sighters, undoing
// the last sighter takes the card back into its sighting phase, and redo brings both back without
// asking again.
TEST_F(TargetUndo, SighterConversionUndoes) {
  TTarget *window = Open(AddRecord(AddForm(2, 5)));
  int asked = 0;
  TSightersDialog::SetTestHook([&](TSightersDialog &box) {
    ++asked;
    box.Choices()->setCurrentIndex(0); // score both sighters
    QTest::keyClick(&box, Qt::Key_Return);
  });
  ClickTarget(window, 30, 40);
  ClickTarget(window, -60, 10);
  ASSERT_EQ(asked, 1);
  ASSERT_EQ(Labels(window), QStringList({"1", "2"}));
  EXPECT_EQ(window->Action("mniUndo")->text().remove(u'&'), "Undo Convert Sighters");
  const TCardState converted = State(window);
  window->UndoStack()->undo();
  EXPECT_EQ(Labels(window), QStringList({"A", "B"}));
  EXPECT_FALSE(window->DoingSighters());
  window->UndoStack()->undo();
  EXPECT_EQ(Labels(window), QStringList({"A"}));
  EXPECT_TRUE(window->DoingSighters());
  window->UndoStack()->redo();
  window->UndoStack()->redo();
  EXPECT_EQ(State(window), converted);
  EXPECT_EQ(asked, 1);
  // The next click scores shot 3.
  ClickTarget(window, 0, 0);
  EXPECT_EQ(Labels(window), QStringList({"1", "2", "3"}));
  TSightersDialog::SetTestHook({});
}

// The spin steps of one sight cell are one step of the history; the graphs follow each step.
TEST_F(TargetUndo, SpinStepsAreOneStep) {
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0, 10}, {50, 50, 10}, {-20, 30, 10}}));
  const TCardState before = State(window);
  ClickCell(window->ShotList(), 2, slcElevation);
  QWidget *editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(editor, Qt::Key_Up);
    ExpectGraphsCurrent(window);
    // The editor stays open between the steps.
    EXPECT_EQ(QApplication::focusWidget(), editor);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(window->GetRecord()->Details()->Shots().Items(2)->Sights().Y, 10.75);
  EXPECT_EQ(window->UndoStack()->count(), 1);
  window->UndoStack()->undo();
  EXPECT_EQ(State(window), before);
}

// Shot 3's elevation typed in the shot list moves the sight-corrected elevation graph at once.
TEST_F(TargetUndo, SightEditReplotsTheGraphsAtOnce) {
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0, 10}, {50, 50, 10}, {-20, 30, 10}, {5, 5, 10}}));
  const QList<QPointF> corrected = Series(window, "teeSeriesLeftAdjusted");
  ASSERT_EQ(corrected.size(), 5);
  ClickCell(window->ShotList(), 2, slcElevation);
  TypeIntoEditor(window->ShotList(), "1");
  const QList<QPointF> now = Series(window, "teeSeriesLeftAdjusted");
  ASSERT_EQ(now.size(), 5);
  // Shot 3 and shot 4, which carries the change on, are 9 minutes higher in the corrected fall.
  EXPECT_NE(now[3], corrected[3]);
  EXPECT_NE(now[4], corrected[4]);
  EXPECT_EQ(now[1], corrected[1]);
  ExpectGraphsCurrent(window);
}

// A click over a shot adds nothing unless Shift is held or "Add Shots Over Holes" is on.
TEST_F(TargetUndo, ShotsThroughExistingHoles) {
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{20, 20}}));
  const QPoint hole = Pixel(window, 20, 20);
  QTest::mouseMove(window->PaintBox(), hole);
  QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::NoModifier, hole);
  EXPECT_EQ(window->GetRecord()->Shots().Count(), 1);
  QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, hole);
  ASSERT_EQ(window->GetRecord()->Shots().Count(), 2);
  EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(1)->Position(), (TPoint{20, 20}));
  QAction *over = window->Action("mniAddOverHoles");
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->isCheckable());
  EXPECT_FALSE(over->toolTip().isEmpty());
  EXPECT_FALSE(over->statusTip().isEmpty());
  over->trigger();
  QTest::mouseMove(window->PaintBox(), hole + QPoint(1, 0));
  EXPECT_EQ(window->PaintBox()->cursor().shape(), Qt::CrossCursor);
  QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::NoModifier, hole);
  QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::NoModifier, hole);
  EXPECT_EQ(window->GetRecord()->Shots().Count(), 4);
  over->trigger();
  QTest::mouseClick(window->PaintBox(), Qt::LeftButton, Qt::NoModifier, hole);
  EXPECT_EQ(window->GetRecord()->Shots().Count(), 4);
}

// A dragged shot follows the mouse and lands where it is let go, as one step; Escape puts it back
// and leaves the card untouched.
TEST_F(TargetUndo, DraggingAShot) {
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0}, {100, 100}}));
  const TCardState before = State(window);
  Drag(window, Pixel(window, 100, 100), Pixel(window, 100, 100) + QPoint(40, 0), true);
  EXPECT_EQ(State(window), before);
  EXPECT_FALSE(window->Edited());
  EXPECT_EQ(window->UndoStack()->count(), 0);
  EXPECT_FALSE(window->DraggingShot());

  Drag(window, Pixel(window, 100, 100), Pixel(window, -200, 250));
  const TPoint moved = window->GetRecord()->Details()->Shots().Items(1)->Position();
  EXPECT_NEAR(moved.X, -200, 3);
  EXPECT_NEAR(moved.Y, 250, 3);
  EXPECT_EQ(window->GetRecord()->Shots().Count(), 2);
  EXPECT_TRUE(window->Edited());
  EXPECT_EQ(window->UndoStack()->count(), 1);
  window->UndoStack()->undo();
  EXPECT_EQ(State(window), before);
}

// The coordinate box opens beside the target, wholly on the screen, and takes a typed position.
TEST_F(TargetUndo, CoordinateBoxBesideTheTarget) {
  TTarget *window = Open(AddRecord(AddForm(0, 10), {{0, 0}, {100, 100}}));
  const QRect available = window->screen()->availableGeometry();
  // With room right of the target, with room only left of it, and with the window filling the screen.
  const QRect places[] = {QRect(available.topLeft(), QSize(available.width() / 2, available.height() * 3 / 4)),
                          QRect(available.topLeft() + QPoint(available.width() / 2, 0),
                                QSize(available.width() / 2, available.height() * 3 / 4)),
                          available};
  for (const QRect &place : places) {
    window->setGeometry(place);
    QTest::qWait(50);
    SelectShot(window, 1);
    window->Action("mniModifyPosition")->trigger();
    TCoordinatesDialog *box = window->CoordBox();
    ASSERT_NE(box, nullptr);
    QApplication::processEvents();
    const QRect target(window->PaintBox()->mapToGlobal(QPoint(0, 0)), window->PaintBox()->size());
    // Off the target wherever there is room for that.
    if (&place != &places[2]) {
      EXPECT_FALSE(box->frameGeometry().intersects(target))
          << "box " << box->frameGeometry().x() << "," << box->frameGeometry().y() << " " << box->width() << "x"
          << box->height() << " target " << target.x() << "," << target.y() << " " << target.width() << "x"
          << target.height() << " screen " << available.width() << "x" << available.height() << " window "
          << window->x() << " " << window->width();
    }
    EXPECT_TRUE(available.contains(box->frameGeometry()));
    // Bad text is refused in the box; good text moves the shot and closes it.
    box->PositionEdit()->setText(QStringLiteral("1R"));
    QTest::keyClick(box->PositionEdit(), Qt::Key_Return);
    EXPECT_FALSE(box->Message().isEmpty());
    if (&place == &places[0]) {
      TestSupport::SaveScreenshot(*box, QStringLiteral("coordinate-box.png"));
      TestSupport::SaveScreenshot(*window, QStringLiteral("record-window-modify.png"));
    }
    EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(1)->Position(), (TPoint{100, 100}));
    box->PositionEdit()->setText(QStringLiteral("-30 45"));
    QTest::keyClick(box->PositionEdit(), Qt::Key_Return);
    EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(1)->Position(), (TPoint{-30, 45}));
    EXPECT_FALSE(window->Modifying());
    window->UndoStack()->undo();
    QApplication::processEvents();
  }
}

// Positions typed into the record window: good texts add a shot where they say, bad ones are
// refused with a message and leave the card as it was.
TEST_F(TargetUndo, TypedPositions) {
  TTarget *window = Open(AddRecord(AddForm(0, 20)));
  const int minute = GetMinuteGridWidth(*window->GetRange(), ProgramSettings().MoAConvention());
  ASSERT_GT(minute, 0);
  struct TGood {
    const char *Text;
    double X, Y; // millimetres, or minutes when Minutes
    bool Minutes;
  };
  const TGood good[] = {{"12 -30", 12, -30, false},
                        {"12mm, -30mm", 12, -30, false},
                        {" -7.4   3.6 ", -7, 4, false},
                        {"0.5R 1.25H", 0.5, 1.25, true},
                        {"0.5L 1.25L", -0.5, -1.25, true},
                        {"0.5 r 1.25 h", 0.5, 1.25, true},
                        {"0 2H", 0, 2, true},
                        {"1.5L 0", -1.5, 0, true}};
  int count = 0;
  for (const TGood &c : good) {
    SCOPED_TRACE(c.Text);
    window->PositionEdit()->setText(QString::fromLatin1(c.Text));
    QTest::keyClick(window->PositionEdit(), Qt::Key_Return);
    ASSERT_EQ(window->GetRecord()->Shots().Count(), ++count);
    const TPoint expected =
        c.Minutes ? TPoint{int(std::lround(c.X * minute)), int(std::lround(c.Y * minute))} : TPoint{int(c.X), int(c.Y)};
    EXPECT_EQ(window->GetRecord()->Details()->Shots().Items(count - 1)->Position(), expected);
    EXPECT_TRUE(window->PositionMessage().isEmpty());
    EXPECT_TRUE(window->PositionEdit()->text().isEmpty());
  }
  const char *bad[] = {"",         "12",      "12 -30 4", "abc",   "0.5D 1H", "0.5R 1.25R", "1H 0.5R",
                       "-0.5R 1H", "12mm 1H", "0.5R -30", "1e3 2", "12 - 30", "99999999 0"};
  const TCardState before = State(window);
  const int steps = window->UndoStack()->count();
  for (const char *text : bad) {
    SCOPED_TRACE(text);
    window->PositionEdit()->setText(QString::fromLatin1(text));
    QTest::keyClick(window->PositionEdit(), Qt::Key_Return);
    EXPECT_FALSE(window->PositionMessage().isEmpty());
    EXPECT_TRUE(window->PositionMessage().contains(QStringLiteral("0.5R 1.25H")));
    EXPECT_EQ(window->PositionEdit()->text(), QString::fromLatin1(text));
    EXPECT_EQ(State(window), before);
    EXPECT_EQ(window->UndoStack()->count(), steps);
  }
  EXPECT_FALSE(window->PositionEdit()->toolTip().isEmpty());
  EXPECT_FALSE(window->PositionEdit()->statusTip().isEmpty());
}

// A tight 600-yard group as a shooter enters it: shots through the holes already on the card.
TEST_F(TargetUndo, TightGroupScreenshot) {
  TProviderRangeItem *item = Database->Ranges()->AddNew();
  TRange *range = item->Data();
  range->SetName(QStringLiteral("600 yd"));
  range->SetMeasurement(QStringLiteral("Yards"));
  range->SetDistance(DistanceToFloat(QStringLiteral("600"), range->Measurement()));
  range->SetWidth(1829);
  range->SetHeight(1829);
  const double radii[] = {76.2, 152.4, 228.6, 304.8, 457.2, 609.6, 762};
  const char *labels[] = {"X", "10", "9", "8", "7", "6", "5"};
  for (int i = 0; i < 7; ++i) {
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(radii[i]);
    ring->SetRingColour(i < 5 ? RGBToColor(0, 0, 0) : RGBToColor(255, 255, 255));
    ring->SetBorderColour(i < 5 ? RGBToColor(255, 255, 255) : RGBToColor(0, 0, 0));
    ring->Score() = TRingScore(QString::fromLatin1(labels[i]), i == 0 ? 10 : 10 - (i - 1), i == 0 ? 1 : 0);
  }
  Database->Commit();
  Range = range->PrimaryKey();
  TTarget *window = Open(AddRecord(AddForm(0, 15)));
  window->resize(1100, 700);
  window->ZoomToBullseye();
  QApplication::processEvents();
  const TPoint holes[] = {{10, 20}, {10, 20},  {-15, 5}, {12, 18}, {-15, 5},  {30, -10}, {10, 20}, {0, 40},
                          {-5, 0},  {30, -10}, {11, 21}, {-15, 6}, {-40, 15}, {0, 40},   {10, 20}};
  // The first shots with Shift+click, the rest with "Add Shots Over Holes" on.
  int placed = 0;
  for (const TPoint &hole : holes) {
    if (placed++ == 7)
      window->Action("mniAddOverHoles")->trigger();
    const QPoint at = Pixel(window, hole.X, hole.Y);
    QTest::mouseMove(window->PaintBox(), at);
    QTest::mouseClick(window->PaintBox(), Qt::LeftButton, placed <= 7 ? Qt::ShiftModifier : Qt::NoModifier, at);
  }
  EXPECT_EQ(window->GetRecord()->Shots().Count(), 15);
  EXPECT_EQ(window->DetailsModel()->Value(drStatus), "Complete");
  TestSupport::SaveScreenshot(*window, QStringLiteral("record-window-tight-group.png"));
}

} // namespace
} // namespace TargetTest
