#include "statistics/uStatistics.h"

#include "statistics/SummaryFixture.h"

#include "foundation/uParallel.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uSqlite.h"
#include "sampledata/uSampleData.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using SummaryTest::TSummaryDatabase;

double Ratio(const TShootRecord *record) { return record ? record->Shots().NormalisedMean() : -1.0; }

class ShootStatisticsTest : public ::testing::Test {
protected:
  TSummaryDatabase F;
};

} // namespace

// Shooters A (0.9, 1.0) and B (0.8) at one range: the range's mean is 0.9, A (0.95) is the best
// shooter and B the worst, and the best and worst records are the 1.0 and 0.8 cards.
TEST_F(ShootStatisticsTest, RangeAndFormChooseShootersAndRecords) {
  TShooter *a = F.AddShooter("A");
  TShooter *b = F.AddShooter("B");
  TRange *range = F.AddRange("Short");
  TShootForm *form = F.AddForm("Ten");
  F.AddRecord(a, range, form, 9);
  const QString worst = F.AddRecord(b, range, form, 8);
  const QString best = F.AddRecord(a, range, form, 10);

  TShootStatistics statistics(F.Db(), QString());
  for (const TStatisticsKind kind : {skRange, skForm}) {
    SCOPED_TRACE(kind);
    const TDataStatistics &result = statistics.For(kind);
    EXPECT_EQ(result.Kind(), kind);
    ASSERT_EQ(result.Count(), 1);
    const TDataStatistic &item = *result[0];
    EXPECT_EQ(item.StatisticsOf(), kind == skRange ? static_cast<TRifleRecordBase *>(range) : form);
    EXPECT_EQ(item.RecordCount(), 3);
    EXPECT_NEAR(item.MeanScore().MajorVal(), 0.9, 1e-12);
    EXPECT_EQ(item.MeanScore().MinorVal(), 0.0);
    EXPECT_EQ(item.BestShooter(), a);
    EXPECT_EQ(item.WorstShooter(), b);
    ASSERT_TRUE(item.BestRecord() && item.WorstRecord());
    EXPECT_EQ(item.BestRecord()->PrimaryKey(), best);
    EXPECT_EQ(item.WorstRecord()->PrimaryKey(), worst);
    EXPECT_DOUBLE_EQ(Ratio(item.BestRecord()), 1.0);
    EXPECT_DOUBLE_EQ(Ratio(item.WorstRecord()), 0.8);
    // The per-shooter fields stay empty.
    EXPECT_EQ(item.BestRange(), nullptr);
    EXPECT_EQ(item.BestForm(), nullptr);
  }
  // With the entity, only its records; another range has none.
  TRange *other = F.AddRange("Long");
  EXPECT_EQ(statistics.ForRange(range).Count(), 1);
  EXPECT_TRUE(statistics.ForRange(other).IsEmpty());
}

// A shooter whose first range holds 0.6 and 1.0 (mean 0.8) and second 0.9: best range the second,
// worst the first, even though the single best card is at the first. Forms the same way.
TEST_F(ShootStatisticsTest, ShooterChoosesRangesAndFormsByTheirMeans) {
  TShooter *shooter = F.AddShooter("A");
  TRange *first = F.AddRange("First");
  TRange *second = F.AddRange("Second");
  TShootForm *formOne = F.AddForm("One");
  TShootForm *formTwo = F.AddForm("Two");
  F.AddRecord(shooter, first, formOne, 6);
  const QString best = F.AddRecord(shooter, first, formOne, 10);
  F.AddRecord(shooter, second, formTwo, 9, 10, 1); // (0.9, 0.1)

  TShootStatistics statistics(F.Db(), QString());
  const TDataStatistics &result = statistics.ForShooter();
  ASSERT_EQ(result.Count(), 1);
  const TDataStatistic &item = *result[0];
  EXPECT_EQ(item.StatisticsOf(), shooter);
  EXPECT_EQ(item.RecordCount(), 3);
  EXPECT_EQ(item.BestRange(), second);
  EXPECT_EQ(item.WorstRange(), first);
  EXPECT_EQ(item.BestForm(), formTwo);
  EXPECT_EQ(item.WorstForm(), formOne);
  // The sum of the totals, and the mean of the normalised mean scores over both values.
  EXPECT_DOUBLE_EQ(item.TotalScore().MajorVal(), 250.0);
  EXPECT_DOUBLE_EQ(item.TotalScore().MinorVal(), 1.0);
  EXPECT_NEAR(item.MeanScore().MajorVal(), (0.6 + 1.0 + 0.9) / 3, 1e-12);
  EXPECT_NEAR(item.MeanScore().MinorVal(), 0.1 / 3, 1e-12);
  EXPECT_EQ(item.BestRecord()->PrimaryKey(), best);
  EXPECT_DOUBLE_EQ(Ratio(item.WorstRecord()), 0.6);
  // The per-range fields stay empty.
  EXPECT_EQ(item.BestShooter(), nullptr);
}

