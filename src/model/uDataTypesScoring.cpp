/*
 * Scores a card's shots and writes scores as text. TShotProcessor watches a record's raw shots,
 * copies them into its own processed list on each of their update notices, then scores every shot
 * against the owning record's range, fills in its plain and sight-adjusted angles, totals the
 * non-sighters and averages the adjusted fall into a group mean. Copying and scoring run inside
 * one BeginUpdate/EndUpdate batch, so listeners hear once. TScore adds a cumulative flag that sums
 * and divisions set, and TScoreFormatter writes a score from its display text or from its values.
 */
#include "model/uDataTypesScoring.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// ---- TScore -----------------------------------------------------------------------------------

void TScore::Reset() {
  TRingScore::Reset();
  FIsCumulative = false;
}

void TScore::Assign(const TRingScore &source) {
  const auto *score = dynamic_cast<const TScore *>(&source);
  // The flag comes only from another TScore; assigning a plain ring score clears it.
  FIsCumulative = score && score->FIsCumulative;
  TRingScore::Assign(source);
}

void TScore::Sum(const TRingScore *other) {
  // A sum has no single ring display, so the text is cleared and the formatter writes the values;
  // a null other still marks the score cumulative.
  FIsCumulative = true;
  SetDisplay(QString());
  if (other) {
    SetMajorVal(MajorVal() + other->MajorVal());
    SetMinorVal(MinorVal() + other->MinorVal());
  }
}

void TScore::DivideBy(int count) {
  // With no shots to divide by, the mean is an empty score rather than an infinity: a card with no
  // scored shots has a MeanScore of 0.
  if (count == 0) {
    Reset();
    return;
  }
  FIsCumulative = true;
  SetDisplay(QString());
  SetMajorVal(MajorVal() / count);
  SetMinorVal(MinorVal() / count);
}

void TScore::DivideBy(const TRingScore &other) {
  FIsCumulative = true;
  SetDisplay(QString());
  // Each component is divided on its own, and a zero divisor gives 0: a mean of 9.5:1 over a best
  // of 10:0 gives 0.95 and 0.
  SetMajorVal(other.MajorVal() != 0.0 ? MajorVal() / other.MajorVal() : 0.0);
  SetMinorVal(other.MinorVal() != 0.0 ? MinorVal() / other.MinorVal() : 0.0);
}

QString TScore::ToString() const { return TScoreFormatter::Execute(*this); }

// ---- TScoreFormatter --------------------------------------------------------------------------

QString TScoreFormatter::Execute(const TRingScore &score) {
  const auto *cumulative = dynamic_cast<const TScore *>(&score);
  // A ring's own display wins unless the score is cumulative; values 95 and 3 give "95:3", and 95
  // with a minor of 0 gives "95".
  if (!(cumulative && cumulative->IsCumulative()) && !score.Display().isEmpty())
    return score.Display();
  const QString major = FloatToStrF(score.MajorVal(), ffGeneral, 5, 0);
  if (score.MinorVal() != 0.0)
    return major + QLatin1Char(':') + FloatToStrF(score.MinorVal(), ffGeneral, 5, 0);
  return major;
}

// ---- TProcessedShot and TProcessedShots ---------------------------------------------------------

namespace {

// Group mean, convention and adjustment stay as the target has them; the processor sets those when
// it scores.
void CopyAngle(TSubtendedAngle &target, const TSubtendedAngle &source) {
  target.SetDistance(source.Distance());
  target.SetPosition(source.Position());
  target.SetUnits(source.Units());
}

// An angle as a new shot has it; the convention stays, it is the processor's.
void ResetAngle(TSubtendedAngle &angle) {
  angle.SetDistance(-1.0);
  angle.SetPosition(TRealPoint{});
  angle.SetUnits(samMinutes);
  angle.SetGroupMean(TRealPoint{});
}

} // namespace

void TProcessedShot::Assign(const TRawShot &other) {
  if (&other == this)
    return;
  // The base fields and the processed fields change inside one batch of the collection, so the
  // change is announced once.
  TRawShots *collection = Collection();
  if (collection)
    collection->BeginUpdate();
  TRawShot::Assign(other);
  // From another processed shot the score and angles come too; from a plain raw shot they go back
  // to a new shot's state.
  if (const auto *processed = dynamic_cast<const TProcessedShot *>(&other)) {
    FScore.Assign(processed->FScore);
    CopyAngle(FAngle, processed->FAngle);
    CopyAngle(FAdjustedAngle, processed->FAdjustedAngle);
  } else {
    FScore.Reset();
    ResetAngle(FAngle);
    ResetAngle(FAdjustedAngle);
    FAdjustedAngle.SetAdjustment(TRealPoint{});
  }
  if (collection)
    collection->EndUpdate();
}

TProcessedShot *TProcessedShots::Add() { return static_cast<TProcessedShot *>(AppendItem()); }

std::unique_ptr<TRawShot> TProcessedShots::CreateItem() const { return std::make_unique<TProcessedShot>(); }

// ---- TShotProcessor ---------------------------------------------------------------------------

