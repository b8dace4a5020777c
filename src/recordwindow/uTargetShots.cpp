// The record window's shot entry: clicks on the target, the sighter and call dialogs, moving a
// shot (by the coordinate box or by dragging it), misses and cross-shots, deleting and clearing,
// positions typed on the keyboard, the shot list and its editors, zoom and the shot hints. Every
// change of the shots is a step of the undo history (ChangeCard) and ends in CardChanged.

#include "recordwindow/uTarget.h"

#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderRecords.h"
#include "shell/uDialogs.h"
#include "recordwindow/uCoordinates.h"
#include "recordwindow/uPlaceCall.h"
#include "recordwindow/uSighters.h"
#include "recordwindow/uTargetDetailsGrid.h"
#include "painter/uTargetPaint.h"
#include "recordwindow/uTargetPaintBox.h"
#include "recordwindow/uTargetShotList.h"
#include "recordwindow/uTargetSpinEdit.h"
#include "painter/uShotPosition.h"
#include "recordwindow/uTargetUndo.h"

#include <QChartView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>

#include <utility>

namespace {
// Extra width of a sight column while it is edited, and of the elevation columns for large sights.
constexpr int EditingWidening = 12;
constexpr int LargeElevationWidening = 4;
} // namespace

// ---- Painter ------------------------------------------------------------------------------------

void TTarget::CreateBackgroundBitmap() {
  // Nothing is built without a range.
  TRange *range = GetRange();
  if (!range)
    return;
  // expandedTo(1, 1) keeps a box with no size yet, before layout, from giving the painter an empty
  // image.
  FPainter = std::make_unique<TTargetPainter>(*range, FPaintBox->size().expandedTo(QSize(1, 1)));
  FPainter->SetMoAConvention(ProgramSettings().MoAConvention());
  // The default zoom sets the starting scale: for example, tdz200 gives zoom 2 and tdz75 gives
  // 0.75.
  switch (FDefaultZoom) {
  case tdzAimingMark:
    FPainter->ZoomAimingMark();
    break;
  case tdzBullseye:
    FPainter->ZoomBullseye();
    break;
  case tdz100:
    FPainter->SetZoom(1);
    break;
  case tdz200:
    FPainter->SetZoom(2);
    break;
  case tdz75:
    FPainter->SetZoom(0.75);
    break;
  }
  // The box gets the painter before FullRepaint, so the update it requests shows the new image.
  FPaintBox->SetPainter(FPainter.get());
  FullRepaint();
  UpdateZoomPanel();
}

void TTarget::FreeBackgroundBitmap() {
  // The box is detached before the painter is freed, so its paintEvent never reaches a freed
  // painter.
  FPaintBox->SetPainter(nullptr);
  FPainter.reset();
}

void TTarget::FullRepaint() {
  if (!FPainter || !GetRecord())
    return;
  // Size, shots, options and grid are all set between BeginUpdate and EndUpdate, and the box is
  // asked to repaint only afterwards.
  FPainter->BeginUpdate();
  FPainter->SetDimensions(FPaintBox->size().expandedTo(QSize(1, 1)));
  FPainter->SetShots(GetRecord()->Shots());
  // Target, shots and sighters are always drawn; each checked toolbar button adds its layer.
  TTargetPaintOptions options(tpoTarget | tpoShots | tpoSighters);
  if (FCrosshair->isChecked())
    options |= tpoCrosshair;
  if (FGridMinute->isChecked() || FGridHalf->isChecked())
    options |= tpoGrid;
  if (FBorder->isChecked())
    options |= tpoBorder;
  if (FCoverCircle->isChecked())
    options |= tpoCoverCircle;
  if (FCEPCircle->isChecked())
    options |= tpoCEPCircle;
  if (FR90Circle->isChecked())
    options |= tpoR90Circle;
  if (FCentreEllipse->isChecked())
    options |= tpoCentreEllipse;
  // Exactly one of letters and coloured shots is set.
  options |= FLetters->isChecked() ? tpoShotsAsLetters : tpoColouredShots;
  // With only the corrected shots plotted the target shows them too, and the cover circle round
  // them; otherwise it shows where the shots fell, which is where a click puts a shot.
  if (FPlotCorrected->isChecked() && !FPlotFallOfShot->isChecked())
    options |= tpoSightCorrected;
  FPainter->SetPaintOptions(options);
  // The minute grid is used when its button is checked, and half-minute otherwise; tpoGrid above
  // decides whether any grid shows.
  FPainter->SetGridSetting(FGridMinute->isChecked() ? tgoMinute : tgoHalfMinute);
  FPainter->EndUpdate();
  FPaintBox->update();
}

TColor TTarget::ShotColour(int index) const {
  const TShootRecord *record = GetRecord();
  // Gives 0 without a record or a painter.
  if (!record || !FPainter)
    return 0;
  // In coloured mode the painter's colour for the shot's index is used; in letter mode a painter
  // colour slot is picked by the kind of shot.
  if (!FLetters->isChecked())
    return FPainter->ShotColour(index);
  const TProcessedShot &shot = *record->Shots().Items(index);
  // A sighter is tested before a miss, so a sighter that missed takes the sighter slot.
  if (shot.ShotNumber().IsSighter())
    return FPainter->ShotColour(3);
  if (shot.IsMiss())
    return FPainter->ShotColour(1);
  if (shot.ShotNumber().IsConvertedSighter())
    return FPainter->ShotColour(7);
  return FPainter->ShotColour(0);
}

