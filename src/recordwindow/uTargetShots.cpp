// The record window's shot entry: clicks on the target, the sighter and call dialogs, moving a
// shot, misses and cross-shots, clearing, the shot list and its editors, zoom and the shot hints.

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

#include <QChartView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {
// Extra width of a sight column while it is edited, and of the elevation columns for large sights.
constexpr int EditingWidening = 12;
constexpr int LargeElevationWidening = 4;
} // namespace

// ---- Painter ------------------------------------------------------------------------------------

void TTarget::CreateBackgroundBitmap() {
  TRange *range = GetRange();
  if (!range)
    return;
  FPainter = std::make_unique<TTargetPainter>(*range, FPaintBox->size().expandedTo(QSize(1, 1)));
  FPainter->SetMoAConvention(ProgramSettings().MoAConvention());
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
  FPaintBox->SetPainter(FPainter.get());
  FullRepaint();
  UpdateZoomPanel();
}

void TTarget::FreeBackgroundBitmap() {
  FPaintBox->SetPainter(nullptr);
  FPainter.reset();
}

void TTarget::FullRepaint() {
  if (!FPainter || !GetRecord())
    return;
  FPainter->BeginUpdate();
  FPainter->SetDimensions(FPaintBox->size().expandedTo(QSize(1, 1)));
  FPainter->SetShots(GetRecord()->Shots());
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
  options |= FLetters->isChecked() ? tpoShotsAsLetters : tpoColouredShots;
  // With only the corrected shots plotted the target shows them too, and the cover circle round
  // them; otherwise it shows where the shots fell, which is where a click puts a shot.
  if (FPlotCorrected->isChecked() && !FPlotFallOfShot->isChecked())
    options |= tpoSightCorrected;
  FPainter->SetPaintOptions(options);
  FPainter->SetGridSetting(FGridMinute->isChecked() ? tgoMinute : tgoHalfMinute);
  FPainter->EndUpdate();
  FPaintBox->update();
}

