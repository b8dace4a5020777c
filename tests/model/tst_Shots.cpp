/*
 * Checks the raw shot collection a card keeps: sighters are lettered and scored shots numbered,
 * each kind one above the highest number present, and AddFired takes the previous shot's sights.
 * Changes are announced through OnUpdating and OnUpdated; TNoticeLog records both, so tests can
 * check which shot each notice names. A batch, an Assign or a single-shot copy ends in one
 * OnUpdated carrying nullptr. Batches nest, and a listener is disconnected when its connection set
 * is cleared.
 */
#include "model/uDataTypesShots.h"

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every notice of a collection.
struct TNoticeLog {
  // Shots named by each notice in arrival order; nullptr marks a notice for the whole collection.
  std::vector<TRawShot *> Updating;
  std::vector<TRawShot *> Updated;
  // Holds both connections; clearing it disconnects this log, as the last test checks.
  TConnections Watches;

  void Attach(TRawShots &shots) {
    Watches += shots.OnUpdating().Connect([this](TRawShot *shot) { Updating.push_back(shot); });
    Watches += shots.OnUpdated().Connect([this](TRawShot *shot) { Updated.push_back(shot); });
  }
  void Clear() {
    Updating.clear();
    Updated.clear();
  }
};

// Display labels in collection order: letters for sighters, numbers for scored shots.
QStringList Labels(const TRawShots &shots) {
  QStringList labels;
  for (int i = 0; i < shots.Count(); ++i)
    labels << shots[i]->ShotNumber().Display();
  return labels;
}

} // namespace

TEST(RawShots, NumbersAndLabelsSightersAndShots) {
  TRawShots shots;
  for (int i = 0; i < 3; ++i)
    shots.AddSighter();
  shots.AddShot();
  shots.AddShot();

  EXPECT_EQ(Labels(shots), (QStringList{"A", "B", "C", "1", "2"}));
  EXPECT_EQ(shots.SighterCount(), 3);
  EXPECT_EQ(shots.ScoredShotCount(), 2);
  // Each next number is one above the highest present: sighter C is 3 and shot 2 is 2.
  EXPECT_EQ(shots.NextSighterNum(), 4);
  EXPECT_EQ(shots.NextShotNum(), 3);
  EXPECT_TRUE(shots[0]->ShotNumber().IsSighter());
  EXPECT_FALSE(shots[3]->ShotNumber().IsSighter());
  EXPECT_EQ(shots[4]->ShotNumber().Number(), 2);
}

TEST(RawShots, NextNumberIsOneAboveHighestPresent) {
  TRawShots shots;
  shots.AddSighter();
  shots.AddSighter();
  shots.AddSighter();
  shots.Delete(1); // B
  // The gap left by B is not reused: the highest sighter is still C, so the next is 4, shown as D.
  EXPECT_EQ(shots.NextSighterNum(), 4);
  EXPECT_EQ(shots.AddSighter()->ShotNumber().Display(), "D");
  EXPECT_EQ(Labels(shots), (QStringList{"A", "C", "D"}));

  shots.Clear();
  EXPECT_EQ(shots.NextSighterNum(), 1);
  EXPECT_EQ(shots.NextShotNum(), 1);
  // Delete checks its index and throws on an empty collection.
  EXPECT_THROW(shots.Delete(0), std::out_of_range);
}

// Inside a batch each kind still numbers on, and the listeners hear a single OnUpdated with
// nullptr when the batch ends.
TEST(RawShots, ShotsAddedInOneBatchAreNumberedOn) {
  TRawShots shots;
  TNoticeLog log;
  log.Attach(shots);
  shots.BeginUpdate();
  shots.AddShot();
  shots.AddShot();
  shots.AddSighter();
  shots.EndUpdate();
  EXPECT_EQ(Labels(shots), (QStringList{"1", "2", "A"}));
  EXPECT_EQ(log.Updated, std::vector<TRawShot *>{nullptr});
}

