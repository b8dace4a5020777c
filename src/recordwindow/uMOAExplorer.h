#pragma once

// The minute-of-angle explorer: a small tool window, above the other windows, listing the angle each
// ring of a range subtends. One instance serves the whole program; the record windows show their
// range in it while it is open.

#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QTableWidget;
class QWidget;
class TLocalSettings;
class TRange;
class TShootSqlDatabase;

class TMOAExplorer : public QWidget {
  Q_OBJECT
public:
  explicit TMOAExplorer(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TMOAExplorer() override;

  // Lists the rings of `range`, innermost first, and selects it in the drop-down (when listed).
  void SetRange(const TRange &range);
  QComboBox *RangeList() const { return FRanges; }
  QTableWidget *Grid() const { return FGrid; }

  // The single instance: created when there is none (and shown), closed, asked for.
  static TMOAExplorer *CreateMOAExplorer(TShootSqlDatabase &database);
  static void FreeMOAExplorer();
  static bool IsMOAExplorer();
  static TMOAExplorer *MOAExplorer();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void RangeChosen(int index);
  void FitHeight();

  TShootSqlDatabase &FDatabase;
  TLocalSettings &FSettings;
  QComboBox *FRanges = nullptr;
  QTableWidget *FGrid = nullptr;
  QWidget *FTopPanel = nullptr;
  // The listed ranges, in the order of the drop-down.
  std::vector<const TRange *> FRangeItems;
  bool FPositionSaved = false;
};
