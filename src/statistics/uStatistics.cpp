#include "statistics/uStatistics.h"

#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uRecordBatches.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "statistics/uPrecisionSummary.h"

#include <algorithm>

namespace {

// One record of a recordset walked once: built on entry, freed from the recordset's cache on exit,
// so that a summary over many thousands of records does not keep them all in memory.
class TFullRecordScope {
public:
  TFullRecordScope(TProviderDetailsSql &records, int index)
      : FRecords(records), FIndex(index), FItem(records.FullRecord(index)) {}
  ~TFullRecordScope() { FRecords.ReleaseFullRecord(FIndex); }
  TFullRecordScope(const TFullRecordScope &) = delete;
  TFullRecordScope &operator=(const TFullRecordScope &) = delete;
  const TProviderRecordItem &Item() const { return *FItem; }

private:
  TProviderDetailsSql &FRecords;
  int FIndex;
  std::shared_ptr<const TProviderRecordItem> FItem;
};

const QString ShooterColumn = QStringLiteral("shooterGuid");
const QString RangeColumn = QStringLiteral("rangeGuid");
const QString FormColumn = QStringLiteral("formGuid");

TSqlWhere KeyCondition(const QString &column, const TRifleRecordBase &entity) {
  return TSqlWhere::Equals(column, entity.PrimaryKey());
}

// A record counts when its card is complete and its shooter, form and range are all known to the
// database; a record joined with a placeholder cannot be filed under an entity (and a copy of it
// would refer to placeholders that go with its recordset).
bool Counts(const TProviderRecordItem &item) {
  return item.DataShooter() && item.DataForm() && item.DataRange() && item.Data()->Shots().Complete();
}

// The provider item of the record's range or form.
TProviderItem *GroupItem(const TProviderRecordItem &item, TStatisticsKind kind) {
  if (kind == skRange)
    return item.DataRange();
  return item.DataForm();
}

void AddToBucket(TDataBucket &bucket, double value) {
  ++bucket.Count;
  bucket.Mean += value;
}

// Divides every non-empty bucket's sum by its count, then picks the first bucket with the greatest
// mean and the first with the least (a later bucket wins only when strictly greater or smaller).
// -1 for both when every bucket is empty.
void ChooseBuckets(std::vector<TDataBucket> &buckets, int &best, int &worst) {
  best = -1;
  worst = -1;
  for (int i = 0; i < static_cast<int>(buckets.size()); ++i) {
    TDataBucket &bucket = buckets[static_cast<std::size_t>(i)];
    if (bucket.Count == 0)
      continue;
    bucket.Mean /= bucket.Count;
    if (best < 0 || bucket.Mean > buckets[static_cast<std::size_t>(best)].Mean)
      best = i;
    if (worst < 0 || bucket.Mean < buckets[static_cast<std::size_t>(worst)].Mean)
      worst = i;
  }
}

} // namespace

// ---- TDataStatistic -----------------------------------------------------------------------------

TDataStatistic::TDataStatistic() = default;

TDataStatistic::~TDataStatistic() {
  // The records watch their details' shots: they go first.
  FBestRecord.reset();
  FWorstRecord.reset();
}

void TDataStatistic::CopyRecord(const TShootRecord &source, std::unique_ptr<TShootDetails> &details,
                                std::unique_ptr<TShootRecord> &record) {
  record.reset();
  details.reset();
  if (source.Details()) {
    details = std::make_unique<TShootDetails>();
    details->Assign(*source.Details());
    // The source's key handler reports to the recordset the source came from.
    details->Keys().SetOnUpdate(nullptr);
  }
  // Not Assign: that would first watch the source's shots, taking them from the source's processor.
  record = std::make_unique<TShootRecord>();
  record->Shots().SetMoAConvention(source.Shots().MoAConvention());
  record->SetShooter(source.Shooter());
  record->SetForm(source.Form());
  record->SetRange(source.Range());
  record->SetGuid(source.Guid());
  record->SetId(source.Id());
  // Scores the copied shots.
  record->SetDetails(details.get());
}

void TDataStatistic::SetBestRecord(const TShootRecord &record) { CopyRecord(record, FBestDetails, FBestRecord); }