// Ties: a later record replaces the best or worst only when its normalised mean score compares
// strictly greater or smaller; the minor value (V hits) breaks a tie of the major values.
TEST_F(ShootStatisticsTest, EqualScoresKeepTheEarlierRecord) {
  struct TCard {
    int Hits;
    int Vs;
  };
  struct TCase {
    const char *Name;
    std::vector<TCard> Cards;
    int Best;
    int Worst;
  };
  const std::vector<TCase> cases = {
      {"equal", {{8, 0}, {8, 0}}, 0, 0},
      {"later V wins best", {{8, 0}, {8, 0}, {8, 1}}, 2, 0},
      {"later fewer Vs is worst", {{8, 2}, {8, 1}, {8, 1}}, 0, 1},
      {"major before minor", {{9, 0}, {8, 5}}, 0, 1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TSummaryDatabase db;
    TShooter *shooter = db.AddShooter("A");
    TRange *range = db.AddRange("R");
    TShootForm *form = db.AddForm("F");
    QStringList guids;
    for (const TCard &card : c.Cards)
      guids << db.AddRecord(shooter, range, form, card.Hits, 10, card.Vs);
    TShootStatistics statistics(db.Db(), QString());
    for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
      const TDataStatistics &result = statistics.For(kind);
      ASSERT_EQ(result.Count(), 1);
      EXPECT_EQ(result[0]->BestRecord()->PrimaryKey(), guids[c.Best]) << kind;
      EXPECT_EQ(result[0]->WorstRecord()->PrimaryKey(), guids[c.Worst]) << kind;
    }
  }
}

// Equal bucket means: the first entity in provider order is both the best and the worst.
TEST_F(ShootStatisticsTest, EqualMeansKeepTheFirstInProviderOrder) {
  TShooter *a = F.AddShooter("A");
  TShooter *b = F.AddShooter("B");
  TRange *r1 = F.AddRange("R1");
  TRange *r2 = F.AddRange("R2");
  TShootForm *form = F.AddForm("F");
  // Recorded in the opposite order of the providers, so that record order cannot decide.
  F.AddRecord(b, r2, form, 8);
  F.AddRecord(a, r1, form, 6);
  F.AddRecord(a, r1, form, 10);
  F.AddRecord(b, r1, form, 8);
  F.AddRecord(a, r2, form, 8);

  const auto firstOf = [](TProviderBase &provider, TRifleRecordBase *x, TRifleRecordBase *y) {
    return provider.ItemAt(0)->Data() == x || provider.ItemAt(0)->Data() == y ? provider.ItemAt(0)->Data()
                                                                              : provider.ItemAt(1)->Data();
  };
  TShootStatistics statistics(F.Db(), QString());
  const TDataStatistics &ranges = statistics.ForRange();
  ASSERT_EQ(ranges.Count(), 2);
  for (int i = 0; i < ranges.Count(); ++i) {
    // R1: A 0.8, B 0.8; R2: A 0.8, B 0.8.
    TRifleRecordBase *first = firstOf(*F.Db().Shooters(), a, b);
    EXPECT_EQ(ranges[i]->BestShooter(), first);
    EXPECT_EQ(ranges[i]->WorstShooter(), first);
  }
  const TDataStatistics &shooters = statistics.ForShooter();
  ASSERT_EQ(shooters.Count(), 2);
  for (int i = 0; i < shooters.Count(); ++i) {
    TRifleRecordBase *first = firstOf(*F.Db().Ranges(), r1, r2);
    EXPECT_EQ(shooters[i]->BestRange(), first);
    EXPECT_EQ(shooters[i]->WorstRange(), first);
  }
}

