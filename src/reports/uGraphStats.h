#pragma once

// The statistics graph ("Grapher"): chosen group measures as lines over the dates of the records of
// a record's shooter, range or form, or of the records on the database screen, at one range or all.

#include "reports/uGraphStatsData.h"

#include <QWidget>

#include <array>
#include <memory>
#include <set>

class QAreaSeries;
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
  void SetData(const TSqlWhere &screenCondition);

  // Ticks or unticks the measure in the list (as a click does) and redraws.
  void SetStatChecked(TStat stat, bool checked);

  // The precision measures beside the fifteen: each record's sigma, and sigma pooled over a sliding
  // run of records, each drawn as a line with its 95% interval as a band.
  enum TPrecisionMeasure : int { pmSigma, pmPooledSigma, pmCount };
  void SetPrecisionChecked(TPrecisionMeasure measure, bool checked);
  QLineSeries *PrecisionSeries(TPrecisionMeasure measure) const { return FPrecisionLines[std::size_t(measure)]; }
  QAreaSeries *PrecisionBand(TPrecisionMeasure measure) const { return FPrecisionBands[std::size_t(measure)]; }
  QChart *Chart() const;
  QLineSeries *Series(TStat stat) const { return FAllStats[std::size_t(stat)]; }
  QComboBox *GraphRecords() const { return FGraphRecords; }
  QComboBox *GraphSpace() const { return FGraph; }
  // The range the records are drawn at ("All Ranges" first), beside the records' choice.
  QComboBox *GraphRange() const { return FGraphRange; }

private:
  void Redraw();
  void FillRanges();
  QString ChosenRange() const;
  void MeasureChanged();
  void SavePicture();
  void PrintChart();
  QPixmap ChartPicture() const;

  TShootSqlDatabase &FDatabase;
  std::array<QLineSeries *, StatCount> FAllStats{};
  std::set<TStat> FSetStats;
  std::array<QLineSeries *, pmCount> FPrecisionLines{};
  std::array<QAreaSeries *, pmCount> FPrecisionBands{};
  std::set<TPrecisionMeasure> FSetPrecision;
  TGraphType FGraphing = gtShooter;
  bool FHasRecord = false;
  QString FShooterKey;
  QString FRangeKey;
  QString FFormKey;
  // The database screen's condition, read anew at each drawing with the range chosen.
  TSqlWhere FScreenCondition;
  bool FHasScreen = false;
  QComboBox *FGraphRecords = nullptr;
  QComboBox *FGraph = nullptr;
  QComboBox *FGraphRange = nullptr;
  QTreeWidget *FItems = nullptr;
  QChartView *FView = nullptr;
  bool FFilling = false;
};