void TDataStatistic::SetWorstRecord(const TShootRecord &record) { CopyRecord(record, FWorstDetails, FWorstRecord); }

TDataStatistic *TDataStatistics::Add() {
  FItems.push_back(std::make_unique<TDataStatistic>());
  return FItems.back().get();
}

// ---- TShootStatistics ---------------------------------------------------------------------------

TShootStatistics::TShootStatistics(TShootSqlDatabase &database, const TSqlWhere &filter)
    : FDatabase(database), FFilter(filter), FOfShooter(std::make_unique<TDataStatistics>(skShooter)),
      FOfRange(std::make_unique<TDataStatistics>(skRange)), FOfForm(std::make_unique<TDataStatistics>(skForm)) {}

TShootStatistics::~TShootStatistics() = default;

TSqlWhere TShootStatistics::BuildQuery(const TSqlWhere &where, const QString &order) const {
  TSqlWhere query = where.Text().isEmpty() ? TSqlWhere(QStringLiteral("1")) : where;
  if (!FFilter.Text().isEmpty())
    query += QStringLiteral(" AND ") + FFilter;
  if (!order.isEmpty())
    query += QStringLiteral(" ORDER BY ") + order;
  return query;
}

std::unique_ptr<TDataStatistics> &TShootStatistics::Slot(TStatisticsKind kind) {
  switch (kind) {
  case skRange:
    return FOfRange;
  case skForm:
    return FOfForm;
  case skShooter:
    break;
  }
  return FOfShooter;
}

TDataStatistics &TShootStatistics::Restart(TStatisticsKind kind) {
  FCancelled = false;
  std::unique_ptr<TDataStatistics> &slot = Slot(kind);
  slot = std::make_unique<TDataStatistics>(kind);
  return *slot;
}

TDataStatistics &TShootStatistics::Stopped(TStatisticsKind kind) {
  FCancelled = true;
  TDataStatistics &result = *Slot(kind);
  result.Clear();
  return result;
}

bool TShootStatistics::StopRequested() {
  if (!FCancelled && FStopRequest && FStopRequest())
    FCancelled = true;
  return FCancelled;
}

std::unique_ptr<TDataStatistics> TShootStatistics::Release(TStatisticsKind kind) {
  std::unique_ptr<TDataStatistics> &slot = Slot(kind);
  std::unique_ptr<TDataStatistics> released = std::move(slot);
  slot = std::make_unique<TDataStatistics>(kind);
  return released;
}

TDataStatistics &TShootStatistics::For(TStatisticsKind kind) {
  switch (kind) {
  case skRange:
    return ForRange();
  case skForm:
    return ForForm();
  case skShooter:
    break;
  }
  return ForShooter();
}

TDataStatistics &TShootStatistics::ForRange(const TRange *range) { return ForGroup(skRange, range); }

TDataStatistics &TShootStatistics::ForForm(const TShootForm *form) { return ForGroup(skForm, form); }

