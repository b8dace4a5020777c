#pragma once

// The statistics tables of the database window as plain data, shared by the window and the
// command-line tool: one row of cell texts per summarised shooter, range or form, in the order of
// the computed summary, with the headings, the colour of each column and the raw values to sort by.

#include "statistics/uStatistics.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The colour of a column's data cells: plain, green (the best) or red (the worst).
enum TStatisticsCellColour : int { sccNone, sccGreen, sccRed };

struct TStatisticsTable {
  TStatisticsKind Kind = skShooter;
  QStringList Headings;
  // Per column.
  std::vector<TStatisticsCellColour> Colours;
  // Per row, one text per column.
  std::vector<QStringList> Rows;
  // Per row, one value per column to sort by: names as texts, counts as integers, ratios as numbers
  // (fractions, not percentages).
  std::vector<std::vector<QVariant>> SortValues;
  // What the grid shows instead when there are no rows; empty otherwise.
  QString EmptyMessage;

  int ColumnCount() const { return static_cast<int>(Headings.size()); }
  int RowCount() const { return static_cast<int>(Rows.size()); }
  bool IsEmpty() const { return Rows.empty(); }
};

// The table of the summary; `filterActive` adds the hint to check the filter to the message of an
// empty summary.
TStatisticsTable MakeStatisticsTable(const TDataStatistics &statistics, bool filterActive);

// "Shooter", "Records"... for the shooter table; "Form" or "Range", "Records"... for the others.
QStringList StatisticsTableHeadings(TStatisticsKind kind);
std::vector<TStatisticsCellColour> StatisticsTableColours(TStatisticsKind kind);

// A normalised mean (1 = every shot in the best ring) as a whole percentage, "90%".
QString StatisticsRatioText(double normalisedMean);
// "There are no complete records to produce statistics on.", with " Check your filter settings."
// while a filter is active.
QString EmptyStatisticsMessage(bool filterActive);