TSubtendedAngleString TTarget::GetShotMoADisplay(int index) const {
  return ShotMoADisplay(*GetRecord()->Shots().Items(index), FMoADisplayMode);
}

// False when there is no record.
bool TTarget::RecordComplete() const { return GetRecord() && GetRecord()->Shots().Complete(); }

// ---- The mouse on the target --------------------------------------------------------------------

void TTarget::SetTargetCursor(Qt::CursorShape shape) {
  // The cross state is remembered because the mouse-up handler decides by it whether a click adds
  // a shot.
  FCursorIsCross = shape == Qt::CrossCursor;
  FPaintBox->setCursor(shape);
}

void TTarget::PaintBoxMouseMove(const QPoint &pixel) {
  if (!FPainter || !GetRecord())
    return;
  const TPoint point{pixel.x(), pixel.y()};
  // A drag begins once the mouse has moved the system drag distance, measured as a Manhattan
  // length, from the press. For example, with a distance of 10, a press at (100,100) and a move to
  // (104,107) gives 11, so the drag starts.
  if (FDragIndex >= 0 && (FDragging || (pixel - FDragPress).manhattanLength() >= QApplication::startDragDistance())) {
    DragShotTo(pixel);
    return;
  }
  const int hit = FPainter->HitTestByIndex(point);
  // The base cursor is a cross while shots are still needed or a shot is being modified, and an
  // arrow otherwise.
  SetTargetCursor(!RecordComplete() || FModifying ? Qt::CrossCursor : Qt::ArrowCursor);
  // "Add Shots Over Holes" keeps the cross over the shots: every click adds.
  const bool forced = FAddOverHoles && FAddOverHoles->isChecked() && !RecordComplete();
  if (hit < 0) {
    FPrevMouseIdx = -1;
    FHintTimer->stop();
    QToolTip::hideText();
  } else {
    // Moving straight from one shot onto another hides the old hint and shows the new one without
    // waiting.
    const bool another = FPrevMouseIdx >= 0 && FPrevMouseIdx != hit;
    if (another)
      QToolTip::hideText();
    if (!forced && !FModifying)
      SetTargetCursor(Qt::WhatsThisCursor);
    FHintPixel = pixel;
    if (FPrevMouseIdx != hit) {
      FPrevMouseIdx = hit;
      // A pause of 0 shows the hint at once; otherwise the hint timer starts with that pause.
      if (another || FHintPause == 0)
        ShowHint();
      else
        FHintTimer->start(FHintPause);
    }
  }
  // For example, on a range 200 mm wide an X of 120 mm is off the card, and the cursor becomes an
  // arrow unless off-target plotting is allowed.
  const TPoint mm = FPainter->ScreenToRadialMillimetres(point);
  const TRange &range = *GetRange();
  if ((std::abs(mm.X) > range.Width() / 2 || std::abs(mm.Y) > range.Height() / 2) && !FPlotOffTarget)
    SetTargetCursor(Qt::ArrowCursor);
  // Panel 1 shows millimetres, panel 2 minutes in eighths, and panel 3 takes the position
  // messages.
  FPanels[1]->setText(QStringLiteral("XY: %1mm, %2mm").arg(mm.X).arg(mm.Y));
  TSubtendedAngle angle;
  range.AngleForPoint(mm, angle);
  angle.SetMoAConvention(ProgramSettings().MoAConvention());
  const TSubtendedAngleString text = angle.ToSAString(samMinutes, sapCartesian, sarEighths, sauDisplacement);
  FPanels[2]->setText(QStringLiteral("XY: %1', %2'").arg(text.X, text.Y));
}

QString TTarget::ShotHint(int index) const {
  const TProcessedShot &shot = *GetRecord()->Shots().Items(index);
  const QColor text = QToolTip::palette().color(QPalette::ToolTipText);
  // The label colour is worked out from the shot's colour and the tooltip's text colour.
  const TColor label = HintLabelColour(ShotColour(index), RGBToColor(text.red(), text.green(), text.blue()));
  return ShotHintText(shot, label, GetShotMoADisplay(index));
}

void TTarget::ShowHint() {
  // Guards against a hovered index that is stale because shots were deleted while the hint timer
  // was running.
  if (FPrevMouseIdx < 0 || !GetRecord() || FPrevMouseIdx >= GetRecord()->Shots().Count())
    return;
  // The hint stays while the mouse stays near the shot.
  const QRect area(FHintPixel - QPoint(8, 8), QSize(16, 16));
  // The hint sits on a 16x16 area centred on the pixel and lasts up to 60 seconds.
  QToolTip::showText(FPaintBox->mapToGlobal(FHintPixel), ShotHintHtml(ShotHint(FPrevMouseIdx)), FPaintBox, area, 60000);
}

void TTarget::PaintBoxEnter() {}

void TTarget::PaintBoxLeave() {
  FHintTimer->stop();
  // Forgetting the hovered shot makes re-entering over the same shot show its hint again.
  FPrevMouseIdx = -1;
}

