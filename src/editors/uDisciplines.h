#pragma once

// Shooting disciplines as the discipline dialog switches them: a discipline is a range group, and
// switching it off hides every range of the group. A discipline whose ranges are partly hidden is in
// a third, mixed state; it may return to that state only when it was mixed to begin with, since the
// mixed state means "leave each range as it is".

#include <QHash>
#include <QString>

#include <vector>

class TShootSqlDatabase;

enum TDisciplineState : int { dsUnchecked, dsChecked, dsMixed };

class TShootDiscipline {
public:
  TShootDiscipline() = default;
  TShootDiscipline(const QString &name, int rangeCount, int rangeCountHidden)
      : Name(name), RangeCount(rangeCount), RangeCountHidden(rangeCountHidden) {}

  QString Name; // the group; empty for the ranges without one
  int RangeCount = 0;
  int RangeCountHidden = 0;

  int RangeCountVisible() const { return RangeCount - RangeCountHidden; }
  // The state the discipline opens in: unchecked when all its ranges are hidden, mixed when some
  // are, checked otherwise.
  TDisciplineState InitialState() const;
  // Whether the discipline may be put into the mixed state: it was mixed when read.
  bool GrayAllowed() const;
  // The list text: the name, or "[ungrouped]".
  QString ListText() const;
};

// The state after a click: checked becomes unchecked, mixed becomes checked, unchecked becomes mixed
// when that is allowed and checked otherwise.
TDisciplineState NextDisciplineState(TDisciplineState state, bool grayAllowed);
// What a list's own three-state cycle produced, made lawful: a mixed state that is not allowed
// becomes checked.
TDisciplineState AllowedDisciplineState(TDisciplineState state, bool grayAllowed);

// Every discipline of the program's own database with its range counts: the ranges without a group
// (no group or an empty one) first, as one discipline, then the groups in natural order.
std::vector<TShootDiscipline> ReadDisciplines(TShootSqlDatabase &database);

// Shows or hides the ranges of the database's range collection by the states, keyed by discipline
// name ("" for the ranges without a group): checked shows them, unchecked hides them, mixed and
// groups without a state leave them as they are. Only ranges whose visibility changes are marked
// edited; then the collections are committed in one transaction.
void ApplyDisciplines(TShootSqlDatabase &database, const QHash<QString, TDisciplineState> &states);
