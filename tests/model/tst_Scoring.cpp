/*
 * Checks how a shoot record turns the raw shots of its details into scored shots measured in
 * minutes of angle. TCard wires a range, form, details and record together. Tests add raw shots to
 * it and read the record's TShotProcessor, which processes again whenever the raw collection
 * reports a change. The cases cover score formatting and arithmetic, ring and card hit tests,
 * totals and means, the end of the sighting phase and converted sighters. They also cover
 * completeness against the form, the minute-of-angle convention, group means with sight
 * corrections, and the processor's connection to the raw shots.
 */
#include "model/uDataTypesScoring.h"

#include "ModelFixtures.h"

#include <limits>

#include <gtest/gtest.h>

#include <memory>

using ModelFixtures::MakeForm;
using ModelFixtures::MakeRange;
using ModelFixtures::Yards;

namespace {

// A record with its range, form and details, as a record window holds one.
struct TCard {
  // Range and Form are declared before Details and Record, and members are destroyed in reverse
  // order, so Record, which keeps raw pointers to the other three, goes first.
  std::unique_ptr<TRange> Range;
  std::unique_ptr<TShootForm> Form;
  TShootDetails Details;
  TShootRecord Record;

  // The details are attached last, so the processing SetDetails can start already sees the range
  // and form. Either pointer may be null; tests use that for a card without a range or without a
  // form.
  TCard(std::unique_ptr<TRange> range, std::unique_ptr<TShootForm> form)
      : Range(std::move(range)), Form(std::move(form)) {
    Record.SetRange(Range.get());
    Record.SetForm(Form.get());
    Record.SetDetails(&Details);
  }

  TRawShots &Raw() { return Details.Shots(); }
  TShotProcessor &Processed() { return Record.Shots(); }
  // Adds a scored shot at card millimetres (x, y) and returns it for further setup.
  TRawShot *Shot(int x, int y) {
    TRawShot *shot = Raw().AddShot();
    shot->SetPosition(TPoint{x, y});
    return shot;
  }
  TRawShot *Sighter(int x, int y) {
    TRawShot *shot = Raw().AddSighter();
    shot->SetPosition(TPoint{x, y});
    return shot;
  }
};

class Scoring : public ModelFixtures::CLocaleTest {};

} // namespace