TDataStatistics &TShootStatistics::ForGroup(TStatisticsKind kind, const TRifleRecordBase *entity) {
  TDataStatistics &result = Restart(kind);
  const QString &column = kind == skRange ? RangeColumn : FormColumn;
  // The cards alone: ScoreRecords reads their shots a batch at a time.
  std::unique_ptr<TProviderDetailsSql> records = FDatabase.DetailsInterface().GetCards(
      entity ? BuildQuery(KeyCondition(column, *entity)) : BuildQuery(TSqlWhere(), column + QStringLiteral(" ASC")));
  if (records->Count() == 0)
    return result;

  TProviderBase *groups = kind == skRange ? static_cast<TProviderBase *>(FDatabase.Ranges())
                                          : static_cast<TProviderBase *>(FDatabase.Forms());
  TProviderShooter *shooters = FDatabase.Shooters();
  if (!groups || !shooters)
    return result;
  const std::vector<TScoredRecord> scored = ScoreRecords(*records);
  if (FCancelled)
    return Stopped(kind);
  const auto groupCount = static_cast<std::size_t>(groups->Count());
  const auto shooterCount = static_cast<std::size_t>(shooters->Count());

  std::vector<TDataBucket> groupBuckets(groupCount);
  // The (range or form, shooter) buckets; a group's row is made when its first record comes.
  std::vector<std::vector<TDataBucket>> shooterBuckets(groupCount);
  std::vector<TDataLinkBucket> links(groupCount);
  std::vector<TScore> bestScores(groupCount);
  std::vector<TScore> worstScores(groupCount);

  for (int i = 0; i < records->Count(); ++i) {
    if (StopRequested())
      return Stopped(kind);
    const TScoredRecord &record = scored[static_cast<std::size_t>(i)];
    if (!record.Counts)
      continue;
    const auto group = static_cast<std::size_t>(kind == skRange ? record.Range : record.Form);
    const auto shooter = static_cast<std::size_t>(record.Shooter);
    const TScore &score = record.Score;
    const double mean = score.MajorVal();

    AddToBucket(groupBuckets[group], mean);
    if (shooterBuckets[group].empty())
      shooterBuckets[group].resize(shooterCount);
    AddToBucket(shooterBuckets[group][shooter], mean);

    TDataLinkBucket &link = links[group];
    if (link.C == 0) {
      link.A = i;
      link.B = i;
      bestScores[group].Assign(score);
      worstScores[group].Assign(score);
    } else {
      if (score.CompareWith(bestScores[group]) > 0) {
        link.A = i;
        bestScores[group].Assign(score);
      }
      if (score.CompareWith(worstScores[group]) < 0) {
        link.B = i;
        worstScores[group].Assign(score);
      }
    }
    ++link.C;
  }

  for (std::size_t group = 0; group < groupCount; ++group) {
    TDataBucket &bucket = groupBuckets[group];
    if (bucket.Count == 0)
      continue;
    if (StopRequested())
      return Stopped(kind);
    TDataStatistic &statistic = *result.Add();
    statistic.SetStatisticsOf(groups->ItemAt(static_cast<int>(group))->Data());
    statistic.SetRecordCount(bucket.Count);
    statistic.MeanScore().SetMajorVal(bucket.Mean / bucket.Count);
    statistic.MeanScore().SetMinorVal(0.0);
    const TDataLinkBucket &link = links[group];
    statistic.SetBestRecord(KeptRecord(*records, link.A));
    statistic.SetWorstRecord(KeptRecord(*records, link.B));
    int best = -1;
    int worst = -1;
    ChooseBuckets(shooterBuckets[group], best, worst);
    if (best >= 0)
      statistic.SetBestShooter(shooters->Data(best));
    if (worst >= 0)
      statistic.SetWorstShooter(shooters->Data(worst));
  }
  return result;
}

TDataStatistics &TShootStatistics::ForShooter(const TShooter *shooter) {
  TDataStatistics &result = Restart(skShooter);
  // The cards alone: ScoreRecords reads their shots a batch at a time.
  std::unique_ptr<TProviderDetailsSql> records =
      FDatabase.DetailsInterface().GetCards(shooter ? BuildQuery(KeyCondition(ShooterColumn, *shooter))
                                                    : BuildQuery(TSqlWhere(), ShooterColumn + QStringLiteral(" ASC")));
  if (records->Count() == 0)
    return result;
  const std::vector<TScoredRecord> scored = ScoreRecords(*records);
  if (FCancelled)
    return Stopped(skShooter);

  // The open item: its shooter, the running sum of normalised mean scores, the positions and
  // scores of its best and worst records so far, and the positions of its counted records.
  TDataStatistic *open = nullptr;
  int openShooter = -1;
  TScore sum;
  TScore bestScore;
  TScore worstScore;
  int bestIndex = -1;
  int worstIndex = -1;
  std::vector<int> openRecords;

  const auto finish = [&]() -> bool {
    open->MeanScore().Assign(sum);
    open->MeanScore().DivideBy(open->RecordCount());
    open->SetBestRecord(KeptRecord(*records, bestIndex));
    open->SetWorstRecord(KeptRecord(*records, worstIndex));
    return BestGroups(*open, *records, scored, openRecords, skRange) &&
           BestGroups(*open, *records, scored, openRecords, skForm);
  };

  for (int i = 0; i < records->Count(); ++i) {
    if (StopRequested())
      return Stopped(skShooter);
    const TScoredRecord &record = scored[static_cast<std::size_t>(i)];
    if (!record.Counts)
      continue;
    const TScore &score = record.Score;

    if (record.Shooter != openShooter) {
      if (open && !finish())
        return Stopped(skShooter);
      open = result.Add();
      openShooter = record.Shooter;
      open->SetStatisticsOf(FDatabase.Shooters()->Data(record.Shooter));
      sum.Reset();
      bestIndex = i;
      worstIndex = i;
      bestScore.Assign(score);
      worstScore.Assign(score);
      openRecords.clear();
    }

    open->SetRecordCount(open->RecordCount() + 1);
    open->TotalScore().Sum(record.Total);
    sum.Sum(score);
    openRecords.push_back(i);
    if (score.CompareWith(bestScore) > 0) {
      bestIndex = i;
      bestScore.Assign(score);
    }
    if (score.CompareWith(worstScore) < 0) {
      worstIndex = i;
      worstScore.Assign(score);
    }
  }
  if (open && !finish())
    return Stopped(skShooter);
  return result;
}

