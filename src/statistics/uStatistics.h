#pragma once

// Summaries of the database's complete records, three ways: per shooter (how well, on which ranges
// and with which forms) and per range or form (which shooters do best and worst there). The measure
// throughout is a record's normalised mean: its mean score per scored shot as a fraction of the
// range's best ring score.
//
// The database window runs a summary on a background task. The summaries only read: the records
// through the details interface, the shooters, forms and ranges through the database's providers.
// Nothing here touches a window. A run can be stopped between two records; a stopped run leaves an
// empty result.

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uSqlWhere.h"
#include "statistics/uPrecision.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TShootSqlDatabase;
class TProviderBase;
class TProviderDetailsSql;
class TProviderRecordItem;

enum TStatisticsKind : int { skShooter, skRange, skForm };

// A running mean per shooter, range or form, indexed by the entity's position in its provider:
// Mean holds the sum until it is divided by Count.
struct TDataBucket {
  int Count = 0;
  double Mean = 0.0;
};

// Per range or form: the recordset positions of its best (A) and worst (B) record so far, and the
// number of records seen (C; 0 while none).
struct TDataLinkBucket {
  int A = -1;
  int B = -1;
  int C = 0;
};

// The summary of one shooter, range or form.
class TDataStatistic {
public:
  TDataStatistic();
  ~TDataStatistic();
  TDataStatistic(const TDataStatistic &) = delete;
  TDataStatistic &operator=(const TDataStatistic &) = delete;

  // The shooter, range or form summarised (an entity of the database's providers).
  TRifleRecordBase *StatisticsOf() const { return FStatsFor; }
  void SetStatisticsOf(TRifleRecordBase *value) { FStatsFor = value; }

  // Per shooter: the ranges and forms with the highest and lowest mean normalised mean.
  TRange *BestRange() const { return FBestRange; }
  void SetBestRange(TRange *value) { FBestRange = value; }
  TRange *WorstRange() const { return FWorstRange; }
  void SetWorstRange(TRange *value) { FWorstRange = value; }
  TShootForm *BestForm() const { return FBestForm; }
  void SetBestForm(TShootForm *value) { FBestForm = value; }
  TShootForm *WorstForm() const { return FWorstForm; }
  void SetWorstForm(TShootForm *value) { FWorstForm = value; }

  // Copies of the records with the highest and lowest normalised mean score (null until set). A
  // copy owns its details, so it outlives the recordset it was taken from; its shooter, form and
  // range are those of the database's providers.
  const TShootRecord *BestRecord() const { return FBestRecord.get(); }
  void SetBestRecord(const TShootRecord &record);
  const TShootRecord *WorstRecord() const { return FWorstRecord.get(); }
  void SetWorstRecord(const TShootRecord &record);

  // Per range or form: the shooters with the highest and lowest mean normalised mean.
  TShooter *BestShooter() const { return FBestShooter; }
  void SetBestShooter(TShooter *value) { FBestShooter = value; }
  TShooter *WorstShooter() const { return FWorstShooter; }
  void SetWorstShooter(TShooter *value) { FWorstShooter = value; }

  // The mean of the records' normalised means (per shooter both values of the normalised mean
  // scores; per range or form the major value alone).
  TScore &MeanScore() { return FMeanScore; }
  const TScore &MeanScore() const { return FMeanScore; }
  // Per shooter: the sum of the records' total scores.
  TScore &TotalScore() { return FTotalScore; }
  const TScore &TotalScore() const { return FTotalScore; }
  int RecordCount() const { return FRecordCount; }
  void SetRecordCount(int value) { FRecordCount = value; }

  // Per shooter: sigma pooled over the records at the range where the shooter has the most shots,
  // in sight-corrected minutes, with its interval (not valid without two shots at a range).
  const TEstimate &PooledSigma() const { return FPooledSigma; }
  TRange *PooledSigmaRange() const { return FPooledSigmaRange; }
  void SetPooledSigma(const TEstimate &sigma, TRange *range) {
    FPooledSigma = sigma;
    FPooledSigmaRange = range;
  }

private:
  // A copy of the record that scores a copy of its details.
  static void CopyRecord(const TShootRecord &source, std::unique_ptr<TShootDetails> &details,
                         std::unique_ptr<TShootRecord> &record);

  TRifleRecordBase *FStatsFor = nullptr;
  TRange *FBestRange = nullptr;
  TRange *FWorstRange = nullptr;
  TShootForm *FBestForm = nullptr;
  TShootForm *FWorstForm = nullptr;
  // The details are declared before the records so that the records, which watch the details'
  // shots, are freed first.
  std::unique_ptr<TShootDetails> FBestDetails;
  std::unique_ptr<TShootDetails> FWorstDetails;
  std::unique_ptr<TShootRecord> FBestRecord;
  std::unique_ptr<TShootRecord> FWorstRecord;
  TShooter *FBestShooter = nullptr;
  TShooter *FWorstShooter = nullptr;
  TScore FMeanScore;
  TScore FTotalScore;
  int FRecordCount = 0;
  TEstimate FPooledSigma;
  TRange *FPooledSigmaRange = nullptr;
};