// Incomplete cards, and cards whose shooter, range or form is unknown to the database, count
// nowhere; a shooter with only incomplete cards has no item.
TEST_F(ShootStatisticsTest, OnlyCompleteRecordsOfKnownEntitiesCount) {
  TShooter *a = F.AddShooter("A");
  TShooter *c = F.AddShooter("C");
  TRange *range = F.AddRange("R");
  TShootForm *form = F.AddForm("F");
  F.AddRecord(a, range, form, 9);
  F.AddRecord(a, range, form, 0, 9);  // one shot short
  F.AddRecord(a, range, form, 0, 11); // one shot over
  F.AddRecord(c, range, form, 10, 9);
  F.AddRecord(nullptr, range, form, 0); // no such shooter
  F.AddRecordKeys(a->PrimaryKey(), QStringLiteral("{00000000-0000-0000-0000-0000000000AA}"), form->PrimaryKey(), 0, 10,
                  0, 0);

  TShootStatistics statistics(F.Db(), QString());
  const TDataStatistics &shooters = statistics.ForShooter();
  ASSERT_EQ(shooters.Count(), 1);
  EXPECT_EQ(shooters[0]->StatisticsOf(), a);
  EXPECT_EQ(shooters[0]->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(shooters[0]->MeanScore().MajorVal(), 0.9);
  EXPECT_DOUBLE_EQ(Ratio(shooters[0]->WorstRecord()), 0.9);
  EXPECT_EQ(shooters[0]->BestRange(), range);
  EXPECT_TRUE(statistics.ForShooter(c).IsEmpty());
  for (const TStatisticsKind kind : {skRange, skForm}) {
    const TDataStatistics &result = statistics.For(kind);
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result[0]->RecordCount(), 1);
    EXPECT_EQ(result[0]->BestShooter(), a);
    EXPECT_EQ(result[0]->WorstShooter(), a);
  }
}

// The filter goes into every query, also those of DoBestRange and DoBestForm, and really narrows
// what is summarised.
TEST_F(ShootStatisticsTest, FilterIsAppendedToEveryQuery) {
  TShooter *a = F.AddShooter("A");
  TShooter *b = F.AddShooter("B");
  TRange *near = F.AddRange("Near");
  TRange *far = F.AddRange("Far");
  TShootForm *form = F.AddForm("F");
  F.AddRecord(a, near, form, 9, 10, 0, EncodeDateTime(2020, 1, 1, 9));
  F.AddRecord(a, far, form, 5, 10, 0, EncodeDateTime(2021, 1, 1, 9));
  F.AddRecord(b, far, form, 7, 10, 0, EncodeDateTime(2020, 1, 1, 9));
  const QString filter = QStringLiteral("date < %1").arg(DateTimeToUnixSeconds(EncodeDateTime(2020, 12, 31)));

  QStringList selects;
  F.Db().Connection().SetOnTrace([&selects](const QString &sql) {
    if (sql.contains(QLatin1String("FROM tblRecords ")))
      selects << sql.simplified();
  });
  TShootStatistics statistics(F.Db(), filter);
  const TDataStatistics &shooters = statistics.ForShooter();
  F.Db().Connection().SetOnTrace(nullptr);

  EXPECT_EQ(statistics.BuildQuery(QString()).Text(), "1 AND " + filter);
  EXPECT_EQ(statistics.BuildQuery("x = 1", "y ASC").Text(), "x = 1 AND " + filter + " ORDER BY y ASC");
  EXPECT_EQ(TShootStatistics(F.Db(), QString()).BuildQuery(QString(), "y ASC").Text(), "1 ORDER BY y ASC");
  // The key of an entity is a bound value ahead of the filter.
  const TSqlWhere keyed = statistics.BuildQuery(TSqlWhere::Equals(QStringLiteral("shooterGuid"), a->PrimaryKey()));
  EXPECT_EQ(keyed.Text(), "shooterGuid = ? AND " + filter);
  EXPECT_EQ(keyed.Values(), QStringList{a->PrimaryKey()});

  // The summary's own query; the best and worst ranges and forms come from the records it read.
  // DoBestRange and DoBestForm, asked directly, query the shooter's records: one each.
  ASSERT_FALSE(selects.isEmpty());
  ASSERT_EQ(shooters.Count(), 2);
  F.Db().Connection().SetOnTrace([&selects](const QString &sql) {
    if (sql.contains(QLatin1String("FROM tblRecords ")))
      selects << sql.simplified();
  });
  TDataStatistic best;
  EXPECT_TRUE(statistics.DoBestRange(best, *a));
  EXPECT_TRUE(statistics.DoBestForm(best, *a));
  F.Db().Connection().SetOnTrace(nullptr);
  EXPECT_EQ(best.BestRange(), near);
  // The trace shows the statement with its bound values written in.
  const QString perShooter = "shooterGuid = '" + a->PrimaryKey() + "' AND " + filter;
  EXPECT_EQ(selects.filter(perShooter).size(), 2 * 3) << selects.join('\n').toStdString(); // count, rows, shots
  for (const QString &sql : std::as_const(selects))
    EXPECT_TRUE(sql.contains(filter)) << sql.toStdString();

  for (const TDataStatistic *item : {shooters[0], shooters[1]}) {
    EXPECT_EQ(item->RecordCount(), 1);
    if (item->StatisticsOf() == a) {
      EXPECT_EQ(item->BestRange(), near);
      EXPECT_EQ(item->WorstRange(), near); // the 2021 card at Far is filtered out
    } else {
      EXPECT_EQ(item->BestRange(), far);
    }
  }
}

