#pragma once

// The statistics graph ("Grapher"): chosen group measures as lines over the records of a record's
// shooter, range or form, or over the records on the database screen, oldest first.

#include "reports/uGraphStatsData.h"

#include <QWidget>

#include <array>
#include <memory>
#include <set>

class QChart;
class QChartView;
class QComboBox;
class QLineSeries;
class QTreeWidget;
class TProviderDetailsSql;
class TShootRecord;
class TShootSqlDatabase;

class TGrapher : public QWidget {
  Q_OBJECT
public:
  explicit TGrapher(TShootSqlDatabase &database, QWidget *parent = nullptr);
  ~TGrapher() override;

  // Graphs the categories of `record`. Only its shooter's, range's and form's keys are kept, so the
  // graph outlives the record window it came from.
  void SetData(const TShootRecord &record);
  // Graphs the records of the database screen's condition, and offers them as a choice.
  void SetData(const QString &screenCondition);

  // Ticks or unticks the measure in the list (as a click does) and redraws.
  void SetStatChecked(TStat stat, bool checked);
  QChart *Chart() const;
  QLineSeries *Series(TStat stat) const { return FAllStats[std::size_t(stat)]; }
  QComboBox *GraphRecords() const { return FGraphRecords; }
  QComboBox *GraphSpace() const { return FGraph; }

private:
  void Redraw();
  void MeasureChanged();
  void SavePicture();
  void PrintChart();
  QPixmap ChartPicture() const;

  TShootSqlDatabase &FDatabase;
  std::array<QLineSeries *, StatCount> FAllStats{};
  std::set<TStat> FSetStats;
  TGraphType FGraphing = gtShooter;
  bool FHasRecord = false;
  QString FShooterKey;
  QString FRangeKey;
  QString FFormKey;
  std::unique_ptr<TProviderDetailsSql> FRecordset;
  QComboBox *FGraphRecords = nullptr;
  QComboBox *FGraph = nullptr;
  QTreeWidget *FItems = nullptr;
  QChartView *FView = nullptr;
  bool FFilling = false;
};
