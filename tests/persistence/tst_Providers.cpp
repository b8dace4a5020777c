/*
 * Tests the in-memory providers without a database. Items from AddNew are new and get a GUID,
 * while items from Add count as stored, and a GUID index plus primary-key, deletion and exchange
 * signals keep listeners in step. A record provider built over a details provider and the form,
 * range and shooter providers mirrors every details item, follows the swaps made while sorting,
 * and relinks its form and shooter whenever a card's keys change. Section numbers handed out by
 * the details provider must rise with each new item.
 */
#include "foundation/uErrors.h"
#include "foundation/uGlobal.h"
#include "persistence/uProviderBase.h"
#include "persistence/uProviderDetails.h"
#include "persistence/uProviderRecords.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Collects the shooters' names in provider order, so a sort's result can be compared as one list.
QStringList Names(TProviderShooter &shooters) {
  QStringList names;
  for (int i = 0; i < shooters.Count(); ++i)
    names.append(shooters.Data(i)->Name());
  return names;
}

} // namespace

// AddNew marks the item new and indexes it by its GUID, reachable both as the text key and as a
// QUuid; a GUID never added gives null.
TEST(Providers, GuidIndexFollowsAddNewAndDelete) {
  TProviderShooter shooters;
  TProviderShooterItem *added = shooters.AddNew();
  EXPECT_EQ(added->Status(), isNew);
  EXPECT_FALSE(added->Data()->Guid().isNull());
  EXPECT_EQ(shooters.ByGuid(added->Data()->PrimaryKey()), added);
  EXPECT_EQ(shooters.ByGuid(added->Data()->Guid()), added);
  EXPECT_EQ(shooters.ByGuid(GuidToText(NewGuid())), nullptr);

  // A stored item enters the index when its GUID is given, and every listener hears of it.
  TProviderShooterItem *stored = shooters.Add();
  EXPECT_EQ(stored->Status(), isNormal);
  std::vector<std::pair<int, QString>> keyChanges;
  int otherListener = 0;
  // Two listeners on the same signal must both hear the one key change; the first keeps the index
  // and the new key.
  const TConnection keyWatch =
      shooters.OnChangedPrimaryKey().Connect([&](TProviderBase &, int index, const QString &newKey, const QString &) {
        keyChanges.emplace_back(index, newKey);
      });
  const TConnection otherWatch = shooters.OnChangedPrimaryKey().Connect(
      [&](TProviderBase &, int, const QString &, const QString &) { ++otherListener; });
  const QUuid guid = NewGuid();
  stored->Data()->SetGuid(guid);
  EXPECT_EQ(shooters.ByGuid(guid), stored);
  // The stored item sits at index 1, after the new one at 0.
  EXPECT_EQ(keyChanges, (std::vector<std::pair<int, QString>>{{1, GuidToText(guid)}}));
  EXPECT_EQ(otherListener, 1);

  std::vector<int> deleted;
  const TConnection deleteWatch =
      shooters.OnDeletedItem().Connect([&](TProviderBase &, int index) { deleted.push_back(index); });
  // Delete only marks the item: it stays counted but leaves the GUID index, and its listener hears
  // index 1. Editing it afterwards throws without clearing the mark. Remove then takes it out of
  // the list, and the remaining item keeps index 0.
  shooters.Delete(1);
  EXPECT_EQ(shooters.ByGuid(guid), nullptr);
  EXPECT_EQ(shooters.Count(), 2);
  EXPECT_TRUE(stored->Deleted());
  EXPECT_EQ(deleted, std::vector<int>{1});
  EXPECT_THROW(stored->Edit(), EVantoroError);
  EXPECT_TRUE(stored->Deleted());

  shooters.Remove(1);
  EXPECT_EQ(shooters.Count(), 1);
  EXPECT_EQ(shooters.ItemAt(0), added);
  EXPECT_EQ(added->Index(), 0);
}

// Load(1) puts the provider in reading mode and marks only item 1 as edited, leaving its
// neighbours normal. Loading the item made by AddNew leaves it new, so it will still be inserted
// rather than updated.
TEST(Providers, LoadMarksOnlyThatItemAndNewItemsStayNew) {
  TProviderForm forms;
  for (int i = 0; i < 3; ++i)
    forms.Add()->Data()->SetGuid(NewGuid());
  TProviderFormItem *fresh = forms.AddNew();

  EXPECT_TRUE(forms.Load(1)->Edited());
  EXPECT_EQ(forms.Mode(), pmReading);
  EXPECT_EQ(forms.Items(2)->Status(), isNormal);
  EXPECT_EQ(forms.Items(0)->Status(), isNormal);
  // A new item that is edited before it was stored is still to be inserted.
  EXPECT_TRUE(forms.Load(3)->New());
  EXPECT_EQ(fresh->Status(), isNew);
}