bool TTarget::MayPlaceAt(const TPoint &mm) const {
  const TRange *range = GetRange();
  if (!range)
    return false;
  // Applies the same half-width and half-height test the cursor uses; with no range nothing may be
  // placed.
  return FPlotOffTarget || (std::abs(mm.X) <= range->Width() / 2 && std::abs(mm.Y) <= range->Height() / 2);
}

void TTarget::PaintBoxMouseDown(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // Drag state is cleared on every press, including the presses that return early below.
  FDragIndex = -1;
  FDragging = false;
  FDragCancelled = false;
  if (!GetRecord() || !FPainter || !FLoaded || button != Qt::LeftButton || FModifying)
    return;
  // A press on a shot may start a drag, unless the click is to add a shot through it.
  if (modifiers & Qt::ShiftModifier || (FAddOverHoles->isChecked() && !RecordComplete()))
    return;
  const int hit = FPainter->HitTestByIndex(TPoint{pixel.x(), pixel.y()});
  if (hit < 0)
    return;
  FDragIndex = hit;
  FDragPress = pixel;
  // The starting position is kept so that a release or Escape can put the shot back.
  FDragOrigin = GetRecord()->Details()->Shots().Items(hit)->Position();
}

void TTarget::DragShotTo(const QPoint &pixel) {
  TShootRecord *record = GetRecord();
  // The index is checked again because the shots may have changed since the press.
  if (!record || FDragIndex < 0 || FDragIndex >= record->Details()->Shots().Count())
    return;
  if (!FDragging) {
    // The first move of a drag hides the hint and shows the closed hand; later moves only
    // reposition the shot.
    FDragging = true;
    FHintTimer->stop();
    QToolTip::hideText();
    SetTargetCursor(Qt::ClosedHandCursor);
  }
  // The shot follows the mouse on the target; the history gets one step when it is let go.
  record->Details()
      ->Shots()
      .Items(FDragIndex)
      ->SetPosition(FPainter->ScreenToRadialMillimetres({pixel.x(), pixel.y()}));
  FullRepaint();
}

void TTarget::EndShotDrag(const QPoint &pixel) {
  const int index = FDragIndex;
  FDragIndex = -1;
  FDragging = false;
  TShootRecord *record = GetRecord();
  if (!record || index < 0 || index >= record->Details()->Shots().Count())
    return;
  const TPoint mm = FPainter->ScreenToRadialMillimetres({pixel.x(), pixel.y()});
  // Back where it was, so that the step starts from there; let go off the card where shots must
  // stay on it, the shot stays where it was.
  record->Details()->Shots().Items(index)->SetPosition(FDragOrigin);
  // MoveShot pushes the undo step. Otherwise CardChanged(false) redraws the restored position
  // without marking the record edited.
  if (MayPlaceAt(mm))
    MoveShot(index, mm);
  else
    CardChanged(false);
  // Running the hover logic again at the drop point sets the cursor and hint for where the mouse
  // now is.
  PaintBoxMouseMove(pixel);
}

void TTarget::CancelShotDrag() {
  // Only a drag that has really started is cancelled; a press that has not yet moved is only
  // forgotten.
  const bool dragging = FDragging;
  const int index = FDragIndex;
  FDragIndex = -1;
  FDragging = false;
  TShootRecord *record = GetRecord();
  if (!dragging || !record || index < 0 || index >= record->Details()->Shots().Count())
    return;
  // The flag makes the coming mouse-up do nothing, so letting go after Escape adds no shot.
  FDragCancelled = true;
  record->Details()->Shots().Items(index)->SetPosition(FDragOrigin);
  // Nothing changed: the card is as it was before the press.
  CardChanged(false);
  SetTargetCursor(Qt::ArrowCursor);
}

void TTarget::PaintBoxKey(int key) {
  if (key == Qt::Key_Escape)
    CancelShotDrag();
}

void TTarget::PaintBoxMouseUp(const QPoint &pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // A right-button release does nothing here.
  if (!GetRecord() || !FPainter || button == Qt::RightButton || !FLoaded)
    return;
  // A finished drag ends here and never adds a shot.
  if (FDragging) {
    EndShotDrag(pixel);
    return;
  }
  FDragIndex = -1;
  // exchange clears the flag and returns its old value, so exactly one release is swallowed after
  // Escape.
  if (std::exchange(FDragCancelled, false))
    return;
  // The cursor decides what a click does; a click that came without a move decides it here.
  PaintBoxMouseMove(pixel);
  const TPoint mm = FPainter->ScreenToRadialMillimetres(TPoint{pixel.x(), pixel.y()});
  // While modifying, a click moves the current shot to the clicked point whatever the cursor
  // shows.
  if (FModifying) {
    MoveShot(CurrentShotIndex(), mm);
    return;
  }
  // With Shift, or with "Add Shots Over Holes", a click over a shot adds one through its hole.
  const bool forced = (modifiers & Qt::ShiftModifier) || FAddOverHoles->isChecked();
  // Adds when the cursor was a cross, or when the add is forced and the point may be placed; never
  // on a complete card.
  if ((FCursorIsCross || (forced && MayPlaceAt(mm))) && !RecordComplete())
    AddPoint(mm.X, mm.Y);
}

