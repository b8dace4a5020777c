/*
 * Keeps the list of choosable lines behind the scatter plot's shot filter and answers, per shot,
 * whether its line is ticked. The list is rebuilt from the type and the two maxima whenever either
 * changes, and a rebuild drops every tick. IsIncluded maps a shot to a line index in the same
 * order Rebuild lays lines out: sighters first, then scored shots.
 */
#include "reports/uPlotSelection.h"

#include "model/uDataTypesShots.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"

#include <algorithm>

void TPlotShotSelection::SetSelectionType(TPlotSelectionType type) {
  FType = type;
  Rebuild();
}

void TPlotShotSelection::UpdateMaxima(int sighters, int shots) {
  const int newSighters = std::max(FMaxSighters, sighters);
  const int newShots = std::max(FMaxShots, shots);
  // Only growth rebuilds, so calls with equal or smaller counts keep the user's ticks.
  if (newSighters == FMaxSighters && newShots == FMaxShots)
    return;
  FMaxSighters = newSighters;
  FMaxShots = newShots;
  Rebuild();
}

void TPlotShotSelection::UpdateMaxima(const TProviderDetailsSql &records) {
  const TShootSqlDatabase *database = records.Database();
  // Without a database or a form list, nothing is counted and the maxima stay as they are.
  if (!database || !database->Forms())
    return;
  int sighters = 0;
  int shots = 0;
  // Records whose form has gone are not counted: their placeholder form would add 99 sighters.
  for (int i = 0; i < records.Count(); ++i) {
    const TProviderFormItem *form = database->Forms()->ByGuid(records.Data(i)->Keys().FormName());
    if (!form)
      continue;
    sighters = std::max(sighters, int(form->Data()->Sighters()));
    shots = std::max(shots, int(form->Data()->Shots()));
  }
  UpdateMaxima(sighters, shots);
}

void TPlotShotSelection::SetSelected(int index, bool selected) {
  // Out-of-range indices are ignored.
  if (index >= 0 && index < Count())
    FSelection[static_cast<std::size_t>(index)].Selected = selected;
}

void TPlotShotSelection::SelectAll() {
  for (TPlotSelection &line : FSelection)
    line.Selected = true;
}

bool TPlotShotSelection::AnySelected() const {
  return std::any_of(FSelection.begin(), FSelection.end(), [](const TPlotSelection &line) { return line.Selected; });
}

bool TPlotShotSelection::IsIncluded(const TRawShot &shot, int sequence) const {
  int entry = -1;
  switch (FType) {
  case pstAll:
    return true;
  case pstSequence:
    entry = sequence;
    break;
  case pstNumber:
    entry = shot.Number().IsSighter() ? shot.Number().Number() - 1 : FMaxSighters + shot.Number().Number() - 1;
    // A scored shot numbered past the list would otherwise fall on nothing, but a sighter lettered
    // past the sighters would fall on a scored line: it belongs to no line.
    if (shot.Number().IsSighter() && shot.Number().Number() > FMaxSighters)
      return false;
    break;
  }
  // Negative indices and places beyond the list, such as late sequence places on a long card, are
  // left out.
  return entry >= 0 && entry < Count() && FSelection[static_cast<std::size_t>(entry)].Selected;
}

void TPlotShotSelection::Rebuild() {
  FSelection.clear();
  switch (FType) {
  case pstAll:
    break;
  case pstNumber:
    for (int i = 1; i <= FMaxSighters; ++i)
      FSelection.push_back({QStringLiteral("Sighter No.:"), SighterLetter(i)});
    for (int i = 1; i <= FMaxShots; ++i)
      FSelection.push_back({QStringLiteral("Scored No.:"), QString::number(i)});
    break;
  case pstSequence:
    // One line per place, enough for the largest sighter count plus the largest shot count.
    for (int i = 1; i <= FMaxSighters + FMaxShots; ++i)
      FSelection.push_back({QStringLiteral("Shot No.:"), QString::number(i)});
    break;
  }
}