TEST(RawShots, ABatchNumbersOnFromAShotChangedInIt) {
  // Shots added in a batch take their numbers without a scan of the card; a number changed in the
  // same batch still counts.
  TRawShots shots;
  shots.BeginUpdate();
  shots.AddShot();
  shots.AddShot()->ShotNumber().SetNumber(7);
  // The shot renumbered to 7 makes the next shot 8. The sighter at index 3 set to 4, shown as D,
  // makes the next sighter E. After the batch the next numbers stay 9 and 6.
  EXPECT_EQ(shots.AddShot()->ShotNumber().Display(), "8");
  shots.AddSighter();
  shots.Items(3)->ShotNumber().SetNumber(4);
  EXPECT_EQ(shots.AddSighter()->ShotNumber().Display(), "E");
  shots.EndUpdate();
  EXPECT_EQ(shots.NextShotNum(), 9);
  EXPECT_EQ(shots.NextSighterNum(), 6);
}

// A shot is fired with the sights of the shot before it, whatever its kind; the card's own sights
// count for the first shot only.
TEST(RawShots, FiredShotsTakeTheSightsOfTheShotBefore) {
  TRawShots shots;
  TNoticeLog log;
  log.Attach(shots);
  const TRealPoint card = RealPoint(-1, 12.5);
  EXPECT_EQ(shots.AddFired(true, card)->Sights(), card);
  EXPECT_EQ(log.Updated, std::vector<TRawShot *>{nullptr});
  // AddFired's first argument picks a sighter; the sights passed are used only when no shot comes
  // before, so this shot takes card's sights.
  EXPECT_EQ(shots.AddFired(true, RealPoint(3, 3))->Sights(), card);
  shots.Items(1)->SetSights(RealPoint(-0.5, 13));
  // Changing the previous shot's sights changes what the next fired shot takes, even across the
  // switch from sighters to scored shots.
  EXPECT_EQ(shots.AddFired(false, card)->Sights(), RealPoint(-0.5, 13));
  EXPECT_EQ(shots.AddFired(false, card)->Sights(), RealPoint(-0.5, 13));
  EXPECT_EQ(Labels(shots), (QStringList{"A", "B", "1", "2"}));
  shots.Clear();
  // After Clear no shot comes before, so the sights passed apply again.
  EXPECT_EQ(shots.AddFired(false, RealPoint(2, 10))->Sights(), RealPoint(2, 10));
}

TEST(RawShots, ChangeNotices) {
  TRawShots shots;
  TRawShot *shot = shots.AddShot();
  shot->SetPosition(TPoint{10, 20});
  TNoticeLog log;
  log.Attach(shots);

  // Setting a value a field already has says nothing.
  shot->SetPosition(TPoint{10, 20});
  shot->SetSights(TRealPoint{});
  shot->SetCallString(QString());
  shot->SetIsMiss(false);
  shot->ShotNumber().SetNumber(1);
  EXPECT_TRUE(log.Updating.empty());
  EXPECT_TRUE(log.Updated.empty());

  // A real change names the shot, to both handlers.
  shot->SetPosition(TPoint{11, 20});
  shot->ShotNumber().SetDisplay("X");
  // Both handlers get the shot itself, once per change, including a change made through its
  // ShotNumber.
  EXPECT_EQ(log.Updated, (std::vector<TRawShot *>{shot, shot}));
  EXPECT_EQ(log.Updating, log.Updated);
}

TEST(RawShots, NestedBatchesGiveOneNotice) {
  TRawShots shots;
  TRawShot *shot = shots.AddShot();
  TNoticeLog log;
  log.Attach(shots);

  // Inside nested batches OnUpdating still hears each change, with nullptr for the collection-wide
  // SightersDone. OnUpdated waits for the outermost EndUpdate and then fires once with nullptr.
  shots.BeginUpdate();
  shots.BeginUpdate();
  shot->SetPosition(TPoint{1, 1});
  shots.SetSightersDone(true); // inside a batch only OnUpdating hears of it
  shots.EndUpdate();
  shot->SetIsMiss(true);
  EXPECT_TRUE(log.Updated.empty());
  EXPECT_EQ(log.Updating, (std::vector<TRawShot *>{shot, nullptr, shot}));
  shots.EndUpdate();
  EXPECT_EQ(log.Updated, std::vector<TRawShot *>{nullptr});

  // An EndUpdate without a batch is ignored.
  log.Clear();
  shots.EndUpdate();
  EXPECT_TRUE(log.Updated.empty());
  EXPECT_FALSE(shots.IsUpdating());
}