void TTarget::MoveShot(int index, const TPoint &mm) {
  // An out-of-range index pushes no step, but modifying still ends below.
  if (index >= 0 && GetRecord() && index < GetRecord()->Details()->Shots().Count())
    ChangeCard(QStringLiteral("Move %1").arg(ShotName(index)),
               [this, index, mm] { GetRecord()->Details()->Shots().Items(index)->SetPosition(mm); });
  if (FModifying) {
    if (FCoordBox) {
      FCoordBox->hide();
      FCoordBox->deleteLater();
    }
    FModifying = false;
  }
  if (RecordComplete())
    SetTargetCursor(Qt::ArrowCursor);
}

QString TTarget::ShotName(int index) const {
  const TShootRecord *record = GetRecord();
  if (!record || index < 0 || index >= record->Details()->Shots().Count())
    return QStringLiteral("Shot");
  const TShotNumber &number = record->Details()->Shots().Items(index)->ShotNumber();
  // For example, a sighter displayed as "B" is named "Sighter B".
  return (number.IsSighter() ? QStringLiteral("Sighter %1") : QStringLiteral("Shot %1")).arg(number.Display());
}

void TTarget::ChangeCard(const QString &text, std::function<void()> change, int mergeKey) {
  if (!GetRecord())
    return;
  // QUndoStack::push runs the command's redo at once, so the change takes effect here. mergeKey
  // goes to the command; ShotListSpin passes one per shot and column.
  FUndoStack->push(new TTargetCardCommand(*this, text, std::move(change), mergeKey));
}

void TTarget::CardChanged(bool edited) {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  // Undoing a shot may take the card back into its sighters, and redoing one out of them.
  FDoingSighters = !record->Details()->Shots().SightersDone();
  // Restores that bring the card back to an earlier state pass false, so the record is not marked
  // edited.
  if (edited)
    MarkEdited();
  // The list is rebuilt first (with status, score and graphs), then the elevation widths and the
  // target follow.
  ShowPointsMemo();
  StringGridHandleLargeElevation();
  FullRepaint();
  // After a deletion the current row may lie past the end, so the last row is selected.
  if (FShotModel->rowCount() > 0 && FShotList->currentIndex().row() >= FShotModel->rowCount())
    FShotList->selectRow(FShotModel->rowCount() - 1);
}

void TTarget::AddPoint(int x, int y) {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  TShootDetails &details = *record->Details();
  TRawShots &shots = details.Shots();
  // Captured before the add, because the push runs CardChanged, which recomputes FDoingSighters.
  const bool sighting = FDoingSighters;
  // The shot and its call are one step of the history.
  const QString text = sighting ? QStringLiteral("Add Sighter") : QStringLiteral("Add Shot");
  FUndoStack->beginMacro(text);
  ChangeCard(text, [&] {
    // One batch: the new shot is scored once, with its sights and its position.
    record->BeginUpdate();
    // The new shot takes the card's current windage and elevation as its sights.
    TRawShot *shot = shots.AddFired(sighting, RealPoint(details.Windage(), details.Elevation()));
    shot->SetPosition(TPoint{x, y});
    record->EndUpdate();
  });
  const int index = shots.Count() - 1;
  if (FUseCallDialog->isChecked() && GetRange()) {
    // The call dialog is placed by the bottom-right corner of the paint box, in screen
    // coordinates.
    const QPoint corner = FPaintBox->mapToGlobal(QPoint(FPaintBox->width(), FPaintBox->height()));
    if (const std::optional<QString> call = TPlaceCallDialog::Ask(this, *GetRange(), corner))
      ChangeCard(QStringLiteral("Call"), [&] {
        // The index is checked against the count in case the shots changed.
        if (index < shots.Count())
          shots.Items(index)->SetCallString(*call);
      });
  }
  // The macro is closed whether or not a call was given.
  FUndoStack->endMacro();
  // The last sighter placed: the sighter dialog, after this click has been handled and drawn.
  if (sighting && !FDoingSighters)
    RunSighterDialog();
}

void TTarget::RunSighterDialog() {
  const TShootForm *form = GetRecord()->Form();
  // The form's sighter count is passed, or 0 with no form. With no choice nothing is converted,
  // but the last row is still selected.
  const std::optional<int> choice = TSightersDialog::Ask(this, form ? form->Sighters() : 0);
  if (choice)
    ChangeCard(QStringLiteral("Convert Sighters"), [this, keep = *choice] { GetRecord()->Shots().CutSighters(keep); });
  if (FShotModel->rowCount() > 0)
    FShotList->selectRow(FShotModel->rowCount() - 1);
}

