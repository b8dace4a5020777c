#pragma once

// The record filter of the database window as plain data, and the SQL condition it stands for. The
// condition is over the columns of the records table ("date": whole Unix seconds of local
// wall-clock time; "guid": the record's GUID text) and the attribute tables; an empty condition
// means no filter. Texts typed by the user and times are bound values, never part of the text; "%"
// and "_" keep their LIKE meaning.

#include "foundation/uGlobal.h"
#include "persistence/uSqlWhere.h"

#include <QString>

#include <cstdint>
#include <vector>

// How the attribute conditions combine: a record carries at least one of them, or all.
enum TAttributeMatch : int { amAny, amAll };

// One column of the condition grid: the attribute's name and the start of its value, as typed.
struct TFilterCondition {
  QString Name;
  QString Value;
  friend bool operator==(const TFilterCondition &, const TFilterCondition &) = default;
};

struct TFilterSettings {
  // Dates: only the calendar day of each value counts.
  bool DateFilter = false;
  bool DateFilterFrom = false;
  TDateTime DateFrom = 0;
  bool DateFilterTo = false;
  TDateTime DateTo = 0;
  // Times of day: only the wall-clock time of each value counts.
  bool TimeFilter = false;
  bool TimeFilterFrom = false;
  TDateTime TimeFrom = 0;
  bool TimeFilterTo = false;
  TDateTime TimeTo = 0;
  // Attributes: a condition counts when its trimmed name is not empty.
  bool AttributeFilter = false;
  TAttributeMatch AttributeMatch = amAny;
  std::vector<TFilterCondition> Conditions;

  // The panel's start values: every filter off; dates from one month before today to today; times
  // from 06:00 to 18:00 on today's date; "Any" with one empty condition. Today is the clock's.
  static TFilterSettings Defaults();

  // The three filters off; the values inside are kept.
  void TurnOff();
  // At least one of the three filters is ticked.
  bool AnyFilterOn() const { return DateFilter || TimeFilter || AttributeFilter; }
};

// Whole Unix seconds of local wall-clock time, as stored in the records table, of the start of the
// day (00:00:00.000) and of its end (23:59:59.999, which rounds to the following midnight).
std::int64_t FilterDayStart(TDateTime day);
std::int64_t FilterDayEnd(TDateTime day);

// The date, time and attribute pieces of the ticked filters joined by " AND "; empty for none.
TSqlWhere BuildFilterQuery(const TFilterSettings &settings);
// Each piece regardless of its master check box; empty when it has nothing to say.
TSqlWhere BuildFilterQueryDates(const TFilterSettings &settings);
TSqlWhere BuildFilterQueryTimes(const TFilterSettings &settings);
TSqlWhere BuildFilterQueryAttributes(const TFilterSettings &settings);