std::vector<TShootStatistics::TScoredRecord> TShootStatistics::ScoreRecords(TProviderDetailsSql &records) {
  std::vector<TScoredRecord> scored(static_cast<std::size_t>(records.Count()));
  const TProviderForm *forms = FDatabase.Forms();
  const TProviderShooter *shooters = FDatabase.Shooters();
  const TProviderRange *ranges = FDatabase.Ranges();
  if (!forms || !shooters || !ranges)
    return scored;
  // Every card is scored by a record of the thread's own, joined with the database's shooter, form
  // and range as the recordset's whole records are; the entities are only read. Each card (and the
  // sighting flag its scoring may set) belongs to one thread.
  const TMoAMode convention = records.MoAConvention();
  const auto score = [&](std::span<const int> indexes) {
    TShootRecord record;
    record.Shots().SetMoAConvention(convention);
    for (const int i : indexes) {
      TShootDetails *details = records.Data(i);
      const TRecordKeys &keys = details->Keys();
      const TProviderShooterItem *shooter = shooters->ByGuid(keys.ShooterName());
      const TProviderFormItem *form = forms->ByGuid(keys.FormName());
      const TProviderRangeItem *range = ranges->ByGuid(keys.RangeName());
      if (!shooter || !form || !range)
        continue;
      record.SetShooter(shooter->Data());
      record.SetForm(form->Data());
      record.SetRange(range->Data());
      record.SetDetails(details);
      const TShotProcessor &shots = record.Shots();
      if (!shots.Complete())
        continue;
      TScoredRecord &result = scored[static_cast<std::size_t>(i)];
      result.Counts = true;
      result.Shooter = shooter->Index();
      result.Form = form->Index();
      result.Range = range->Index();
      result.Score = shots.NormalisedMeanScore();
      result.Total.Assign(shots.TotalScore());
      TSigmaPool group;
      AddRecordToPool(group, record, soAdjustedMinutes);
      result.PoolSquares = group.SumOfSquares();
      result.PoolShots = int(group.Shots());
    }
    // The cards go back unwatched.
    record.SetDetails(nullptr);
  };
  // The cards came without their shots: they are read a batch at a time, in the order the database
  // stores them, while the batch before is scored, and let go of once scored.
  WalkRecordsInBatches(FDatabase.DetailsInterface(), records, true, TWalkOrder::Storage, 256, score, {},
                       [this] { return StopRequested(); });
  return scored;
}

TShootRecord &TShootStatistics::KeptRecord(TProviderDetailsSql &records, int index) {
  RereadShots(FDatabase.DetailsInterface(), records, index);
  return *records.FullRecord(index)->Data();
}