bool TTarget::EnterTypedPosition(const QString &text) {
  const TRange *range = GetRange();
  if (!range || !FLoaded)
    return false;
  QString error;
  const std::optional<TTypedPosition> typed = ParseShotPosition(text, &error);
  // A text that does not parse shows the parser's error and adds nothing.
  if (!typed) {
    ShowPositionMessage(error);
    return false;
  }
  const TPoint mm = TypedPositionToMillimetres(*typed, *range, ProgramSettings().MoAConvention());
  // MayPlaceAt already allows every point when off-target plotting is on, so only off-card points
  // with it off are refused. For example, X 120 on a card 200 mm wide is refused.
  if (!FPlotOffTarget && !MayPlaceAt(mm)) {
    ShowPositionMessage(
        QStringLiteral("%1 mm, %2 mm is off the card, and the options keep shots on it.").arg(mm.X).arg(mm.Y));
    return false;
  }
  // Modifying is tested before completeness, so a shot can still be moved on a complete card.
  if (FModifying) {
    ShowPositionMessage(QString());
    MoveShot(CurrentShotIndex(), mm);
    return true;
  }
  if (RecordComplete()) {
    ShowPositionMessage(QStringLiteral("The card is complete: every shot of the form is on it."));
    return false;
  }
  // An empty message clears the message label but leaves panel 3 showing its last message.
  ShowPositionMessage(QString());
  AddPoint(mm.X, mm.Y);
  return true;
}

void TTarget::ShowPositionMessage(const QString &message) {
  FPositionMessage->setText(message);
  FPositionMessage->setToolTip(message);
  if (!message.isEmpty())
    FPanels[3]->setText(message);
}

QString TTarget::PositionMessage() const { return FPositionMessage->text(); }

// ---- Shot list ----------------------------------------------------------------------------------

void TTarget::ShowPointsMemo() {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  const TShotProcessor &shots = record->Shots();
  // The current row is remembered so it can be selected again after SetRows, which may reset the
  // model.
  const int current = FShotList->currentIndex().row();
  std::vector<TShotListRow> rows(std::size_t(shots.Count()));
  for (int i = 0; i < shots.Count(); ++i) {
    const TProcessedShot &shot = *shots.Items(i);
    TShotListRow &row = rows[std::size_t(i)];
    row.Cells = ShotListCells(shot, i, GetShotMoADisplay(i));
    row.Colour = ShotColour(i);
    row.Miss = shot.IsMiss();
  }
  FShotModel->SetRows(std::move(rows));
  // A row past the new end is not restored here; CardChanged selects the last row instead.
  if (current >= 0 && current < FShotModel->rowCount())
    FShotList->selectRow(current);
  // Modify is enabled only when there is at least one shot.
  FModify->setEnabled(shots.Count() > 0);
  FDetailsModel->SetValue(drStatus, shots.Complete() ? QStringLiteral("Complete") : QStringLiteral("Incomplete"));
  FDetailsModel->SetValue(drScore, TScoreFormatter::Execute(shots.TotalScore()));
  ReplotGraphs();
}

int TTarget::CurrentShotIndex() const {
  const int row = FShotList->currentIndex().row();
  if (row < 0 || row >= FShotModel->rowCount())
    return -1;
  // Each row maps to its shot through the index text in slcIndex; -1 means no row is current.
  return FShotModel->Cell(row, slcIndex).toInt();
}

void TTarget::ConnectShotList() {
  // Windage spins from -99 to 99 and elevation from -999 to 999, both in steps of 0.25 with two
  // decimals.
  auto *windage = new TShotListWindageDelegate(FShotList);
  windage->SetRange(-99, 99);
  windage->SetIncrement(0.25);
  windage->SetPrecision(2);
  // The line delegate serves every column; the windage, elevation and call columns have their own
  // delegates, which override it.
  FShotList->setItemDelegate(new TShotListLineDelegate(FShotList));
  FShotList->setItemDelegateForColumn(slcWindage, windage);
  connect(windage, &TWindageSpinDelegate::SpinClick, this, &TTarget::WindageSpinClick);
  auto *elevation = new TFloatSpinDelegate(-999, 999, 0.25, 2, FShotList);
  // An elevation text is accepted when it parses as a number.
  elevation->SetSightText(TSightField::Elevation, [](const QString &text) {
    double value = 0.0;
    return TryStrToFloat(text, value);
  });
  FShotList->setItemDelegateForColumn(slcElevation, elevation);
  connect(elevation, &TFloatSpinDelegate::SpinClick, this,
          [this](const QModelIndex &index, double value) { ShotListSpin(index.row(), slcElevation, value); });
  auto *call = new TCallDelegate(FShotList);
  FShotList->setItemDelegateForColumn(slcCall, call);
  // A pick from the call list becomes an undo step at once, on the shot named by that row's index
  // cell.
  connect(call, &TCallDelegate::CallChosen, this, [this](const QModelIndex &index, const QString &text) {
    const int shot = FShotModel->Cell(index.row(), slcIndex).toInt();
    ChangeCard(QStringLiteral("Change Call of %1").arg(ShotName(shot)),
               [this, shot, text] { GetRecord()->Details()->Shots().Items(shot)->SetCallString(text); });
  });
  // Typed edits of the three editable columns end in ShotListEdited; the model stores nothing
  // itself.
  FShotModel->SetOnEdited([this](int row, int column, const QString &text) { ShotListEdited(row, column, text); });
  connect(FShotList, &QTableView::pressed, this, &TTarget::ShotListCellClicked);
  connect(FShotList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    // A double-click on a column that cannot be edited opens the coordinate box for the current
    // shot.
    if (!TShotListModel::IsEditableColumn(index.column()))
      ModifyShot();
  });
  connect(FShotList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
    // The cell's text at the moment it becomes current is kept as the original string.
    if (current.isValid())
      FShotListOriginalString = FShotModel->Cell(current.row(), current.column());
  });
  // Closing any of the three editors puts the widened column back.
  connect(FShotList->itemDelegateForColumn(slcElevation), &QAbstractItemDelegate::closeEditor, this,
          &TTarget::RestoreShotListWidths);
  connect(windage, &QAbstractItemDelegate::closeEditor, this, &TTarget::RestoreShotListWidths);
  connect(call, &QAbstractItemDelegate::closeEditor, this, &TTarget::RestoreShotListWidths);
}