// The copies of the best and worst records own their details: they stay whole after the recordset
// they came from is gone, and still refer to the database's shooter, form and range.
TEST_F(ShootStatisticsTest, RecordCopiesOutliveTheirRecordset) {
  TShooter *a = F.AddShooter("A");
  TRange *range = F.AddRange("R");
  TShootForm *form = F.AddForm("F");
  F.AddRecord(a, range, form, 7, 10, 3);
  F.AddRecord(a, range, form, 9);

  std::unique_ptr<TDataStatistics> released;
  {
    TShootStatistics statistics(F.Db(), QString());
    statistics.ForRange();
    released = statistics.Release(skRange);
    EXPECT_TRUE(statistics.OfRange().IsEmpty());
  }
  ASSERT_EQ(released->Count(), 1);
  const TShootRecord &worst = *(*released)[0]->WorstRecord();
  ASSERT_NE(worst.Details(), nullptr);
  EXPECT_EQ(worst.Details()->Shots().Count(), 12);
  EXPECT_EQ(worst.Shots().TotalScore().MajorVal(), 70.0);
  EXPECT_EQ(worst.Shots().TotalScore().MinorVal(), 3.0);
  EXPECT_EQ(worst.Shooter(), a);
  EXPECT_EQ(worst.Range(), range);
  EXPECT_EQ(worst.Form(), form);
  EXPECT_DOUBLE_EQ(Ratio((*released)[0]->BestRecord()), 0.9);
}

// A stop request between records ends the run with an empty result.
TEST_F(ShootStatisticsTest, StopRequestEmptiesTheResult) {
  TShooter *a = F.AddShooter("A");
  TRange *range = F.AddRange("R");
  TShootForm *form = F.AddForm("F");
  for (int i = 0; i < 4; ++i)
    F.AddRecord(a, range, form, 5 + i);

  for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
    int asks = 0;
    TShootStatistics complete(F.Db(), QString());
    complete.SetStopRequest([&asks]() { return ++asks < 0; });
    EXPECT_EQ(complete.For(kind).Count(), 1);
    EXPECT_FALSE(complete.Cancelled());
    ASSERT_GE(asks, 4); // at least once per record
    for (int allowed = 0; allowed < asks; ++allowed) {
      SCOPED_TRACE(testing::Message() << kind << " stopped after " << allowed);
      int asked = 0;
      TShootStatistics statistics(F.Db(), QString());
      statistics.SetStopRequest([&asked, allowed]() { return ++asked > allowed; });
      EXPECT_TRUE(statistics.For(kind).IsEmpty());
      EXPECT_TRUE(statistics.Cancelled());
    }
  }
}

TEST_F(ShootStatisticsTest, EmptyDatabaseGivesEmptyResults) {
  TShootStatistics statistics(F.Db(), QString());
  for (const TStatisticsKind kind : {skShooter, skRange, skForm})
    EXPECT_TRUE(statistics.For(kind).IsEmpty());
}