// Sorting for storage must put a lower-case name between two capitalised ones, report its swaps
// through OnExchangeItems, and leave each item's Index and its GUID index entry equal to its
// position.
TEST(Providers, SortingReportsEverySwapAndKeepsRecordsInStep) {
  TProviderShooter shooters;
  TProviderForm forms;
  TProviderRange ranges;
  const char *names[] = {"Bob", "alice", "Carol"};
  for (const char *name : names) {
    TProviderShooterItem *item = shooters.AddNew();
    item->Data()->SetName(QString::fromLatin1(name));
  }
  std::vector<std::pair<int, int>> swaps;
  const TConnection swapWatch = shooters.OnExchangeItems().Connect([&](int a, int b) { swaps.emplace_back(a, b); });
  shooters.SortForStorage();
  EXPECT_EQ(Names(shooters), (QStringList{"alice", "Bob", "Carol"}));
  EXPECT_FALSE(swaps.empty());
  for (int i = 0; i < shooters.Count(); ++i) {
    EXPECT_EQ(shooters.ItemAt(i)->Index(), i);
    EXPECT_EQ(shooters.ByGuid(shooters.Data(i)->PrimaryKey())->Index(), i);
  }

  // Details sorted by shooter key, with a record provider following every swap.
  TProviderDetails details(&shooters);
  // The record provider holds one item per details item, so after the details sort every record
  // must still point at the details item at its own position and at the shooter its key names.
  TProviderRecord records(details, forms, ranges, shooters);
  for (const char *name : {"Carol", "Bob", "alice", "Bob", "Dave"}) {
    TProviderDetailsItem *item = details.AddNew();
    item->Data()->Keys().SetShooterName(QString::fromLatin1(name));
  }
  ASSERT_EQ(records.Count(), details.Count());
  int recordSwaps = 0;
  const TConnection recordWatch = records.OnExchangeItems().Connect([&](int, int) { ++recordSwaps; });
  details.SortForStorage();
  EXPECT_GT(recordSwaps, 0);
  QStringList keys;
  for (int i = 0; i < details.Count(); ++i) {
    keys.append(details.Data(i)->Keys().ShooterName());
    TProviderRecordItem *record = records.ItemAt(i);
    EXPECT_EQ(record->DataDetails(), details.ItemAt(i));
    EXPECT_EQ(record->Data()->Details(), details.Data(i));
    const QString key = details.Data(i)->Keys().ShooterName();
    // The one key with no matching shooter leaves the record's shooter link null.
    if (key == QLatin1String("Dave"))
      EXPECT_EQ(record->DataShooter(), nullptr);
    else
      EXPECT_EQ(record->Data()->Shooter()->Name(), key);
  }
  // Equal keys stay next to each other, and letter case is ignored as in the shooters' sort.
  EXPECT_EQ(keys, (QStringList{"alice", "Bob", "Bob", "Carol", "Dave"}));

  // A record item's status is its details item's; deleting the record deletes the details.
  records.ItemAt(0)->Delete();
  EXPECT_TRUE(details.ItemAt(0)->Deleted());
  EXPECT_TRUE(records.ItemAt(0)->Deleted());
  details.Remove(0);
  EXPECT_EQ(records.Count(), details.Count());
  EXPECT_EQ(records.ItemAt(0)->DataDetails(), details.ItemAt(0));
}

// Two shooters differ only in letter case, and a card's shooter key links to the exact-case match.
// Changing a key relinks the record at once, and a form key naming no form leaves both the item
// link and the data link null.
TEST(Providers, RecordLinksFollowKeyChanges) {
  TProviderShooter shooters;
  TProviderForm forms;
  TProviderRange ranges;
  shooters.AddNew()->Data()->SetName(QStringLiteral("Ann"));
  shooters.AddNew()->Data()->SetName(QStringLiteral("ann"));
  forms.AddNew()->Data()->SetName(QStringLiteral("10 shots"));
  TProviderDetails details(&shooters);
  TProviderRecord records(details, forms, ranges, shooters);
  TShootDetails *card = details.AddNew()->Data();
  card->Keys().SetShooterName(QStringLiteral("ann"));
  card->Keys().SetFormName(QStringLiteral("10 shots"));
  EXPECT_EQ(records.ItemAt(0)->DataShooter(), shooters.ItemAt(1)); // exact letter case
  EXPECT_EQ(records.ItemAt(0)->DataForm(), forms.ItemAt(0));
  card->Keys().SetShooterName(QStringLiteral("Ann"));
  EXPECT_EQ(records.ItemAt(0)->Data()->Shooter(), shooters.Data(0));
  card->Keys().SetFormName(QStringLiteral("none"));
  EXPECT_EQ(records.ItemAt(0)->DataForm(), nullptr);
  EXPECT_EQ(records.ItemAt(0)->Data()->Form(), nullptr);
}

// 2000 new cards must each get a higher section number than the card before, and GetNextIndex must
// already be past the last one given out.
TEST(Providers, SectionNumbersStrictlyIncrease) {
  TProviderDetails details;
  std::int64_t last = 0;
  for (int i = 0; i < 2000; ++i) {
    // FileSection is text, so it is read with toLongLong; text that is not a number would read as
    // 0 and fail the check.
    const std::int64_t section = details.AddNew()->Data()->Keys().FileSection().toLongLong();
    EXPECT_GT(section, last);
    last = section;
  }
  EXPECT_GT(details.GetNextIndex(), last);
}