// The ordered result of one summary.
class TDataStatistics {
public:
  explicit TDataStatistics(TStatisticsKind kind = skShooter) : FKind(kind) {}

  TStatisticsKind Kind() const { return FKind; }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  TDataStatistic *Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  TDataStatistic *operator[](int index) const { return Items(index); }
  TDataStatistic *Add();
  void Clear() { FItems.clear(); }

private:
  TStatisticsKind FKind;
  std::vector<std::unique_ptr<TDataStatistic>> FItems;
};

class TShootStatistics {
public:
  // Asked between two records; true stops the run.
  using TStopRequest = std::function<bool()>;

  // `filter` is an extra SQL condition on the records table (empty for none).
  TShootStatistics(TShootSqlDatabase &database, const TSqlWhere &filter);
  ~TShootStatistics();
  TShootStatistics(const TShootStatistics &) = delete;
  TShootStatistics &operator=(const TShootStatistics &) = delete;

  TShootSqlDatabase &Database() const { return FDatabase; }
  const TSqlWhere &Filter() const { return FFilter; }

  void SetStopRequest(TStopRequest request) { FStopRequest = std::move(request); }
  // The last summary was stopped (its result is empty).
  bool Cancelled() const { return FCancelled; }

  // Each replaces the previous result of its kind and returns the new one: the records of the
  // entity, or of all when none. Only complete records count, and only records whose shooter, form
  // and range are in the database's providers.
  TDataStatistics &ForShooter(const TShooter *shooter = nullptr);
  TDataStatistics &ForRange(const TRange *range = nullptr);
  TDataStatistics &ForForm(const TShootForm *form = nullptr);
  // The summary of that kind over all records.
  TDataStatistics &For(TStatisticsKind kind);

  const TDataStatistics &OfShooter() const { return *FOfShooter; }
  const TDataStatistics &OfRange() const { return *FOfRange; }
  const TDataStatistics &OfForm() const { return *FOfForm; }
  // Hands the last result of the kind to the caller (for the window's completion message); an
  // empty result takes its place.
  std::unique_ptr<TDataStatistics> Release(TStatisticsKind kind);

  // The condition: `where` (or "1" when empty), then " AND " and the filter when there is one,
  // then " ORDER BY " and `order` when given.
  TSqlWhere BuildQuery(const TSqlWhere &where, const QString &order = QString()) const;

  // Fill the best and worst range or form of a shooter's item from the shooter's records. False
  // when the run was stopped.
  bool DoBestRange(TDataStatistic &item, const TShooter &shooter);
  bool DoBestForm(TDataStatistic &item, const TShooter &shooter);

private:
  // What a summary needs of one record of its recordset, worked out for all of them at once.
  struct TScoredRecord {
    // Complete, with its shooter, form and range in the database's collections.
    bool Counts = false;
    // Positions of its shooter, form and range in their collections.
    int Shooter = -1;
    int Form = -1;
    int Range = -1;
    TScore Score; // the normalised mean score
    TScore Total; // the total score
    // The group's part of a precision pool in sight-corrected minutes: its sum of squared radii
    // about its own centre and its number of shots.
    double PoolSquares = 0.0;
    int PoolShots = 0;
  };

  std::unique_ptr<TDataStatistics> &Slot(TStatisticsKind kind);
  TDataStatistics &Restart(TStatisticsKind kind);
  TDataStatistics &Stopped(TStatisticsKind kind);
  bool StopRequested();
  TDataStatistics &ForGroup(TStatisticsKind kind, const TRifleRecordBase *entity);
  bool DoBestGroup(TDataStatistic &item, const TShooter &shooter, TStatisticsKind kind);
  // Scores every record of the recordset, spread over the cores; the stop request is asked on the
  // calling thread and, once it says stop, leaves the rest unscored (and the run cancelled).
  // Scores the cards of `records`, read without their shots (GetCards).
  std::vector<TScoredRecord> ScoreRecords(TProviderDetailsSql &records);
  // A record a summary keeps (a best or worst one), with its shots.
  TShootRecord &KeptRecord(TProviderDetailsSql &records, int index);
  // DoBestRange or DoBestForm over the shooter's records already scored (`indexes`, recordset
  // positions of the counted ones). False when the run was stopped.
  bool BestGroups(TDataStatistic &item, TProviderDetailsSql &records, const std::vector<TScoredRecord> &scored,
                  std::vector<int> indexes, TStatisticsKind kind);
  // Gives the item the pooled sigma of the range where it has the most shots.
  static void SetPooledSigma(TDataStatistic &item, TProviderBase &ranges, const std::vector<TSigmaPool> &pools);
  static void SetBestGroups(TDataStatistic &item, TProviderBase &groups, std::vector<TDataBucket> &buckets,
                            TStatisticsKind kind);

  TShootSqlDatabase &FDatabase;
  TSqlWhere FFilter;
  std::unique_ptr<TDataStatistics> FOfShooter;
  std::unique_ptr<TDataStatistics> FOfRange;
  std::unique_ptr<TDataStatistics> FOfForm;
  TStopRequest FStopRequest;
  bool FCancelled = false;
};
