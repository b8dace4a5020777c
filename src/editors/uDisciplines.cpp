/*
 * Reads the range groups as disciplines, each with its count of all ranges and of hidden ones from
 * a single grouped query. The disciplines' state logic decides how each one opens, whether it may
 * be mixed, and how a click moves it on. ApplyDisciplines takes the dialog's states, keyed by
 * group name, and writes the resulting hidden flags through the range collection, then commits.
 */
#include "editors/uDisciplines.h"

#include "editors/uRangeInput.h"
#include "foundation/NaturalSort.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

#include <algorithm>

// Examples: 5 ranges with 2 hidden opens mixed, 5 with 5 hidden opens unchecked, and 5 with none
// hidden opens checked. A discipline with no ranges also opens checked.
TDisciplineState TShootDiscipline::InitialState() const {
  if (RangeCount != 0 && RangeCountHidden != 0)
    return RangeCount == RangeCountHidden ? dsUnchecked : dsMixed;
  return dsChecked;
}

// The query's counts are never negative, so this is the same test as InitialState's mixed case: a
// discipline may go gray only if it opened gray.
bool TShootDiscipline::GrayAllowed() const {
  return RangeCount >= 1 && RangeCountHidden >= 1 && RangeCount != RangeCountHidden;
}

QString TShootDiscipline::ListText() const { return Name.isEmpty() ? UngroupedText : Name; }

// With gray allowed, the states cycle unchecked, mixed, checked, unchecked. Without it, unchecked
// and checked simply alternate.
TDisciplineState NextDisciplineState(TDisciplineState state, bool grayAllowed) {
  switch (state) {
  case dsChecked:
    return dsUnchecked;
  case dsMixed:
    return dsChecked;
  case dsUnchecked:
    break;
  }
  return grayAllowed ? dsMixed : dsChecked;
}

TDisciplineState AllowedDisciplineState(TDisciplineState state, bool grayAllowed) {
  return state == dsMixed && !grayAllowed ? dsChecked : state;
}

std::vector<TShootDiscipline> ReadDisciplines(TShootSqlDatabase &database) {
  // A range without a group may carry NULL or an empty text; both belong to the one "[ungrouped]"
  // entry, and a hidden flag may be NULL in databases from before the column existed.
  TSqliteStatement rows = database.Connection().Prepare(
      QStringLiteral("SELECT COALESCE(rangeGroup, '') AS name, "
                     "SUM(CASE WHEN COALESCE(isHidden, 0) <> 0 THEN 1 ELSE 0 END) AS numHidden, "
                     "COUNT(*) AS numAll FROM ") +
      database.GetTableName(SqlTables::Ranges) + QStringLiteral(" GROUP BY COALESCE(rangeGroup, '')"));
  std::vector<TShootDiscipline> disciplines;
  // The columns are found by their SQL aliases, so the order of the select list does not matter
  // here.
  const int name = rows.FieldIndex(QStringLiteral("name"));
  const int numHidden = rows.FieldIndex(QStringLiteral("numHidden"));
  const int numAll = rows.FieldIndex(QStringLiteral("numAll"));
  while (rows.Step())
    disciplines.emplace_back(rows.ColumnText(name), rows.ColumnInt(numAll), rows.ColumnInt(numHidden));
  // "[ungrouped]" leads, as in the range editor's group list; the named groups follow in natural order.
  std::stable_sort(disciplines.begin(), disciplines.end(), [](const TShootDiscipline &a, const TShootDiscipline &b) {
    if (a.Name.isEmpty() != b.Name.isEmpty())
      return a.Name.isEmpty();
    return CompareTextNat(a.ListText(), b.ListText()) < 0;
  });
  return disciplines;
}

void ApplyDisciplines(TShootSqlDatabase &database, const QHash<QString, TDisciplineState> &states) {
  // Initialise runs before Ranges() is used, as in the editors' OK handlers.
  database.Initialise();
  TProviderRange &ranges = *database.Ranges();
  for (int i = 0; i < ranges.Count(); ++i) {
    TProviderRangeItem *item = ranges.ItemAt(i);
    // Deleted ranges are neither counted as changes nor written.
    if (item->Deleted())
      continue;
    // The key is the range's own group text, so the ranges without a group match the "" entry.
    const auto found = states.constFind(item->Data()->Group());
    if (found == states.constEnd() || found.value() == dsMixed)
      continue;
    const bool hidden = found.value() == dsUnchecked;
    if (item->Data()->IsHidden() == hidden)
      continue;
    // Load marks the item edited so that Commit writes it. Ranges already in the wanted state are
    // skipped above and stay unmarked.
    ranges.Load(i)->Data()->SetIsHidden(hidden);
  }
  // The collections are committed inside the transaction, and the transaction is committed only
  // after Commit returns.
  TSqliteTransaction transaction(database.Connection());
  database.Commit();
  transaction.Commit();
}
