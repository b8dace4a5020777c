#include "statistics/uStatistics.h"

#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uProviderRecords.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "statistics/uPrecisionSummary.h"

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

QString KeyCondition(const QString &column, const TRifleRecordBase &entity) {
  return column + QStringLiteral(" = ") + SqlQuote(entity.PrimaryKey());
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

TShootStatistics::TShootStatistics(TShootSqlDatabase &database, const QString &filter)
    : FDatabase(database), FFilter(filter), FOfShooter(std::make_unique<TDataStatistics>(skShooter)),
      FOfRange(std::make_unique<TDataStatistics>(skRange)), FOfForm(std::make_unique<TDataStatistics>(skForm)) {}

TShootStatistics::~TShootStatistics() = default;

QString TShootStatistics::BuildQuery(const QString &where, const QString &order) const {
  QString query = where.isEmpty() ? QStringLiteral("1") : where;
  if (!FFilter.isEmpty())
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
  std::unique_ptr<TProviderDetailsSql> records = FDatabase.DetailsInterface().GetRecordset(
      entity ? BuildQuery(KeyCondition(column, *entity)) : BuildQuery(QString(), column + QStringLiteral(" ASC")));
  if (records->Count() == 0)
    return result;

  TProviderBase *groups = kind == skRange ? static_cast<TProviderBase *>(FDatabase.Ranges())
                                          : static_cast<TProviderBase *>(FDatabase.Forms());
  TProviderShooter *shooters = FDatabase.Shooters();
  if (!groups || !shooters)
    return result;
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
    const TFullRecordScope scope(*records, i);
    const TProviderRecordItem &item = scope.Item();
    if (!Counts(item))
      continue;
    const auto group = static_cast<std::size_t>(GroupItem(item, kind)->Index());
    const auto shooter = static_cast<std::size_t>(item.DataShooter()->Index());
    const TShotProcessor &shots = item.Data()->Shots();
    const TScore score = shots.NormalisedMeanScore();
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
    statistic.SetBestRecord(*records->FullRecord(link.A)->Data());
    statistic.SetWorstRecord(*records->FullRecord(link.B)->Data());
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
  std::unique_ptr<TProviderDetailsSql> records = FDatabase.DetailsInterface().GetRecordset(
      shooter ? BuildQuery(KeyCondition(ShooterColumn, *shooter))
              : BuildQuery(QString(), ShooterColumn + QStringLiteral(" ASC")));
  if (records->Count() == 0)
    return result;

  // The open item: its shooter, the running sum of normalised mean scores and the positions and
  // scores of its best and worst records so far.
  TDataStatistic *open = nullptr;
  TShooter *openShooter = nullptr;
  TScore sum;
  TScore bestScore;
  TScore worstScore;
  int bestIndex = -1;
  int worstIndex = -1;

  const auto finish = [&]() -> bool {
    open->MeanScore().Assign(sum);
    open->MeanScore().DivideBy(open->RecordCount());
    open->SetBestRecord(*records->FullRecord(bestIndex)->Data());
    open->SetWorstRecord(*records->FullRecord(worstIndex)->Data());
    return DoBestRange(*open, *openShooter) && DoBestForm(*open, *openShooter);
  };

  for (int i = 0; i < records->Count(); ++i) {
    if (StopRequested())
      return Stopped(skShooter);
    const TFullRecordScope scope(*records, i);
    const TProviderRecordItem &item = scope.Item();
    if (!Counts(item))
      continue;
    TShooter *recordShooter = item.DataShooter()->Data();
    const TShotProcessor &shots = item.Data()->Shots();
    const TScore score = shots.NormalisedMeanScore();

    if (recordShooter != openShooter) {
      if (open && !finish())
        return Stopped(skShooter);
      open = result.Add();
      openShooter = recordShooter;
      open->SetStatisticsOf(recordShooter);
      sum.Reset();
      bestIndex = i;
      worstIndex = i;
      bestScore.Assign(score);
      worstScore.Assign(score);
    }

    open->SetRecordCount(open->RecordCount() + 1);
    open->TotalScore().Sum(shots.TotalScore());
    sum.Sum(score);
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
  if (kind == skRange) {
    // The range with the most shots gives the tightest interval.
    int most = -1;
    for (int i = 0; i < static_cast<int>(pools.size()); ++i)
      if (pools[std::size_t(i)].DegreesOfFreedom() > 0 &&
          (most < 0 || pools[std::size_t(i)].Shots() > pools[std::size_t(most)].Shots()))
        most = i;
    if (most >= 0)
      item.SetPooledSigma(pools[std::size_t(most)].Sigma(), static_cast<TRange *>(groups->ItemAt(most)->Data()));
  }
  int best = -1;
  int worst = -1;
  ChooseBuckets(buckets, best, worst);
  const auto entity = [groups](int index) { return index < 0 ? nullptr : groups->ItemAt(index)->Data(); };
  if (kind == skRange) {
    item.SetBestRange(static_cast<TRange *>(entity(best)));
    item.SetWorstRange(static_cast<TRange *>(entity(worst)));
  } else {
    item.SetBestForm(static_cast<TShootForm *>(entity(best)));
    item.SetWorstForm(static_cast<TShootForm *>(entity(worst)));
  }
  return true;
}