// ToString shows a ring's own text when there is one. Without text, it shows the major value and,
// when non-zero, the minor value. Decimals keep five significant digits in these cases: 74 / 15
// gives 4.9333 and 48.123456 gives 48.123.
TEST_F(Scoring, ScoreFormatter) {
  auto cumulative = [](double major, double minor) {
    TScore score;
    score.Sum(TRingScore("", major, minor));
    return score;
  };
  struct Case {
    TScore score;
    const char *text;
  };
  const Case cases[] = {
      {TScore("V", 5, 1), "V"},  // a ring's own text
      {TScore("", 5, 1), "5:1"}, // no text: the values
      {cumulative(48, 0), "48"},   {cumulative(4.8, 0), "4.8"},       {cumulative(74.0 / 15, 0), "4.9333"},
      {cumulative(48, 3), "48:3"}, {cumulative(4.8, 0.3), "4.8:0.3"}, {cumulative(48.123456, 0), "48.123"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.score.ToString(), c.text) << c.score.MajorVal();

  // A cumulative score never shows a text it was given.
  TScore sum("V", 5, 1);
  // Marking the score cumulative hides its V, so the formatter prints the values.
  sum.SetIsCumulative(true);
  EXPECT_EQ(TScoreFormatter::Execute(sum), "5:1");
  EXPECT_EQ(TScoreFormatter::Execute(TRingScore("X", 5, 1)), "X");
}

// Sum with nullptr adds nothing, yet marks the score cumulative and clears its text. DivideBy
// divides each value: 5:1 by 2 gives 2.5:0.5, and by 5:0 gives 0.5, with the minor's zero divisor
// yielding 0. Dividing by a plain 0 clears the values and the cumulative mark; Assign copies that
// mark either way.
TEST_F(Scoring, ScoreArithmetic) {
  TScore score;
  score.Assign(TRingScore("V", 5, 1));
  EXPECT_FALSE(score.IsCumulative());
  score.Sum(nullptr);
  EXPECT_TRUE(score.IsCumulative());
  EXPECT_EQ(score.Display(), "");
  EXPECT_EQ(score.MajorVal(), 5);

  score.DivideBy(2);
  EXPECT_EQ(score.MajorVal(), 2.5);
  EXPECT_EQ(score.MinorVal(), 0.5);
  score.DivideBy(TRingScore("", 5, 0));
  EXPECT_EQ(score.MajorVal(), 0.5);
  EXPECT_EQ(score.MinorVal(), 0) << "a zero divisor gives 0";
  score.DivideBy(0);
  EXPECT_FALSE(score.IsCumulative());
  EXPECT_EQ(score.MajorVal(), 0);

  TScore copy;
  copy.Assign(score);
  EXPECT_FALSE(copy.IsCumulative());
  score.SetIsCumulative(true);
  copy.Assign(score);
  EXPECT_TRUE(copy.IsCumulative());
}

// A shot scores a ring it lies strictly inside: (6, 7) is about 9.2 mm from the centre, inside the
// 10 mm ring, while (6, 8) at exactly 10 mm gets the default score. Points on the card's edges
// count as on the card, points beyond score 0, and int32 limits must not break the check. A miss
// scores 0 wherever it lands.
TEST_F(Scoring, ShotAgainstRingsAndCard) {
  struct Case {
    const char *what;
    TPoint position;
    bool miss;
    const char *text;
  };
  // One 10 mm ring on a 100 x 100 card; the default score is 1.
  const Case cases[] = {
      {"inside the ring", {6, 7}, false, "X"},
      {"exactly on the ring's edge", {6, 8}, false, "1"},
      {"on the card's corner", {50, -50}, false, "1"},
      {"on the card's edge", {-50, 0}, false, "1"},
      {"off the card", {51, 0}, false, "0"},
      {"off the card, far away", {2000000000, -2000000000}, false, "0"},
      {"at the far ends of the integer range",
       {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
       false,
       "0"},
      {"a miss at the centre", {0, 0}, true, "0"},
  };
  for (const Case &c : cases) {
    auto range = MakeRange(Yards(100), {{10, "X", 5, 1}}, 100, 100);
    range->DefaultScore() = TRingScore("1", 1, 0);
    TCard card(std::move(range), MakeForm(0, 10));
    card.Shot(c.position.X, c.position.Y)->SetIsMiss(c.miss);
    const TScore &score = card.Processed()[0]->Score();
    EXPECT_EQ(score.ToString(), c.text) << c.what;
    EXPECT_FALSE(score.IsCumulative()) << c.what;
  }

  // The first ring that holds the shot scores it, in stored order.
  TCard card(MakeRange(Yards(100), {{10, "X", 5, 1}, {10, "Y", 9, 9}, {30, "5", 5, 0}}), nullptr);
  card.Shot(0, 5);
  card.Shot(0, 20);
  EXPECT_EQ(card.Processed()[0]->Score().Display(), "X");
  EXPECT_EQ(card.Processed()[1]->Score().Display(), "5");
}

// Nine shots at (i, -i), all within the V, add up to 45:9, and the 4 at (0, 60) makes 49:9; the
// mean over ten scored shots is 4.9:0.9. The normalised mean matches the mean divided by the best
// ring's score, the V's 5:1: 4.9 / 5 = 0.98 and 0.9 / 1 = 0.9.
TEST_F(Scoring, TotalMeanAndNormalisedMean) {
  TCard card(ModelFixtures::MakeTargetRange(), MakeForm(2, 10));
  card.Sighter(100, 100); // sighters never count
  card.Sighter(0, 0);
  for (int i = 0; i < 9; ++i)
    card.Shot(i, -i); // V
  card.Shot(0, 60);   // 4
  TShotProcessor &shots = card.Processed();

  EXPECT_EQ(shots.TotalScore().ToString(), "49:9");
  EXPECT_EQ(shots.MeanScore().ToString(), "4.9:0.9");
  const TScore normalised = shots.NormalisedMeanScore();
  EXPECT_DOUBLE_EQ(normalised.MajorVal(), 0.98);
  EXPECT_DOUBLE_EQ(normalised.MinorVal(), 0.9);
  EXPECT_DOUBLE_EQ(shots.NormalisedMean(), 0.98);
  EXPECT_EQ(normalised.ToString(), "0.98:0.9");
  EXPECT_TRUE(shots.Complete());

  // Scores are formatted with QLocale's default, so a German default gives decimal commas.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(shots.MeanScore().ToString(), "4,9:0,9");
}

// RangeMaximumScore writes the best ring's score into its argument and leaves the argument
// untouched when there are no rings. Every range gets a default score of 100 to show that the
// default is never taken as the maximum.
TEST_F(Scoring, RangeMaximumScore) {
  struct Case {
    std::unique_ptr<TRange> range;
    const char *best;
  };
  Case cases[] = {
      {ModelFixtures::MakeTargetRange(), "V"},
      // Equal scores keep the earlier ring; the default score is not considered.
      {MakeRange(1000, {{10, "4", 4, 0}, {20, "5a", 5, 0}, {30, "5b", 5, 0}}), "5a"},
      {MakeRange(1000, {}), "untouched"},
  };
  for (Case &c : cases) {
    c.range->DefaultScore() = TRingScore("D", 100, 0);
    TCard card(std::move(c.range), nullptr);
    TScore best("untouched", 0, 0);
    card.Processed().RangeMaximumScore(best);
    EXPECT_EQ(best.Display(), c.best);
  }

  // Without a range nothing is scored and the totals stay zero.
  TCard card(nullptr, MakeForm(0, 1));
  card.Shot(0, 0);
  EXPECT_EQ(card.Processed()[0]->Score().ToString(), "0");
  EXPECT_EQ(card.Processed().TotalScore().ToString(), "0");
  EXPECT_EQ(card.Processed().NormalisedMeanScore().ToString(), "0");
  EXPECT_EQ(card.Processed()[0]->Angle().Distance(), -1);
}

TEST_F(Scoring, EndOfSightingIsSeenOnceAndCountedOnce) {
  // A card loaded with its sighting phase still open, on a form without sighters: the first
  // processing ends the phase, which re-scores the card through the shots' notice; the shots
  // must not be added up twice.
  const auto range = ModelFixtures::MakeTargetRange();
  const auto form = MakeForm(0, 10);
  TShootDetails details;
  details.Shots().AddShot()->SetPosition(TPoint{0, 0});
  details.Shots().AddShot()->SetPosition(TPoint{0, 30});
  ASSERT_FALSE(details.Shots().SightersDone());
  TShootRecord record;
  record.SetRange(range.get());
  record.SetForm(form.get());
  record.SetDetails(&details);
  EXPECT_TRUE(details.Shots().SightersDone());
  // Both shots count once: 5:1 from the centre and 5:0 at (0, 30) make 10:1, and the mean over two
  // is 5:0.5. A second addition during the re-score would double these.
  EXPECT_EQ(record.Shots().TotalScore().ToString(), "10:1");
  EXPECT_EQ(record.Shots().MeanScore().ToString(), "5:0.5");

  // With sighters, the phase ends when the last one allowed is fired.
  TCard sighting(ModelFixtures::MakeTargetRange(), MakeForm(2, 10));
  sighting.Sighter(0, 0);
  EXPECT_FALSE(sighting.Raw().SightersDone());
  sighting.Sighter(0, 0);
  EXPECT_TRUE(sighting.Raw().SightersDone());
  // Sighters add nothing to the total; only the shot that follows them does.
  EXPECT_EQ(sighting.Processed().TotalScore().ToString(), "0");
  sighting.Shot(0, 0);
  EXPECT_EQ(sighting.Processed().TotalScore().ToString(), "5:1");
}

// CutSighters keeps the first keep sighters and turns the rest into scored shots numbered from 1,
// marked as converted in the processed copy only. With keep 1, B becomes 1 and the new shot 2;
// with keep 0, both become 1 and 2 and the new shot 3. The raw sighter count drops to keep, and
// the cut reaches listeners through OnUpdating.
TEST_F(Scoring, CutSighters) {
  struct Case {
    int keep;
    QStringList labels;    // after the cut and one more shot
    QList<bool> converted; // per shot, same order
  };
  const Case cases[] = {
      {0, {"1", "2", "3"}, {true, true, false}},
      {1, {"A", "1", "2"}, {false, true, false}},
      {2, {"A", "B", "1"}, {false, false, false}},
  };
  for (const Case &c : cases) {
    TCard card(ModelFixtures::MakeTargetRange(), MakeForm(2, 10));
    card.Sighter(0, 0);
    card.Sighter(30, 0);
    int notices = 0;
    const TConnection watch = card.Raw().OnUpdating().Connect([&notices](TRawShot *) { ++notices; });
    card.Processed().CutSighters(c.keep);
    card.Shot(0, 60);

    QStringList labels;
    QList<bool> converted;
    for (int i = 0; i < card.Processed().Count(); ++i) {
      labels << card.Processed()[i]->ShotNumber().Display();
      converted << card.Processed()[i]->ShotNumber().IsConvertedSighter();
      // The raw shots never carry the mark.
      EXPECT_FALSE(card.Raw()[i]->ShotNumber().IsConvertedSighter());
    }
    EXPECT_EQ(labels, c.labels) << "keep " << c.keep;
    EXPECT_EQ(converted, c.converted) << "keep " << c.keep;
    EXPECT_EQ(card.Raw().SighterCount(), c.keep);
    EXPECT_GT(notices, 0);
  }
}

TEST_F(Scoring, MissingSighterPlacesAreFilledByTheFirstShots) {
  // A card stored with its sighting phase over but only one of two sighters fired.
  TCard card(ModelFixtures::MakeTargetRange(), MakeForm(2, 3));
  card.Raw().BeginUpdate();
  card.Sighter(0, 0);
  card.Shot(0, 0);
  card.Shot(0, 0);
  card.Raw().SetSightersDone(true);
  card.Raw().EndUpdate();
  // The form allows two sighters but only one was fired, so the first shot fills the empty place
  // and is marked converted; both shots still score 5:1 each.
  EXPECT_TRUE(card.Processed()[1]->ShotNumber().IsConvertedSighter());
  EXPECT_FALSE(card.Processed()[2]->ShotNumber().IsConvertedSighter());
  EXPECT_EQ(card.Processed().TotalScore().ToString(), "10:2") << "converted sighters count";
}

// A card is complete only when it has a form and exactly that form's ten scored shots; a miss
// counts as a shot, and eleven shots are not complete.
TEST_F(Scoring, Complete) {
  struct Case {
    bool hasForm;
    int shots;
    bool complete;
  };
  const Case cases[] = {{true, 9, false}, {true, 10, true}, {true, 11, false}, {false, 10, false}};
  for (const Case &c : cases) {
    TCard card(ModelFixtures::MakeTargetRange(), c.hasForm ? MakeForm(0, 10) : nullptr);
    card.Raw().BeginUpdate();
    for (int i = 0; i < c.shots; ++i)
      card.Shot(0, 0)->SetIsMiss(i == 0); // misses are scored shots too
    card.Raw().EndUpdate();
    EXPECT_EQ(card.Processed().Complete(), c.complete) << c.shots << " shots";
  }
}

// Under true minutes this range reads 80 mm to the minute, so -40 mm is -0.5. Switching to
// conventional minutes reworks the existing processed shots in place at 76 mm to the minute. The
// total is then 9, from the first shot's 4 and the second's 5.
TEST_F(Scoring, ConventionChangeReprocessesWithoutRecopying) {
  TCard card(ModelFixtures::MakeTargetRange(), MakeForm(0, 10));
  card.Shot(-40, 60);
  card.Shot(0, 30);
  TShotProcessor &shots = card.Processed();
  const TProcessedShot *first = shots[0];
  EXPECT_DOUBLE_EQ(first->Angle().InCartesianForm().X, -0.5);

  shots.SetMoAConvention(mmConventionalMinutes);
  EXPECT_EQ(shots[0], first) << "the processed shots are not replaced";
  EXPECT_EQ(shots.TotalScore().ToString(), "9");
  EXPECT_EQ(shots[0]->Score().Display(), "4");
  EXPECT_DOUBLE_EQ(first->Angle().InCartesianForm().X, -40.0 / 76);
  EXPECT_DOUBLE_EQ(first->AdjustedAngle().InCartesianForm().Y, 60.0 / 76);

  // Shots copied afterwards carry the processor's convention.
  card.Shot(76, 0);
  // 76 mm at 76 mm per minute is exactly 1 minute.
  EXPECT_DOUBLE_EQ(shots[2]->Angle().InCartesianForm().X, 1);
}

// Each adjusted angle is the angle in minutes less the sights: (80, 0) is (1, 0), less (0, 1)
// gives (1, -1); (0, 160) is (0, 2), less (-1, 0) gives (1, 2). Their mean (1, 0.5) is shared by
// every processed shot, the correction is its negation, and shot 2 sits (0, 1.5) from it.
TEST_F(Scoring, AdjustedGroupMean) {
  TCard card(ModelFixtures::MakeTargetRange(), MakeForm(1, 10));
  card.Sighter(800, 800)->SetSights(TRealPoint{5, 5}); // sighters stay out of the mean
  card.Shot(80, 0)->SetSights(TRealPoint{0, 1});       // corrected (1, -1)
  card.Shot(0, 160)->SetSights(TRealPoint{-1, 0});     // corrected (1, 2)
  TShotProcessor &shots = card.Processed();

  const TRealPoint correction = shots.AdjustedGroupMean().InCartesianForm();
  EXPECT_DOUBLE_EQ(correction.X, -1);
  EXPECT_DOUBLE_EQ(correction.Y, -0.5);
  for (int i = 0; i < shots.Count(); ++i) {
    EXPECT_DOUBLE_EQ(shots[i]->AdjustedAngle().GroupMean().X, 1);
    EXPECT_DOUBLE_EQ(shots[i]->AdjustedAngle().GroupMean().Y, 0.5);
  }
  const TRealPoint fromMean = shots[2]->AdjustedAngle().InCartesianFormFromMean();
  EXPECT_DOUBLE_EQ(fromMean.X, 0);
  EXPECT_DOUBLE_EQ(fromMean.Y, 1.5);
  EXPECT_EQ(shots[1]->AdjustedAngle().ToSAString(samMinutes, sapWindCartesian, sarQuarters, sauSights).X, "1.00L");
}

TEST_F(Scoring, WatchingShotsLifecycle) {
  auto range = ModelFixtures::MakeTargetRange();
  TShootDetails details;
  details.Shots().BeginUpdate();
  details.Shots().AddShot();
  {
    TShootRecord record;
    record.SetRange(range.get());
    record.SetDetails(&details);
    // While the details hold an open batch the record scores nothing; closing the batch brings the
    // shot in, and the processor reads the details' own raw collection.
    EXPECT_EQ(record.Shots().Count(), 0) << "shots inside a batch are scored when it closes";
    details.Shots().EndUpdate();
    EXPECT_EQ(record.Shots().Count(), 1);
    EXPECT_EQ(record.Shots().RawData(), &details.Shots());

    // Detaching the details drops the scored copy.
    record.SetDetails(nullptr);
    EXPECT_EQ(record.Shots().Count(), 0);
    EXPECT_EQ(record.Shots().TotalScore().ToString(), "0");
    // Reattaching before the record's scope ends leaves a live connection, which the record's
    // destruction must remove.
    record.SetDetails(&details);
  }
  // The record is gone; the details must no longer call its processor.
  EXPECT_FALSE(details.Shots().OnUpdated().HasListeners());
  // This addition must not reach the destroyed processor.
  details.Shots().AddShot();
}

// Assign from another processor copies the raw-data pointer, scores and angles: the centre V plus
// the 5:0 at (40, 0) make 10:1, and 40 mm reads 0.5 minutes. Assign from plain raw shots copies
// the shots without scoring them, so scores stay 0 and angles have distance -1.
TEST_F(Scoring, ProcessorAssign) {
  TCard card(ModelFixtures::MakeTargetRange(), MakeForm(0, 10));
  card.Shot(0, 0)->SetSights(TRealPoint{0.5, 1});
  card.Shot(40, 0);

  TShotProcessor copy(nullptr);
  copy.Assign(card.Processed());
  EXPECT_EQ(copy.RawData(), &card.Raw());
  EXPECT_EQ(copy.TotalScore().ToString(), "10:1");
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[0]->Score().Display(), "V");
  EXPECT_EQ(copy[1]->Angle().Position(), (TRealPoint{40, 0}));
  EXPECT_DOUBLE_EQ(copy[1]->Angle().InCartesianForm().X, 0.5);
  EXPECT_TRUE(copy.ContentsEqual(card.Processed()));

  // From plain shots the copy starts unscored.
  copy.Assign(card.Raw());
  EXPECT_EQ(copy[0]->Score().ToString(), "0");
  EXPECT_EQ(copy[0]->Angle().Distance(), -1);
}