void TTarget::WindageSpinClick(int column, bool, double value, int row) { ShotListSpin(row, column, value); }

void TTarget::ShotListCellClicked(const QModelIndex &index) {
  // A right press is left to the event filter.
  if (!index.isValid() || QApplication::mouseButtons() & Qt::RightButton)
    return;
  if (TShotListModel::IsEditableColumn(index.column())) {
    // An editable cell opens its editor on a single press.
    FShotList->setSelectionBehavior(QAbstractItemView::SelectItems);
    FShotList->setCurrentIndex(index);
    // Widths are restored first, so only one column is widened at a time. For example, a sight
    // column 60 px wide grows to 72 while it is edited and shrinks back to 60 afterwards; the call
    // column is not widened.
    RestoreShotListWidths();
    if (index.column() != slcCall) {
      FEditingColumn = index.column();
      FShotList->setColumnWidth(index.column(), FShotList->columnWidth(index.column()) + EditingWidening);
    }
    FShotList->edit(index);
  } else {
    RestoreShotListWidths();
    FShotList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FShotList->selectRow(index.row());
  }
}

void TTarget::RestoreShotListWidths() {
  // -1 means nothing is widened, so a second restore changes nothing.
  if (FEditingColumn >= 0)
    FShotList->setColumnWidth(FEditingColumn, FShotList->columnWidth(FEditingColumn) - EditingWidening);
  FEditingColumn = -1;
}

void TTarget::ShotListEdited(int row, int column, const QString &text) {
  const int shot = FShotModel->Cell(row, slcIndex).toInt();
  if (column == slcCall) {
    // A call edit writes the text into the list, then saves every row's sights and call into the
    // shots.
    ChangeCard(QStringLiteral("Change Call of %1").arg(ShotName(shot)), [this, row, column, text] {
      FShotModel->SetCell(row, column, text);
      StringGridEditSaveChanges();
    });
    return;
  }
  // The cell's text is taken before the push, so that ApplySight can carry on from it.
  const QString previous = FShotModel->Cell(row, column);
  ChangeCard(QStringLiteral("Change %1 of %2")
                 .arg(column == slcWindage ? QStringLiteral("Windage") : QStringLiteral("Elevation"), ShotName(shot)),
             [this, row, column, text, previous] { ApplySight(row, column, text, previous); });
}

void TTarget::ShotListSpin(int row, int column, double value) {
  // The spun value is formatted the way the column shows it.
  const QString formatted = column == slcWindage ? ShotListWindageText(value) : ShotListElevationText(value);
  const int shot = FShotModel->Cell(row, slcIndex).toInt();
  const QString previous = FShotModel->Cell(row, column);
  // The steps of one spin run on one cell are one step of the history.
  ChangeCard(
      QStringLiteral("Change %1 of %2")
          .arg(column == slcWindage ? QStringLiteral("Windage") : QStringLiteral("Elevation"), ShotName(shot)),
      [this, row, column, formatted, previous] { ApplySight(row, column, formatted, previous); },
      shot * slcCount + column);
}

void TTarget::ApplySight(int row, int column, const QString &text, const QString &previous) {
  // The previous text is the cell's own text before this change, so that a second edit of the
  // same cell carries on from the first one.
  FShotListOriginalString = previous;
  // Parsing and then formatting again writes a typed value in the same form a spin would.
  const double value = column == slcWindage ? ShotListWindageValue(text) : ShotListElevationValue(text);
  const QString formatted = column == slcWindage ? ShotListWindageText(value) : ShotListElevationText(value);
  QStringList cells = FShotModel->ColumnTexts(column);
  cells[row] = formatted;
  // CarryForward gets the whole column, the row and the new and previous texts, and its result is
  // written back for the whole column.
  CarryForward(cells, row, formatted, previous);
  FShotModel->SetColumnTexts(column, cells);
  StringGridEditSaveChanges();
}

void TTarget::StringGridEditSaveChanges() {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  TRawShots &shots = record->Details()->Shots();
  // One batch, so that the card is scored once and not once per shot.
  record->BeginUpdate();
  for (int row = 0; row < FShotModel->rowCount(); ++row) {
    // Rows reach shots through their index cell; a row without a valid shot is skipped.
    const int index = FShotModel->Cell(row, slcIndex).toInt();
    if (index < 0 || index >= shots.Count())
      continue;
    TRawShot *shot = shots.Items(index);
    shot->SetCallString(FShotModel->Cell(row, slcCall));
    // Windage becomes the sights' X and elevation their Y.
    shot->SetSights(RealPoint(ShotListWindageValue(FShotModel->Cell(row, slcWindage)),
                              ShotListElevationValue(FShotModel->Cell(row, slcElevation))));
  }
  record->EndUpdate();
}

