#include "model/uDataTypesShots.h"

#include <QChar>

#include <array>

QString SighterLetter(int number) { return QString(QChar(64 + number)); }

namespace {

// The label of a numbered shot: the sighters' letters and the shots' numbers of ordinary cards are
// made once and shared, so that filling thousands of cards does not allocate one text per shot.
QString NumberedDisplay(bool sighter, int number) {
  constexpr int Shared = 128;
  static const std::array<std::array<QString, Shared>, 2> texts = [] {
    std::array<std::array<QString, Shared>, 2> made;
    for (int i = 0; i < Shared; ++i) {
      made[0][std::size_t(i)] = QString::number(i);
      made[1][std::size_t(i)] = SighterLetter(i);
    }
    return made;
  }();
  if (number >= 0 && number < Shared)
    return texts[sighter ? 1 : 0][std::size_t(number)];
  return sighter ? SighterLetter(number) : QString::number(number);
}

} // namespace

// ---- TShotNumber ------------------------------------------------------------------------------

TShotNumber::TShotNumber(TRawShot *owner) : FOwner(owner) {}

void TShotNumber::Changed() {
  if (!FOwner)
    return;
  if (FOwner->FCollection)
    FOwner->FCollection->FNextNumbersStale = true;
  FOwner->Changed();
}

void TShotNumber::SetIsSighter(bool value) {
  if (FIsSighter == value)
    return;
  FIsSighter = value;
  Changed();
}

void TShotNumber::SetNumber(int value) {
  if (FNumber == value)
    return;
  FNumber = value;
  Changed();
}

void TShotNumber::SetDisplay(const QString &value) {
  if (FDisplay == value)
    return;
  FDisplay = value;
  Changed();
}

void TShotNumber::SetIsConvertedSighter(bool value) {
  if (FIsConvertedSighter == value)
    return;
  FIsConvertedSighter = value;
  Changed();
}

void TShotNumber::Assign(const TShotNumber &other) {
  SetIsSighter(other.FIsSighter);
  SetNumber(other.FNumber);
  SetDisplay(other.FDisplay);
  SetIsConvertedSighter(other.FIsConvertedSighter);
}

bool TShotNumber::ContentsEqual(const TShotNumber &other) const {
  return FIsSighter == other.FIsSighter && FNumber == other.FNumber && FDisplay == other.FDisplay &&
         FIsConvertedSighter == other.FIsConvertedSighter;
}

// ---- TRawShot ---------------------------------------------------------------------------------

TRawShot::TRawShot() : FNumber(this) {}

TRawShot::~TRawShot() = default;

void TRawShot::Changed() {
  if (FCollection)
    FCollection->Update(this);
}

void TRawShot::SetPosition(const TPoint &value) {
  if (FPosition == value)
    return;
  FPosition = value;
  Changed();
}

void TRawShot::SetSights(const TRealPoint &value) {
  if (FSights == value)
    return;
  FSights = value;
  Changed();
}

void TRawShot::SetCallString(const QString &value) {
  if (FCallString == value)
    return;
  FCallString = value;
  Changed();
}

void TRawShot::SetIsMiss(bool value) {
  if (FIsMiss == value)
    return;
  FIsMiss = value;
  Changed();
}

void TRawShot::Assign(const TRawShot &other) {
  if (&other == this)
    return;
  // One batch, so that the collection hears of the copy once, as a change of all its shots, and
  // not once for every field of the number as well.
  TRawShots *collection = FCollection;
  if (collection)
    collection->BeginUpdate();
  FNumber.Assign(other.FNumber);
  FPosition = other.FPosition;
  FCallString = other.FCallString;
  FSights = other.FSights;
  FIsMiss = other.FIsMiss;
  if (collection)
    collection->EndUpdate();
}

bool TRawShot::ContentsEqual(const TRawShot &other) const {
  return FNumber.ContentsEqual(other.FNumber) && FPosition == other.FPosition && FCallString == other.FCallString &&
         FSights.X == other.FSights.X && FSights.Y == other.FSights.Y && FIsMiss == other.FIsMiss;
}

// ---- TRawShots --------------------------------------------------------------------------------

TRawShots::TRawShots() = default;

TRawShots::~TRawShots() = default;

std::unique_ptr<TRawShot> TRawShots::CreateItem() const { return std::make_unique<TRawShot>(); }

