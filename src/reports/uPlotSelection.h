#pragma once

// Which shots of each card the scatter plot shows: all of them, chosen shot numbers (sighter
// letters and scored numbers) or chosen places in the firing sequence. The list of choices grows
// with the largest forms seen, so that one selection fits every card of the plot.

#include <QString>
#include <QStringList>

#include <vector>

class TRawShot;
class TProviderDetailsSql;

enum TPlotSelectionType : int {
  pstNumber,   // by sighter letter and scored shot number
  pstSequence, // by the shot's place on its card
  pstAll       // every shot
};

// One line of the selection list.
struct TPlotSelection {
  QString Caption; // "Sighter No.:", "Scored No.:" or "Shot No.:"
  QString Value;   // A, B... or 1, 2...
  bool Selected = false;
  // The list's text: the label, a tab, the value.
  QString Text() const { return Caption + u'\t' + Value; }
};

class TPlotShotSelection {
public:
  TPlotSelectionType SelectionType() const { return FType; }
  // Rebuilds the list for the type, every line unticked (empty for all shots).
  void SetSelectionType(TPlotSelectionType type);

  // The largest sighter and shot counts of the forms seen; they only grow.
  int MaxSighters() const { return FMaxSighters; }
  int MaxShots() const { return FMaxShots; }
  // Takes the larger counts and rebuilds the list when either grew.
  void UpdateMaxima(int sighters, int shots);
  // UpdateMaxima with the form of every record of the recordset (its forms, not its shots: the
  // records need not be loaded).
  void UpdateMaxima(const TProviderDetailsSql &records);

  const std::vector<TPlotSelection> &Lines() const { return FSelection; }
  int Count() const { return static_cast<int>(FSelection.size()); }
  void SetSelected(int index, bool selected);
  void SelectAll();
  bool AnySelected() const;

  // Whether the shot is plotted; `sequence` is its 0-based place on its card. A shot whose line
  // does not exist (a card with more shots than the largest form) is left out.
  bool IsIncluded(const TRawShot &shot, int sequence) const;

private:
  void Rebuild();

  TPlotSelectionType FType = pstAll;
  int FMaxSighters = 0;
  int FMaxShots = 0;
  std::vector<TPlotSelection> FSelection;
};