TColor TTarget::ShotColour(int index) const {
  const TShootRecord *record = GetRecord();
  if (!record || !FPainter)
    return 0;
  if (!FLetters->isChecked())
    return FPainter->ShotColour(index);
  const TProcessedShot &shot = *record->Shots().Items(index);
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

bool TTarget::RecordComplete() const { return GetRecord() && GetRecord()->Shots().Complete(); }

// ---- The mouse on the target --------------------------------------------------------------------

void TTarget::SetTargetCursor(Qt::CursorShape shape) {
  FCursorIsCross = shape == Qt::CrossCursor;
  FPaintBox->setCursor(shape);
}

void TTarget::PaintBoxMouseMove(const QPoint &pixel) {
  if (!FPainter || !GetRecord())
    return;
  const TPoint point{pixel.x(), pixel.y()};
  const int hit = FPainter->HitTestByIndex(point);
  SetTargetCursor(!RecordComplete() || FModifying ? Qt::CrossCursor : Qt::ArrowCursor);
  if (hit < 0) {
    FPrevMouseIdx = -1;
    FHintTimer->stop();
    QToolTip::hideText();
  } else {
    const bool another = FPrevMouseIdx >= 0 && FPrevMouseIdx != hit;
    if (another)
      QToolTip::hideText();
    SetTargetCursor(Qt::WhatsThisCursor);
    FHintPixel = pixel;
    if (FPrevMouseIdx != hit) {
      FPrevMouseIdx = hit;
      if (another || FHintPause == 0)
        ShowHint();
      else
        FHintTimer->start(FHintPause);
    }
  }
  const TPoint mm = FPainter->ScreenToRadialMillimetres(point);
  const TRange &range = *GetRange();
  if ((std::abs(mm.X) > range.Width() / 2 || std::abs(mm.Y) > range.Height() / 2) && !FPlotOffTarget)
    SetTargetCursor(Qt::ArrowCursor);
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
  const TColor label = HintLabelColour(ShotColour(index), RGBToColor(text.red(), text.green(), text.blue()));
  return ShotHintText(shot, label, GetShotMoADisplay(index));
}

void TTarget::ShowHint() {
  if (FPrevMouseIdx < 0 || !GetRecord() || FPrevMouseIdx >= GetRecord()->Shots().Count())
    return;
  // The hint stays while the mouse stays near the shot.
  const QRect area(FHintPixel - QPoint(8, 8), QSize(16, 16));
  QToolTip::showText(FPaintBox->mapToGlobal(FHintPixel), ShotHintHtml(ShotHint(FPrevMouseIdx)), FPaintBox, area, 60000);
}

void TTarget::PaintBoxEnter() {}

void TTarget::PaintBoxLeave() {
  FHintTimer->stop();
  FPrevMouseIdx = -1;
}

void TTarget::PaintBoxMouseUp(const QPoint &pixel, Qt::MouseButton button) {
  if (!GetRecord() || !FPainter || button == Qt::RightButton || !FLoaded)
    return;
  // The cursor decides what a click does; a click that came without a move decides it here.
  PaintBoxMouseMove(pixel);
  const TPoint mm = FPainter->ScreenToRadialMillimetres(TPoint{pixel.x(), pixel.y()});
  MarkEdited();
  if (FModifying) {
    const int index = CurrentShotIndex();
    if (index >= 0)
      GetRecord()->Details()->Shots().Items(index)->SetPosition(mm);
    if (RecordComplete())
      SetTargetCursor(Qt::ArrowCursor);
    if (FCoordBox) {
      FCoordBox->hide();
      FCoordBox->deleteLater();
    }
    FModifying = false;
    ShowPointsMemo();
    FullRepaint();
    return;
  }
  if (FCursorIsCross && !RecordComplete())
    AddPoint(mm.X, mm.Y);
}

void TTarget::AddPoint(int x, int y) {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  TShootDetails &details = *record->Details();
  TRawShots &shots = details.Shots();
  // One batch: the new shot is scored once, with its sights and its position.
  record->BeginUpdate();
  TRawShot *shot = shots.AddFired(FDoingSighters, RealPoint(details.Windage(), details.Elevation()));
  shot->SetPosition(TPoint{x, y});
  record->EndUpdate();
  const int index = shots.Count() - 1;
  MarkEdited();
  ShowPointsMemo();
  FullRepaint();
  if (FUseCallDialog->isChecked() && GetRange()) {
    const QPoint corner = FPaintBox->mapToGlobal(QPoint(FPaintBox->width(), FPaintBox->height()));
    if (const std::optional<QString> call = TPlaceCallDialog::Ask(this, *GetRange(), corner)) {
      if (index < shots.Count())
        shots.Items(index)->SetCallString(*call);
      MarkEdited();
      ShowPointsMemo();
    }
  }
}

void TTarget::RunSighterDialog() {
  const TShootForm *form = GetRecord()->Form();
  const std::optional<int> choice = TSightersDialog::Ask(this, form ? form->Sighters() : 0);
  if (choice) {
    GetRecord()->Shots().CutSighters(*choice);
    MarkEdited();
  }
  ShowPointsMemo();
  if (FShotModel->rowCount() > 0)
    FShotList->selectRow(FShotModel->rowCount() - 1);
}

// ---- Shot list ----------------------------------------------------------------------------------

void TTarget::ShowPointsMemo() {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  const TShotProcessor &shots = record->Shots();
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
  if (current >= 0 && current < FShotModel->rowCount())
    FShotList->selectRow(current);
  FModify->setEnabled(shots.Count() > 0);
  FDetailsModel->SetValue(drStatus, shots.Complete() ? QStringLiteral("Complete") : QStringLiteral("Incomplete"));
  FDetailsModel->SetValue(drScore, TScoreFormatter::Execute(shots.TotalScore()));
  ReplotGraphs();
  if (FDoingSighters && record->Details()->Shots().SightersDone()) {
    FDoingSighters = false;
    FullRepaint();
    // The dialog comes after this click has been handled and drawn.
    RunSighterDialog();
  }
}

int TTarget::CurrentShotIndex() const {
  const int row = FShotList->currentIndex().row();
  if (row < 0 || row >= FShotModel->rowCount())
    return -1;
  return FShotModel->Cell(row, slcIndex).toInt();
}

void TTarget::ConnectShotList() {
  auto *windage = new TShotListWindageDelegate(FShotList);
  windage->SetRange(-99, 99);
  windage->SetIncrement(0.25);
  windage->SetPrecision(2);
  FShotList->setItemDelegate(new TShotListLineDelegate(FShotList));
  FShotList->setItemDelegateForColumn(slcWindage, windage);
  connect(windage, &TWindageSpinDelegate::SpinClick, this, &TTarget::WindageSpinClick);
  auto *elevation = new TFloatSpinDelegate(-999, 999, 0.25, 2, FShotList);
  elevation->SetSightText(TSightField::Elevation, [](const QString &text) {
    double value = 0.0;
    return TryStrToFloat(text, value);
  });
  FShotList->setItemDelegateForColumn(slcElevation, elevation);
  connect(elevation, &TFloatSpinDelegate::SpinClick, this,
          [this](const QModelIndex &index, double value) { ShotListSpin(index.row(), slcElevation, value); });
  auto *call = new TCallDelegate(FShotList);
  FShotList->setItemDelegateForColumn(slcCall, call);
  connect(call, &TCallDelegate::CallChosen, this, [this](const QModelIndex &index, const QString &text) {
    const int shot = FShotModel->Cell(index.row(), slcIndex).toInt();
    GetRecord()->Details()->Shots().Items(shot)->SetCallString(text);
    MarkEdited();
  });
  FShotModel->SetOnEdited([this](int row, int column, const QString &text) { ShotListEdited(row, column, text); });
  connect(FShotList, &QTableView::pressed, this, &TTarget::ShotListCellClicked);
  connect(FShotList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    if (!TShotListModel::IsEditableColumn(index.column()))
      ModifyShot();
  });
  connect(FShotList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
    if (current.isValid())
      FShotListOriginalString = FShotModel->Cell(current.row(), current.column());
  });
  connect(FShotList->itemDelegateForColumn(slcElevation), &QAbstractItemDelegate::closeEditor, this,
          &TTarget::RestoreShotListWidths);
  connect(windage, &QAbstractItemDelegate::closeEditor, this, &TTarget::RestoreShotListWidths);
  connect(call, &QAbstractItemDelegate::closeEditor, this, &TTarget::RestoreShotListWidths);
}