void TTarget::StringGridHandleLargeElevation() {
  std::vector<double> elevations;
  if (const TShootRecord *record = GetRecord())
    for (int i = 0; i < record->Shots().Count(); ++i)
      elevations.push_back(record->Shots().Items(i)->Sights().Y);
  const bool large = HasLargeElevation(elevations);
  // Widths change only when the large state flips, so repeated calls do not keep widening the
  // columns.
  if (large == FLargeElevation)
    return;
  FLargeElevation = large;
  // For example, both elevation columns gain 4 px when large elevations appear and lose them when
  // they go.
  const int delta = large ? LargeElevationWidening : -LargeElevationWidening;
  for (int column : {int(slcElevation), int(slcElevationMoA)})
    FShotList->setColumnWidth(column, FShotList->columnWidth(column) + delta);
}

// ---- Shot menu ----------------------------------------------------------------------------------

void TTarget::PopupShotMenu(const QPoint &global) {
  const int index = CurrentShotIndex();
  if (index < 0)
    return;
  FMakeMiss->setChecked(false);
  FMakeCrossShot->setChecked(false);
  // The menu ticks show the current shot's mark: at most one of miss and cross-shot.
  const TShotMark mark = ShotMarkOf(*GetRecord()->Details()->Shots().Items(index));
  FMakeMiss->setChecked(mark == smMiss);
  FMakeCrossShot->setChecked(mark == smCrossShot);
  FShotMenu->popup(global);
}

void TTarget::ToggleMark(TShotMark mark) {
  const int index = CurrentShotIndex();
  if (index < 0)
    return;
  // Choosing the mark the shot already has clears it, and the step's text says so.
  const bool clearing = ShotMarkOf(*GetRecord()->Details()->Shots().Items(index)) == mark;
  const QString name = ShotName(index);
  QString text;
  if (mark == smMiss)
    text = clearing ? QStringLiteral("Clear Miss of %1").arg(name) : QStringLiteral("Make %1 a Miss").arg(name);
  else
    text = clearing ? QStringLiteral("Clear Cross-Shot of %1").arg(name)
                    : QStringLiteral("Mark %1 a Cross-Shot").arg(name);
  ChangeCard(text, [this, index, mark] { ToggleShotMark(*GetRecord()->Details()->Shots().Items(index), mark); });
}

void TTarget::DeleteShot() {
  TShootRecord *record = GetRecord();
  const int index = CurrentShotIndex();
  if (!record || index < 0 || index >= record->Details()->Shots().Count())
    return;
  ChangeCard(QStringLiteral("Delete %1").arg(ShotName(index)), [record, index] {
    TRawShots &shots = record->Details()->Shots();
    record->BeginUpdate();
    // Later shots of the same kind are renumbered, and shots numbered below 1 are skipped. Sighter
    // letters follow the new number: 3 becomes 2, shown as "B", and 27 would show "A" because the
    // letters wrap every 26.
    const bool sighter = shots.Items(index)->ShotNumber().IsSighter();
    // The later shots of the same kind close the gap: shot 4 becomes shot 3, sighter C sighter B.
    for (int i = index + 1; i < shots.Count(); ++i) {
      TShotNumber &number = shots.Items(i)->ShotNumber();
      if (number.IsSighter() != sighter || number.Number() < 1)
        continue;
      number.SetNumber(number.Number() - 1);
      number.SetDisplay(sighter ? QString(QChar(u'A' + (number.Number() - 1) % 26)) : QString::number(number.Number()));
    }
    // The shot is deleted after renumbering, so the loop's indices are those from before the
    // deletion.
    shots.Delete(index);
    record->EndUpdate();
  });
}

void TTarget::ModifyShot() {
  if (CurrentShotIndex() < 0)
    return;
  // The box is made once and reused; a second call only sets modifying again.
  FModifying = true;
  if (!FCoordBox) {
    FCoordBox = new TCoordinatesDialog(this);
    connect(FCoordBox, &TCoordinatesDialog::Cancelled, this, &TTarget::CoordBoxClosed);
    connect(FCoordBox, &TCoordinatesDialog::PositionTyped, this, [this](const QString &text) {
      QString error;
      // A parse error is shown in the box; a rejected position copies the window's message into
      // it.
      if (!ParseShotPosition(text, &error)) {
        FCoordBox->SetMessage(error);
        return;
      }
      if (!EnterTypedPosition(text))
        FCoordBox->SetMessage(PositionMessage());
    });
    FCoordBox->show();
    // The box is shown before it is placed, so that its frame size is known.
    PlaceCoordBox();
    SetTargetCursor(Qt::CrossCursor);
  }
}

