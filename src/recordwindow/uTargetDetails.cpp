// The record window's details grid: filling it from the record, the date dialog and the
// validation of typed sights, foresight, comment and attributes.

#include "recordwindow/uTarget.h"

#include "model/uDataTypes.h"
#include "persistence/uTags.h"
#include "foundation/uRecordDateText.h"
#include "recordwindow/uTargetDetailsGrid.h"

#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <QScrollBar>
#include <QTableView>

// Fills the record window's details grid from the current record and writes edits typed into it
// back to the record's details. FillDetails loads the record's tag lines as attribute rows, sets
// the fixed rows, then sizes the grid. DetailsValidate parses each edit by row, shows the
// formatted text and stores the value. Clicking the date value cell opens the dialog from
// DateDialogHook, and a confirmed date is stored and shown. DetailsValidate and EditDate do
// nothing when there is no record or details.
TTarget::TDateDialog &DateDialogHook();

void TTarget::FillDetails() {
  const TShootRecord &record = *GetRecord();
  const TShootDetails &details = *record.Details();
  std::vector<std::pair<QString, QString>> attributes;
  // Each tag line becomes one attribute row of name and value; Reset gets these before the fixed
  // rows' values are set.
  for (const QString &line : FRecordTags)
    attributes.emplace_back(TagLineName(line), TagLineValue(line));
  FDetailsModel->Reset(attributes);
  FDetailsModel->SetValue(drName, record.Shooter() ? record.Shooter()->Name() : QString());
  FDetailsModel->SetValue(drForm, record.Form() ? record.Form()->Name() : QString());
  FDetailsModel->SetValue(drRange, record.Range() ? record.Range()->Name() : QString());
  FDetailsModel->SetValue(drDateTime, RecordDateText(details.Date()));
  FDetailsModel->SetValue(drElevation, DetailsElevationText(details.Elevation()));
  FDetailsModel->SetValue(drWindage, DetailsWindageText(details.Windage()));
  FDetailsModel->SetValue(drForesight, DetailsForesightText(details.Foresight()));
  FDetailsModel->SetValue(drComment, details.Comment());
  FDetailsModel->SetValue(drScore, QStringLiteral("0"));
  FDetailsModel->SetValue(drStatus, QStringLiteral("Incomplete"));
  FDetails->setVerticalScrollBarPolicy(attributes.empty() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
  FitDetailsHeight();
}

// Returns false to reject the text: no details, an unparsable sight or foresight, or a row before
// drFirstAttribute that no case handles.
bool TTarget::DetailsValidate(int row, const QString &text) {
  TShootDetails *details = GetRecord() ? GetRecord()->Details() : nullptr;
  if (!details)
    return false;
  switch (row) {
  case drWindage: {
    const std::optional<double> value = ParseDetailsWindage(text);
    if (!value)
      return false;
    FDetailsModel->SetValue(row, DetailsWindageText(*value));
    details->SetWindage(*value);
    break;
  }
  case drElevation: {
    const std::optional<double> value = ParseDetailsElevation(text);
    if (!value)
      return false;
    FDetailsModel->SetValue(row, DetailsElevationText(*value));
    details->SetElevation(*value);
    break;
  }
  case drForesight: {
    QString shown;
    // ParseDetailsForesight fills shown with the text to display, so the grid keeps that instead
    // of a reformatted value.
    const std::optional<double> value = ParseDetailsForesight(text, &shown);
    if (!value)
      return false;
    FDetailsModel->SetValue(row, shown);
    details->SetForesight(*value);
    break;
  }
  case drComment:
    FDetailsModel->SetValue(row, text);
    details->SetComment(text);
    break;
  // Attribute rows only change the grid and mark tags edited, returning before MarkEdited.
  default:
    if (row < drFirstAttribute)
      return false;
    FDetailsModel->SetValue(row, text);
    MarkEditedTags();
    return true;
  }
  MarkEdited();
  return true;
}

void TTarget::DetailsClicked(const QModelIndex &index) {
  if (index.isValid() && index.column() == 1 && index.row() == drDateTime)
    EditDate();
}

void TTarget::EditDate() {
  TShootDetails *details = GetRecord() ? GetRecord()->Details() : nullptr;
  if (!details)
    return;
  TDateTime value = details->Date();
  // A false return leaves the record and grid unchanged.
  if (!DateDialogHook()(this, value))
    return;
  details->SetDate(value);
  FDetailsModel->SetValue(drDateTime, RecordDateText(value));
  MarkEdited();
}

void TTarget::FitDetailsHeight() {
  // Until the user moves the splitter, every row shows when there is room: the grid's rows, at
  // most two thirds of the section.
  if (FTopSplitterMoved)
    return;
  const QList<int> sizes = FRightSplitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // With a default row height of 20 and 10 rows, the grid wants 204; if total is 300, the cap is
  // 200, so the grid gets 200 and the other pane 100.
  const int wanted =
      std::min(FDetails->verticalHeader()->defaultSectionSize() * FDetailsModel->rowCount() + 4, total * 2 / 3);
  // Skipped while the splitter reports no size yet.
  if (total > 0)
    FRightSplitter->setSizes({wanted, total - wanted});
}
