#pragma once

// The shots of one card as the shooter placed them: position, number or sighter letter, the sights
// each shot was fired with, the call and the miss flag. Every change is reported through the
// collection, which keeps the next shot and sighter numbers and tells its listeners.

#include "foundation/uEvent.h"
#include "foundation/uGlobal.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Whether two lists of owned items have the same length and equal contents, item by item.
template <class TItem>
bool ItemsContentsEqual(const std::vector<std::unique_ptr<TItem>> &left,
                        const std::vector<std::unique_ptr<TItem>> &right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i)
    if (!left[i]->ContentsEqual(*right[i]))
      return false;
  return true;
}

class TRawShot;
class TRawShots;

// Number, kind and label of one shot. Each setter notifies the owning shot's collection when the
// value really changes.
class TShotNumber {
public:
  explicit TShotNumber(TRawShot *owner);
  TShotNumber(const TShotNumber &) = delete;
  TShotNumber &operator=(const TShotNumber &) = delete;

  TRawShot *Owner() const { return FOwner; }

  bool IsSighter() const { return FIsSighter; }
  void SetIsSighter(bool value);
  // 1-based within the shot's kind: scored shots 1, 2, 3...; sighters 1, 2, 3... (-1 until set).
  int Number() const { return FNumber; }
  void SetNumber(int value);
  // "1", "2"... for scored shots, "A", "B"... for sighters.
  const QString &Display() const { return FDisplay; }
  void SetDisplay(const QString &value);
  // A scored shot standing in for a sighter place the shooter left unused (processed copies only).
  bool IsConvertedSighter() const { return FIsConvertedSighter; }
  void SetIsConvertedSighter(bool value);

  void Assign(const TShotNumber &other);
  bool ContentsEqual(const TShotNumber &other) const;

private:
  void Changed();

  TRawShot *FOwner;
  bool FIsSighter = false;
  int FNumber = -1;
  QString FDisplay;
  bool FIsConvertedSighter = false;
};

// One shot: where it struck (whole millimetres, centre origin, Y up), the sights it was fired with
// (minutes: X windage, negative left; Y elevation), the call and whether it missed the target.
class TRawShot {
public:
  TRawShot();
  virtual ~TRawShot();
  TRawShot(const TRawShot &) = delete;
  TRawShot &operator=(const TRawShot &) = delete;

  // The collection that holds the shot (null for a free-standing shot).
  TRawShots *Collection() const { return FCollection; }

  TShotNumber &ShotNumber() { return FNumber; }
  const TShotNumber &ShotNumber() const { return FNumber; }
  TShotNumber &Number() { return FNumber; }
  const TShotNumber &Number() const { return FNumber; }

  const TPoint &Position() const { return FPosition; }
  void SetPosition(const TPoint &value);
  const TRealPoint &Sights() const { return FSights; }
  void SetSights(const TRealPoint &value);
  const QString &CallString() const { return FCallString; }
  void SetCallString(const QString &value);
  bool IsMiss() const { return FIsMiss; }
  void SetIsMiss(bool value);

  // Copies number, position, call, sights and miss flag; the collection is told once that its
  // shots changed.
  virtual void Assign(const TRawShot &other);
  bool ContentsEqual(const TRawShot &other) const;

  TPoint ToPoint() const { return FPosition; }
  TRealPoint ToRealPoint() const { return PointToRealPoint(FPosition); }

protected:
  // Tells the collection that this shot changed.
  void Changed();

private:
  friend class TShotNumber;
  friend class TRawShots;

  TRawShots *FCollection = nullptr;
  TShotNumber FNumber;
  TPoint FPosition;
  TRealPoint FSights;
  QString FCallString;
  bool FIsMiss = false;
};

// The shots of a card in firing order. Owns its shots.
//
// Every change ends in Update(shot), or Update(nullptr) when more than one shot may have changed
// (adding, removing, Assign, closing a batch): OnUpdating is told first; then, unless a batch is
// open, the next numbers are recomputed and OnUpdated is told.
class TRawShots {
public:
  // Told with the changed shot, or null when more than one may have changed.
  using TShotEvent = TEvent<TRawShot *>;

  TRawShots();
  virtual ~TRawShots();
  TRawShots(const TRawShots &) = delete;
  TRawShots &operator=(const TRawShots &) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TRawShot *Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  TRawShot *operator[](int index) const { return Items(index); }

  // Appends an empty shot.
  virtual TRawShot *Add();
  // Appends the next scored shot: numbered NextShotNum, labelled with the number.
  TRawShot *AddShot();
  // Appends the next sighter: numbered NextSighterNum, labelled A for 1, B for 2...
  TRawShot *AddSighter();
  // Appends the next sighter or scored shot as the shooter fires it, numbered as AddSighter and
  // AddShot number them. A shot is fired with the sights of the shot before it; the first shot of
  // a card with `cardSights`, the record's windage (X) and elevation (Y). Every shot placed on a
  // card comes through here, so that a sight change typed at one shot carries on to the next.
  TRawShot *AddFired(bool sighter, const TRealPoint &cardSights);
  // Removes and frees one shot; numbers of the others stay as they are.
  void Delete(int index);
  void Clear();

  // Nestable batch: notices wait until the outermost EndUpdate, which sends one Update(nullptr).
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  bool SightersDone() const { return FSightersDone; }
  void SetSightersDone(bool value);
  int NextShotNum() const { return FNextShotNum; }
  int NextSighterNum() const { return FNextSighterNum; }
  int SighterCount() const;
  // Everything that is not a sighter: converted sighters and misses included.
  int ScoredShotCount() const { return Count() - SighterCount(); }

  // Copies SightersDone, the next numbers and copies of the other's shots.
  virtual void Assign(const TRawShots &other);
  // Same shots in the same order; SightersDone is not compared.
  bool ContentsEqual(const TRawShots &other) const;
  // Positions of the selected shots in collection order.
  TRealPoints ToRealPoints(bool includeSighters, bool includeScored) const;

  // Listeners connect with OnUpdated().Connect(...) and keep the token for as long as they listen.
  TShotEvent &OnUpdating() { return FOnUpdating; }
  TShotEvent &OnUpdated() { return FOnUpdated; }

  // Reports a change of `shot` (null: of the collection as a whole).
  void Update(TRawShot *shot);

protected:
  // Makes a new empty item of the collection's item class.
  virtual std::unique_ptr<TRawShot> CreateItem() const;
  // Appends a new item inside one batch; the derived collections' Add build on it.
  TRawShot *AppendItem();

private:
  friend class TShotNumber;

  void RecomputeNextNumbers();
  // Appends the next scored shot or sighter, numbered on from the highest of its kind.
  TRawShot *AppendNumbered(bool sighter);

  std::vector<std::unique_ptr<TRawShot>> FItems;
  TShotEvent FOnUpdating;
  TShotEvent FOnUpdated;
  bool FSightersDone = false;
  int FNextShotNum = 1;
  int FNextSighterNum = 1;
  // A shot changed since the next numbers were last worked out.
  bool FNextNumbersStale = false;
  int FUpdateCount = 0;
};

// The label of sighter `number`: A for 1, B for 2... Z for 26.
QString SighterLetter(int number);