// Beside the target, so that it hides no shot: right of it, left of it, below or above it,
// whichever has room on the screen first; on a screen too small for any, where it covers least of
// the target. Always wholly on the screen.
void TTarget::PlaceCoordBox() {
  if (!FCoordBox)
    return;
  // Its final size (its layout may not have run yet), with the frame the window system adds.
  const QSize frame = FCoordBox->frameGeometry().size() - FCoordBox->geometry().size();
  FCoordBox->layout()->activate();
  const QSize size = FCoordBox->size() + frame;
  const QRect target(FPaintBox->mapToGlobal(QPoint(0, 0)), FPaintBox->size());
  const QScreen *display = screen();
  // Without a screen, the area is the target widened to the left by the box's width plus 8.
  const QRect available = display ? display->availableGeometry() : target.adjusted(-size.width() - 8, 0, 0, 0);
  const auto onScreen = [&](QPoint corner) {
    // Clamping keeps the box inside the area, and max handles a box larger than the area. For
    // example, with an area from 0 to 799 and a box 900 wide, the upper bound is max(0, -100) = 0,
    // so x becomes 0.
    corner.setX(
        std::clamp(corner.x(), available.left(), std::max(available.left(), available.right() - size.width() + 1)));
    corner.setY(
        std::clamp(corner.y(), available.top(), std::max(available.top(), available.bottom() - size.height() + 1)));
    return QRect(corner, size);
  };
  constexpr int Gap = 8;
  const int middleY = target.center().y() - size.height() / 2;
  const int middleX = target.center().x() - size.width() / 2;
  // The candidates are tried in the order right, left, below, above.
  const QRect candidates[] = {
      onScreen({target.right() + Gap, middleY}), onScreen({target.left() - Gap - size.width(), middleY}),
      onScreen({middleX, target.bottom() + Gap}), onScreen({middleX, target.top() - Gap - size.height()})};
  const auto covered = [&](const QRect &box) {
    const QRect overlap = box.intersected(target);
    return overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
  };
  const QRect *best = &candidates[0];
  // Strict less-than lets the earlier candidate win a tie, so the first with no overlap stays.
  for (const QRect &candidate : candidates)
    if (covered(candidate) < covered(*best))
      best = &candidate;
  FCoordBox->move(best->topLeft());
}

void TTarget::CoordBoxClosed() {
  // Closing the box ends modifying, and the cursor turns to an arrow once the card is complete.
  FModifying = false;
  if (FCoordBox)
    FCoordBox->deleteLater();
  FCoordBox = nullptr;
  if (RecordComplete())
    SetTargetCursor(Qt::ArrowCursor);
}

void TTarget::ClearRecord() {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  if (TDialogs::Message(this, QStringLiteral("Question"), QStringLiteral("Clear this record?"),
                        QStringLiteral("Do you wish to clear all the shots from this record?"), diWarning,
                        dbYesNo) != drYes)
    return;
  // Any open coordinate box is closed and modifying ends before the shots are cleared.
  if (FCoordBox)
    FCoordBox->deleteLater();
  FCoordBox = nullptr;
  FModifying = false;
  ChangeCard(QStringLiteral("Clear Record"), [record] {
    TRawShots &shots = record->Details()->Shots();
    record->BeginUpdate();
    // Deleting from last to first keeps each remaining index valid.
    for (int i = shots.Count() - 1; i >= 0; --i)
      shots.Delete(i);
    const TShootForm *form = record->Form();
    // With no form, or a form without sighters, sighting counts as done, so the next click adds a
    // shot rather than a sighter.
    shots.SetSightersDone(!form || form->Sighters() == 0);
    record->EndUpdate();
  });
}

// ---- Zoom ---------------------------------------------------------------------------------------

void TTarget::ZoomChanged() {
  // Every zoom change redraws the target, replots the graphs and updates the zoom panel.
  FullRepaint();
  ReplotGraphs();
  UpdateZoomPanel();
}

void TTarget::ZoomTo(double zoom) {
  if (!FPainter)
    return;
  FPainter->SetZoom(zoom);
  ZoomChanged();
}

void TTarget::ZoomIn() {
  if (FPainter)
    ZoomTo(ZoomInStep(FPainter->Zoom()));
}

void TTarget::ZoomOut() {
  if (FPainter)
    ZoomTo(ZoomOutStep(FPainter->Zoom()));
}

void TTarget::ZoomToAimingMark() {
  if (!FPainter)
    return;
  FPainter->ZoomAimingMark();
  ZoomChanged();
}

void TTarget::ZoomToBullseye() {
  if (!FPainter)
    return;
  FPainter->ZoomBullseye();
  ZoomChanged();
}

// ---- Events of the shot list --------------------------------------------------------------------

bool TTarget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FElevationView || watched == FWindView) {
    // The replot is queued so that it runs after the graph view has finished resizing.
    if (event->type() == QEvent::Resize)
      QMetaObject::invokeMethod(this, &TTarget::ReplotGraphs, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == FShotList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A right press selects the row under the mouse and opens the shot menu only over the shot and
    // score columns. Every right press on the viewport is swallowed, including presses over empty
    // space.
    if (mouse->button() == Qt::RightButton) {
      const QModelIndex index = FShotList->indexAt(mouse->position().toPoint());
      if (index.isValid()) {
        FShotList->setSelectionBehavior(QAbstractItemView::SelectRows);
        FShotList->setCurrentIndex(index);
        FShotList->selectRow(index.row());
        if (index.column() == slcShot || index.column() == slcScore)
          PopupShotMenu(mouse->globalPosition().toPoint());
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

TCoordinatesDialog *TTarget::CoordBox() const { return FCoordBox; }