// The records are scored on every core, their shots read a batch at a time: the result is the same,
// to the last bit, as when they are scored one after the other, the best and worst records kept have
// their shots, and a shooter's best and worst ranges and forms are those that DoBestRange and
// DoBestForm find by querying the shooter's records.
TEST_F(ShootStatisticsTest, ParallelSummariesEqualSequentialOnes) {
  TSampleDataOptions options;
  options.Shooters = 6;
  options.Records = 4500; // batches of shots let go of before the best and worst are known
  options.Seed = 11;
  GenerateSampleData(F.Db(), options);
  F.Db().Reinitialise();

  const auto name = [](const TRifleRecordBase *entity) { return entity ? entity->PrimaryKey() : QString("-"); };
  // A kept record with its shots and its score from them.
  const auto kept = [&](const TShootRecord *record) {
    return record ? name(record) + ' ' + QString::number(record->Details()->Shots().Count()) + ' ' +
                        record->Shots().TotalScore().ToString()
                  : QString("-");
  };
  const auto score = [](const TScore &value) {
    return QString::number(value.MajorVal(), 'g', 17) + ':' + QString::number(value.MinorVal(), 'g', 17);
  };
  const auto describe = [&](const TDataStatistics &result) {
    QStringList lines;
    for (int i = 0; i < result.Count(); ++i) {
      const TDataStatistic &item = *result[i];
      lines << QStringList{name(item.StatisticsOf()), QString::number(item.RecordCount()),
                           score(item.MeanScore()),   score(item.TotalScore()),
                           kept(item.BestRecord()),   kept(item.WorstRecord()),
                           name(item.BestRange()),    name(item.WorstRange()),
                           name(item.BestForm()),     name(item.WorstForm()),
                           name(item.BestShooter()),  name(item.WorstShooter())}
                   .join('|');
    }
    return lines;
  };
  const QString filter = QStringLiteral("(comment <> 'no such comment')");
  for (const TStatisticsKind kind : {skShooter, skRange, skForm}) {
    SCOPED_TRACE(kind);
    Parallel::SetThreadCount(1);
    TShootStatistics sequential(F.Db(), filter);
    const QStringList expected = describe(sequential.For(kind));
    Parallel::SetThreadCount(4);
    TShootStatistics parallel(F.Db(), filter);
    const TDataStatistics &summary = parallel.For(kind);
    const QStringList actual = describe(summary);
    Parallel::SetThreadCount(0);
    ASSERT_GT(expected.size(), 2);
    EXPECT_EQ(actual, expected);
    for (const TDataStatistic *item : {summary[0], summary[summary.Count() - 1]}) {
      const TShootDetails &best = *item->BestRecord()->Details();
      const std::unique_ptr<TProviderDetailsSql> stored =
          F.Db().DetailsInterface().GetRecordset(QStringLiteral("guid = '%1'").arg(best.PrimaryKey()));
      ASSERT_EQ(stored->Count(), 1);
      EXPECT_GT(best.Shots().Count(), 0);
      EXPECT_EQ(best.Shots().Count(), stored->Data(0)->Shots().Count());
    }

    if (kind == skShooter)
      for (int i = 0; i < parallel.OfShooter().Count(); ++i) {
        const TDataStatistic &item = *parallel.OfShooter()[i];
        TDataStatistic queried;
        const auto &shooter = static_cast<const TShooter &>(*item.StatisticsOf());
        ASSERT_TRUE(parallel.DoBestRange(queried, shooter));
        ASSERT_TRUE(parallel.DoBestForm(queried, shooter));
        EXPECT_EQ(queried.BestRange(), item.BestRange());
        EXPECT_EQ(queried.WorstRange(), item.WorstRange());
        EXPECT_EQ(queried.BestForm(), item.BestForm());
        EXPECT_EQ(queried.WorstForm(), item.WorstForm());
        // The precision pooled on the way is the same as the query's.
        EXPECT_EQ(queried.PooledSigmaRange(), item.PooledSigmaRange());
        EXPECT_EQ(queried.PooledSigma().Value, item.PooledSigma().Value);
        EXPECT_EQ(queried.PooledSigma().High, item.PooledSigma().High);
      }
  }
}