TEST(RawShots, AssignCopiesAndNotifiesOnce) {
  TRawShots source;
  source.AddSighter()->SetPosition(TPoint{-5, 7});
  TRawShot *shot = source.AddShot();
  shot->SetSights(TRealPoint{1.25, -0.5});
  shot->SetCallString("3 o'clock");
  shot->SetIsMiss(true);
  source.SetSightersDone(true);

  TRawShots copy;
  TNoticeLog log;
  log.Attach(copy);
  // Assign copies the shots and SightersDone and numbers on from the copy: one scored shot present
  // makes the next shot 2.
  copy.Assign(source);
  EXPECT_EQ(log.Updated, std::vector<TRawShot *>{nullptr});
  EXPECT_TRUE(copy.ContentsEqual(source));
  EXPECT_TRUE(copy.SightersDone());
  EXPECT_EQ(copy.NextShotNum(), 2);
  EXPECT_EQ(copy[1]->CallString(), "3 o'clock");

  // A single shot copied onto another is one change of the collection.
  log.Clear();
  copy[0]->Assign(*source[1]);
  EXPECT_EQ(log.Updated, std::vector<TRawShot *>{nullptr});
  EXPECT_TRUE(copy[0]->ContentsEqual(*source[1]));
}

TEST(RawShots, ContentsEqual) {
  TRawShots a;
  TRawShots b;
  for (TRawShots *shots : {&a, &b}) {
    shots->AddSighter()->SetPosition(TPoint{1, 2});
    shots->AddShot()->SetSights(TRealPoint{0.25, 1});
  }
  a.SetSightersDone(true);
  EXPECT_TRUE(a.ContentsEqual(b)) << "SightersDone is not compared";

  // Sights compare exactly: a difference of 1e-7 is enough.
  b[1]->SetSights(TRealPoint{0.25, 1.0000001});
  EXPECT_FALSE(a.ContentsEqual(b));
  b[1]->SetSights(TRealPoint{0.25, 1});
  // The converted-sighter mark is compared as well.
  b[0]->ShotNumber().SetIsConvertedSighter(true);
  EXPECT_FALSE(a.ContentsEqual(b));
  b[0]->ShotNumber().SetIsConvertedSighter(false);
  b.AddShot();
  EXPECT_FALSE(a.ContentsEqual(b));
}

TEST(RawShots, ToRealPointsSelectsByKind) {
  TRawShots shots;
  shots.AddSighter()->SetPosition(TPoint{1, 1});
  shots.AddShot()->SetPosition(TPoint{2, 2});
  shots.AddSighter()->SetPosition(TPoint{3, 3});
  shots.AddShot()->SetPosition(TPoint{4, 4});

  struct Case {
    bool sighters;
    bool scored;
    std::vector<double> xs;
  };
  // Each flag selects one kind, both flags give every shot in stored order, and neither gives
  // nothing; an empty collection gives no points.
  const Case cases[] = {{false, false, {}}, {true, false, {1, 3}}, {false, true, {2, 4}}, {true, true, {1, 2, 3, 4}}};
  for (const Case &c : cases) {
    const TRealPoints points = shots.ToRealPoints(c.sighters, c.scored);
    std::vector<double> xs;
    for (const TRealPoint &p : points) {
      xs.push_back(p.X);
      EXPECT_EQ(p.X, p.Y);
    }
    EXPECT_EQ(xs, c.xs) << c.sighters << c.scored;
  }
  EXPECT_TRUE(TRawShots().ToRealPoints(true, true).empty());
}

TEST(ShotNotices, EveryListenerHearsAndAGoneOneHearsNothing) {
  TRawShots shots;
  TNoticeLog first, second;
  first.Attach(shots);
  second.Attach(shots);
  TRawShot *shot = shots.AddShot();
  shot->SetPosition(TPoint{3, 4});
  EXPECT_EQ(first.Updated, second.Updated);
  EXPECT_EQ(second.Updated.back(), shot);
  // Clearing the watches disconnects the second log, so the later sighter reaches only the first.
  second.Watches.Clear();
  second.Updated.clear();
  const std::size_t before = first.Updated.size();
  shots.AddSighter();
  EXPECT_TRUE(second.Updated.empty());
  EXPECT_GT(first.Updated.size(), before);
}