TShotProcessor::TShotProcessor(TShootRecord *owner, TRawShots *shots) : FOwner(owner) {
  // With null shots the processor starts empty and watches nothing.
  if (shots)
    SetRawData(shots);
}

TShotProcessor::~TShotProcessor() { Detach(); }

TShootForm *TShotProcessor::Form() const { return FOwner ? FOwner->Form() : nullptr; }

TRange *TShotProcessor::Range() const { return FOwner ? FOwner->Range() : nullptr; }

void TShotProcessor::Detach() {
  if (!FShots)
    return;
  // The notice of the old shots must no longer reach this processor once it forgets them.
  FShotsWatch.Disconnect();
  FShots = nullptr;
}

TProcessedShot *TShotProcessor::Add() {
  TProcessedShot *shot = TProcessedShots::Add();
  shot->Angle().SetMoAConvention(FMoAConvention);
  shot->AdjustedAngle().SetMoAConvention(FMoAConvention);
  return shot;
}

void TShotProcessor::Assign(const TRawShots &other) {
  if (&other == this)
    return;
  if (const auto *processor = dynamic_cast<const TShotProcessor *>(&other)) {
    // Adopts the other processor's watched shots and total; the watch is dropped only when the
    // source differs.
    if (FShots != processor->FShots)
      Detach();
    FShots = processor->FShots;
    FTotal.Assign(processor->FTotal);
  }
  TProcessedShots::Assign(other);
}

void TShotProcessor::SetRawData(TRawShots *shots) {
  if (FShots != shots)
    Detach();
  FShots = shots;
  if (!FShots) {
    // Nothing to watch: drop the copy and its scores rather than keep showing the old card.
    BeginUpdate();
    Clear();
    FTotal.Reset();
    DoAdjustedGroupMean();
    EndUpdate();
    return;
  }
  // Connected once; every update of the watched shots re-copies and re-scores the card.
  if (!FShotsWatch.IsConnected())
    FShotsWatch = FShots->OnUpdated().Connect([this](TRawShot *) { WatchedUpdated(); });
  // While the watched shots are inside a batch, their notice at the batch's end does this work.
  if (!FShots->IsUpdating())
    WatchedUpdated();
}

void TShotProcessor::WatchedUpdated() {
  if (!FShots)
    return;
  // One batch over copy and scoring, so that whoever listens to the processor hears once, when
  // the card has been scored.
  BeginUpdate();
  Assign(*FShots);
  ProcessAll();
  EndUpdate();
}

void TShotProcessor::SetMoAConvention(TMoAMode value) {
  FMoAConvention = value;
  ProcessAll();
}

void TShotProcessor::ProcessAll() {
  // SetSightersDone can raise the watched notice, which runs WatchedUpdated and so ProcessAll
  // again, raising FProcessRun; a changed counter shows that nested run has scored the card.
  const unsigned run = ++FProcessRun;
  BeginUpdate();
  FTotal.Reset();
  int sighters = SighterCount();
  const TShootForm *form = Form();
  // Sighting ends when the form has no sighters or every sighter it allows has been fired, such as
  // 2 of 2.
  if (FShots && form && (form->Sighters() == 0 || sighters == form->Sighters())) {
    FShots->SetSightersDone(true);
    // When that ended the sighting phase outside a batch, the watched shots' notice has re-copied
    // and re-scored the card already; scoring it again here would count every shot twice.
    if (run != FProcessRun) {
      EndUpdate();
      return;
    }
  }
  // When the sighting phase ended with fewer sighters than the form allows, the first scored shots
  // stand in for the missing ones.
  const bool sightersDone = FShots && FShots->SightersDone();
  for (int k = 0; k < Count(); ++k) {
    ProcessShot(k);
    TShotNumber &number = Items(k)->ShotNumber();
    // Form allows 3, 1 sighter fired, sighting done: the first two scored shots are marked
    // converted, sighters reaches 3 and later shots are not.
    const bool converted = sightersDone && form && sighters < form->Sighters() && !number.IsSighter();
    number.SetIsConvertedSighter(converted);
    if (converted)
      ++sighters;
  }
  DoAdjustedGroupMean();
  EndUpdate();
}

void TShotProcessor::ProcessShot(int index) {
  TProcessedShot &shot = *Items(index);
  shot.Angle().SetMoAConvention(FMoAConvention);
  shot.AdjustedAngle().SetMoAConvention(FMoAConvention);
  // Without a range the shot is neither scored, angled nor totalled.
  if (const TRange *range = Range()) {
    DoScore(shot, *range);
    DoAngle(shot, *range);
    DoTotal(shot);
  }
}