bool TShootStatistics::BestGroups(TDataStatistic &item, TProviderDetailsSql &records,
                                  const std::vector<TScoredRecord> &scored, std::vector<int> indexes,
                                  TStatisticsKind kind) {
  TProviderBase *groups = kind == skRange ? static_cast<TProviderBase *>(FDatabase.Ranges())
                                          : static_cast<TProviderBase *>(FDatabase.Forms());
  if (!groups)
    return true;
  // The shooter's records in the order a query of them alone returns them (by row), so that the
  // sums come out as DoBestRange and DoBestForm give them.
  std::stable_sort(indexes.begin(), indexes.end(),
                   [&records](int a, int b) { return records.Data(a)->Id() < records.Data(b)->Id(); });
  std::vector<TDataBucket> buckets(static_cast<std::size_t>(groups->Count()));
  // The walk over the shooter's ranges also pools the precision per range.
  std::vector<TSigmaPool> pools(kind == skRange ? buckets.size() : 0);
  for (const int i : indexes) {
    if (StopRequested())
      return false;
    const TScoredRecord &record = scored[static_cast<std::size_t>(i)];
    const auto group = static_cast<std::size_t>(kind == skRange ? record.Range : record.Form);
    AddToBucket(buckets[group], record.Score.MajorVal());
    if (kind == skRange)
      pools[group].Add(record.PoolSquares, record.PoolShots);
  }
  if (kind == skRange)
    SetPooledSigma(item, *groups, pools);
  SetBestGroups(item, *groups, buckets, kind);
  return true;
}

void TShootStatistics::SetPooledSigma(TDataStatistic &item, TProviderBase &ranges,
                                      const std::vector<TSigmaPool> &pools) {
  // The range with the most shots gives the tightest interval.
  int most = -1;
  for (int i = 0; i < static_cast<int>(pools.size()); ++i)
    if (pools[std::size_t(i)].DegreesOfFreedom() > 0 &&
        (most < 0 || pools[std::size_t(i)].Shots() > pools[std::size_t(most)].Shots()))
      most = i;
  if (most >= 0)
    item.SetPooledSigma(pools[std::size_t(most)].Sigma(), static_cast<TRange *>(ranges.ItemAt(most)->Data()));
}

void TShootStatistics::SetBestGroups(TDataStatistic &item, TProviderBase &groups, std::vector<TDataBucket> &buckets,
                                     TStatisticsKind kind) {
  int best = -1;
  int worst = -1;
  ChooseBuckets(buckets, best, worst);
  const auto entity = [&groups](int index) { return index < 0 ? nullptr : groups.ItemAt(index)->Data(); };
  if (kind == skRange) {
    item.SetBestRange(static_cast<TRange *>(entity(best)));
    item.SetWorstRange(static_cast<TRange *>(entity(worst)));
  } else {
    item.SetBestForm(static_cast<TShootForm *>(entity(best)));
    item.SetWorstForm(static_cast<TShootForm *>(entity(worst)));
  }
}

bool TShootStatistics::DoBestRange(TDataStatistic &item, const TShooter &shooter) {
  return DoBestGroup(item, shooter, skRange);
}

bool TShootStatistics::DoBestForm(TDataStatistic &item, const TShooter &shooter) {
  return DoBestGroup(item, shooter, skForm);
}

bool TShootStatistics::DoBestGroup(TDataStatistic &item, const TShooter &shooter, TStatisticsKind kind) {
  TProviderBase *groups = kind == skRange ? static_cast<TProviderBase *>(FDatabase.Ranges())
                                          : static_cast<TProviderBase *>(FDatabase.Forms());
  if (!groups)
    return true;
  std::unique_ptr<TProviderDetailsSql> records =
      FDatabase.DetailsInterface().GetRecordset(BuildQuery(KeyCondition(ShooterColumn, shooter)));
  std::vector<TDataBucket> buckets(static_cast<std::size_t>(groups->Count()));
  // The walk over the shooter's ranges also pools the precision per range.
  std::vector<TSigmaPool> pools(kind == skRange ? buckets.size() : 0);
  for (int i = 0; i < records->Count(); ++i) {
    if (StopRequested())
      return false;
    const TFullRecordScope scope(*records, i);
    const TProviderRecordItem &record = scope.Item();
    if (!Counts(record))
      continue;
    const auto group = static_cast<std::size_t>(GroupItem(record, kind)->Index());
    AddToBucket(buckets[group], record.Data()->Shots().NormalisedMean());
    if (kind == skRange)
      AddRecordToPool(pools[group], *record.Data(), soAdjustedMinutes);
  }
  if (kind == skRange)
    SetPooledSigma(item, *groups, pools);
  SetBestGroups(item, *groups, buckets, kind);
  return true;
}