void TTarget::WindageSpinClick(int column, bool, double value, int row) { ShotListSpin(row, column, value); }

void TTarget::ShotListCellClicked(const QModelIndex &index) {
  if (!index.isValid() || QApplication::mouseButtons() & Qt::RightButton)
    return;
  if (TShotListModel::IsEditableColumn(index.column())) {
    FShotList->setSelectionBehavior(QAbstractItemView::SelectItems);
    FShotList->setCurrentIndex(index);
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
  if (FEditingColumn >= 0)
    FShotList->setColumnWidth(FEditingColumn, FShotList->columnWidth(FEditingColumn) - EditingWidening);
  FEditingColumn = -1;
}

void TTarget::ShotListEdited(int row, int column, const QString &text) {
  if (column == slcCall) {
    FShotModel->SetCell(row, column, text);
    StringGridEditSaveChanges();
    return;
  }
  ApplySight(row, column, text, FShotModel->Cell(row, column));
}

void TTarget::ShotListSpin(int row, int column, double value) {
  const QString formatted = column == slcWindage ? ShotListWindageText(value) : ShotListElevationText(value);
  ApplySight(row, column, formatted, FShotModel->Cell(row, column));
}

void TTarget::ApplySight(int row, int column, const QString &text, const QString &previous) {
  // The previous text is the cell's own text before this change, so that a second edit of the
  // same cell carries on from the first one.
  FShotListOriginalString = previous;
  const double value = column == slcWindage ? ShotListWindageValue(text) : ShotListElevationValue(text);
  const QString formatted = column == slcWindage ? ShotListWindageText(value) : ShotListElevationText(value);
  QStringList cells = FShotModel->ColumnTexts(column);
  cells[row] = formatted;
  CarryForward(cells, row, formatted, previous);
  FShotModel->SetColumnTexts(column, cells);
  StringGridEditSaveChanges();
  RecomputeMoAColumns();
  StringGridHandleLargeElevation();
  FullRepaint();
}

void TTarget::StringGridEditSaveChanges() {
  TShootRecord *record = GetRecord();
  if (!record)
    return;
  MarkEdited();
  TRawShots &shots = record->Details()->Shots();
  // One batch, so that the card is scored once and not once per shot.
  record->BeginUpdate();
  for (int row = 0; row < FShotModel->rowCount(); ++row) {
    const int index = FShotModel->Cell(row, slcIndex).toInt();
    if (index < 0 || index >= shots.Count())
      continue;
    TRawShot *shot = shots.Items(index);
    shot->SetCallString(FShotModel->Cell(row, slcCall));
    shot->SetSights(RealPoint(ShotListWindageValue(FShotModel->Cell(row, slcWindage)),
                              ShotListElevationValue(FShotModel->Cell(row, slcElevation))));
  }
  record->EndUpdate();
}

void TTarget::RecomputeMoAColumns() {
  for (int row = 0; row < FShotModel->rowCount(); ++row) {
    const TSubtendedAngleString moa = GetShotMoADisplay(FShotModel->Cell(row, slcIndex).toInt());
    FShotModel->SetCell(row, slcWindMoA, moa.X);
    FShotModel->SetCell(row, slcElevationMoA, moa.Y);
  }
}

void TTarget::StringGridHandleLargeElevation() {
  std::vector<double> elevations;
  if (const TShootRecord *record = GetRecord())
    for (int i = 0; i < record->Shots().Count(); ++i)
      elevations.push_back(record->Shots().Items(i)->Sights().Y);
  const bool large = HasLargeElevation(elevations);
  if (large == FLargeElevation)
    return;
  FLargeElevation = large;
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
  const TShotMark mark = ShotMarkOf(*GetRecord()->Details()->Shots().Items(index));
  FMakeMiss->setChecked(mark == smMiss);
  FMakeCrossShot->setChecked(mark == smCrossShot);
  FShotMenu->popup(global);
}

void TTarget::ToggleMark(TShotMark mark) {
  const int index = CurrentShotIndex();
  if (index < 0)
    return;
  ToggleShotMark(*GetRecord()->Details()->Shots().Items(index), mark);
  MarkEdited();
  ShowPointsMemo();
  FullRepaint();
}

void TTarget::ModifyShot() {
  if (CurrentShotIndex() < 0)
    return;
  FModifying = true;
  if (!FCoordBox) {
    FCoordBox = new TCoordinatesDialog(this);
    connect(FCoordBox, &TCoordinatesDialog::Cancelled, this, &TTarget::CoordBoxClosed);
    FCoordBox->show();
    FCoordBox->move(geometry().center() - QPoint(FCoordBox->width() / 2, FCoordBox->height() / 2));
    SetTargetCursor(Qt::CrossCursor);
  }
}

void TTarget::CoordBoxClosed() {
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
  TRawShots &shots = record->Details()->Shots();
  record->BeginUpdate();
  for (int i = shots.Count() - 1; i >= 0; --i)
    shots.Delete(i);
  const TShootForm *form = record->Form();
  shots.SetSightersDone(!form || form->Sighters() == 0);
  record->EndUpdate();
  FDoingSighters = !shots.SightersDone();
  MarkEdited();
  if (FCoordBox)
    FCoordBox->deleteLater();
  FCoordBox = nullptr;
  FModifying = false;
  ShowPointsMemo();
  FullRepaint();
}

// ---- Zoom ---------------------------------------------------------------------------------------

void TTarget::ZoomChanged() {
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
    if (event->type() == QEvent::Resize)
      QMetaObject::invokeMethod(this, &TTarget::ReplotGraphs, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == FShotList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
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