void TShotProcessor::DoScore(TProcessedShot &shot, const TRange &range) const {
  TScore &score = shot.Score();
  if (shot.IsMiss()) {
    score.Reset();
    score.SetDisplay(QStringLiteral("0"));
    return;
  }
  // The position is the centre of the hole; a shot exactly on a ring's edge belongs to the next
  // ring out.
  const std::int64_t x = shot.Position().X;
  const std::int64_t y = shot.Position().Y;
  // In floating point: at the ends of the integer range the sum of the squares overflows 64 bits.
  const double distanceSquared = double(x) * double(x) + double(y) * double(y);
  const TRangeRings &rings = range.Rings();
  for (int i = 0; i < rings.Count(); ++i) {
    const TRangeRing &ring = *rings[i];
    // Strictly less: radius 5 and a shot at (3, 4) give 25, not below 25, so the shot goes to the
    // next ring out.
    if (distanceSquared < ring.Radius() * ring.Radius()) {
      score.Assign(ring.Score());
      return;
    }
  }
  // Integer halves: a width of 101 gives 50; an unset size of -1 gives 0, so only a shot at the
  // centre can take the default score.
  if (std::llabs(x) <= range.Width() / 2 && std::llabs(y) <= range.Height() / 2) {
    score.Assign(range.DefaultScore());
    return;
  }
  score.Reset(); // off the card
}

void TShotProcessor::DoAngle(TProcessedShot &shot, const TRange &range) const {
  shot.Angle().SetDistance(range.Distance());
  shot.Angle().SetPosition(shot.Position());
  shot.AdjustedAngle().SetDistance(range.Distance());
  shot.AdjustedAngle().SetPosition(shot.Position());
  // The sights become the adjustment, so the adjusted angle reads the fall as if the sights were
  // at zero.
  shot.AdjustedAngle().SetAdjustment(shot.Sights());
}

void TShotProcessor::DoTotal(const TProcessedShot &shot) {
  if (!shot.ShotNumber().IsSighter())
    FTotal.Sum(shot.Score());
}

void TShotProcessor::DoAdjustedGroupMean() {
  TRealPoint mean;
  const TRange *range = Range();
  // Without a range the shots have no angles to average.
  if (range) {
    int count = 0;
    for (int k = 0; k < Count(); ++k) {
      const TProcessedShot &shot = *Items(k);
      if (shot.ShotNumber().IsSighter())
        continue;
      // The mean is taken in minutes of the sight-corrected fall over scored shots only; with none
      // it stays (0, 0).
      const TRealPoint corrected = shot.AdjustedAngle().GetCartesianForm();
      mean.X += corrected.X;
      mean.Y += corrected.Y;
      ++count;
    }
    if (count > 0) {
      mean.X /= count;
      mean.Y /= count;
    }
  }
  FGroupMean.SetDistance(range ? range->Distance() : -1.0);
  FGroupMean.SetMoAConvention(FMoAConvention);
  FGroupMean.SetPosition(TRealPoint{});
  // The mean is held as an adjustment at position zero, so FGroupMean's cartesian form reads as
  // the negated mean.
  FGroupMean.SetAdjustment(mean);
  for (int k = 0; k < Count(); ++k)
    Items(k)->AdjustedAngle().SetGroupMean(mean);
}

TScore TShotProcessor::MeanScore() const {
  TScore mean;
  mean.Assign(FTotal);
  mean.DivideBy(ScoredShotCount());
  return mean;
}

TScore TShotProcessor::NormalisedMeanScore() const {
  TScore normalised = MeanScore();
  TScore best;
  // With no rings the best score stays zero and the division gives 0.
  RangeMaximumScore(best);
  normalised.DivideBy(best);
  return normalised;
}

bool TShotProcessor::Complete() const {
  const TShootForm *form = Form();
  // Complete only when the scored count equals the form's shots exactly; without a form never.
  return form && ScoredShotCount() == form->Shots();
}

void TShotProcessor::RangeMaximumScore(TRingScore &score) const {
  const TRange *range = Range();
  if (!range || range->Rings().Count() == 0)
    return;
  // The greatest score by CompareWith wins whatever the ring order; on a tie the earlier ring is
  // kept.
  const TRingScore *best = &range->Rings()[0]->Score();
  for (int i = 1; i < range->Rings().Count(); ++i) {
    const TRingScore &candidate = range->Rings()[i]->Score();
    if (candidate.CompareWith(*best) > 0)
      best = &candidate;
  }
  score.Assign(*best);
}

void TShotProcessor::CutSighters(int keep) {
  if (!FShots)
    return;
  // Converted sighters are numbered on from the next free shot number.
  int next = FShots->NextShotNum();
  std::vector<int> sighters;
  for (int i = 0; i < FShots->Count(); ++i)
    if (FShots->Items(i)->ShotNumber().IsSighter())
      sighters.push_back(i);
  const int present = static_cast<int>(sighters.size());

  // One batch, so the processor hears once and re-scores the card once.
  FShots->BeginUpdate();
  FShots->SetSightersDone(true);
  const TShootForm *form = Form();
  // Never more than are present: the choices offered never ask for that, and the list must not be
  // read before its start.
  const int convert = std::clamp((form ? form->Sighters() : present) - keep, 0, present);
  for (int j = present - convert; j < present; ++j) {
    TShotNumber &number = FShots->Items(sighters[static_cast<std::size_t>(j)])->ShotNumber();
    number.SetIsSighter(false);
    number.SetNumber(next);
    number.SetDisplay(QString::number(next));
    ++next;
  }
  FShots->EndUpdate();
}