TRawShot *TRawShots::AppendItem() {
  BeginUpdate();
  std::unique_ptr<TRawShot> item = CreateItem();
  item->FCollection = this;
  TRawShot *result = item.get();
  FItems.push_back(std::move(item));
  EndUpdate();
  return result;
}

TRawShot *TRawShots::Add() { return AppendItem(); }

TRawShot *TRawShots::AddShot() { return AppendNumbered(false); }

TRawShot *TRawShots::AddSighter() { return AppendNumbered(true); }

TRawShot *TRawShots::AddFired(bool sighter, const TRealPoint &cardSights) {
  const TRealPoint sights = FItems.empty() ? cardSights : FItems.back()->Sights();
  BeginUpdate();
  TRawShot *shot = AppendNumbered(sighter);
  shot->SetSights(sights);
  EndUpdate();
  return shot;
}

TRawShot *TRawShots::AppendNumbered(bool sighter) {
  BeginUpdate();
  // The next numbers are only kept up to date outside batches; work them out afresh only when a
  // shot changed since they were last known, so that filling a card in one batch stays linear.
  if (FNextNumbersStale)
    RecomputeNextNumbers();
  const int number = sighter ? FNextSighterNum : FNextShotNum;
  TRawShot *shot = Add();
  shot->ShotNumber().SetIsSighter(sighter);
  shot->ShotNumber().SetNumber(number);
  shot->ShotNumber().SetDisplay(NumberedDisplay(sighter, number));
  // The new shot is the highest of its kind and nothing else changed: the next numbers follow
  // from it without a scan.
  (sighter ? FNextSighterNum : FNextShotNum) = number + 1;
  FNextNumbersStale = false;
  EndUpdate();
  return shot;
}

void TRawShots::Delete(int index) {
  (void)FItems.at(static_cast<std::size_t>(index)); // throws for an index out of range
  FItems.erase(FItems.begin() + index);
  Update(nullptr);
}

void TRawShots::Clear() {
  FItems.clear();
  Update(nullptr);
}

void TRawShots::BeginUpdate() { ++FUpdateCount; }

void TRawShots::EndUpdate() {
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    Update(nullptr);
}

void TRawShots::SetSightersDone(bool value) {
  if (FSightersDone == value)
    return;
  FSightersDone = value;
  Update(nullptr);
}

int TRawShots::SighterCount() const {
  int count = 0;
  for (const auto &shot : FItems)
    if (shot->ShotNumber().IsSighter())
      ++count;
  return count;
}

void TRawShots::Assign(const TRawShots &other) {
  if (&other == this)
    return;
  FSightersDone = other.FSightersDone;
  FNextShotNum = other.FNextShotNum;
  FNextSighterNum = other.FNextSighterNum;
  BeginUpdate();
  FItems.clear();
  for (const auto &shot : other.FItems)
    Add()->Assign(*shot);
  EndUpdate();
}

bool TRawShots::ContentsEqual(const TRawShots &other) const { return ItemsContentsEqual(FItems, other.FItems); }

TRealPoints TRawShots::ToRealPoints(bool includeSighters, bool includeScored) const {
  TRealPoints points;
  if (!includeSighters && !includeScored)
    return points;
  points.reserve(FItems.size());
  for (const auto &shot : FItems) {
    const bool sighter = shot->ShotNumber().IsSighter();
    if ((sighter && includeSighters) || (!sighter && includeScored))
      points.push_back(shot->ToRealPoint());
  }
  return points;
}

void TRawShots::RecomputeNextNumbers() {
  // One above the highest number of each kind present: a gap left by a removed shot stays.
  int nextShot = 1;
  int nextSighter = 1;
  for (const auto &shot : FItems) {
    int &counter = shot->ShotNumber().IsSighter() ? nextSighter : nextShot;
    if (shot->ShotNumber().Number() >= counter)
      counter = shot->ShotNumber().Number() + 1;
  }
  FNextShotNum = nextShot;
  FNextSighterNum = nextSighter;
  FNextNumbersStale = false;
}

void TRawShots::Update(TRawShot *shot) {
  // A shot's number tells its collection itself; a change of the whole collection (adding,
  // removing, Assign) may change the next numbers too.
  if (!shot)
    FNextNumbersStale = true;
  FOnUpdating.Notify(shot);
  if (FUpdateCount > 0)
    return;
  RecomputeNextNumbers();
  FOnUpdated.Notify(shot);
}
