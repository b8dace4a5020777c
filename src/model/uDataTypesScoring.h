#pragma once

// The scored view of a card. Every record owns a shot processor that watches the raw shots of its
// details and keeps a processed copy of them: each shot with its ring score, its fall in minutes
// and its sight-corrected fall; the card with its total, mean and normalised mean, its completion
// and the mean of its corrected group. Every change of the raw shots re-copies and re-scores the
// whole card.

#include "foundation/uGlobal.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesAngles.h"
#include "model/uDataTypesShots.h"

#include <QString>

#include <memory>

// A ring score, or a sum or quotient of ring scores (cumulative).
class TScore : public TRingScore {
public:
  TScore() = default;
  TScore(const QString &display, double majorVal, double minorVal) : TRingScore(display, majorVal, minorVal) {}

  bool IsCumulative() const { return FIsCumulative; }
  void SetIsCumulative(bool value) { FIsCumulative = value; }

  void Reset() override;
  // IsCumulative from a TScore source, false from a plain ring score.
  void Assign(const TRingScore &source) override;
  // Adds the other's values (none: only marks the score cumulative).
  void Sum(const TRingScore *other);
  void Sum(const TRingScore &other) { Sum(&other); }
  // Divides both values by `count`; 0 resets the score.
  void DivideBy(int count);
  // Divides each value by the other's, giving 0 where the divisor is 0.
  void DivideBy(const TRingScore &other);
  QString ToString() const;

private:
  bool FIsCumulative = false;
};

// The one rule for showing a score: a ring's display text when it has one and is not cumulative;
// otherwise major:minor (48:3, 4.8:0.3) or the major value alone when the minor value is 0. Numbers
// in the general format with at most 5 significant digits.
class TScoreFormatter {
public:
  TScoreFormatter() = delete;
  static QString Execute(const TRingScore &score);
};

// A shot with its score, its fall in minutes and its sight-corrected fall.
class TProcessedShot : public TRawShot {
public:
  TScore &Score() { return FScore; }
  const TScore &Score() const { return FScore; }
  // The raw fall of shot at the range distance.
  TSubtendedAngle &Angle() { return FAngle; }
  const TSubtendedAngle &Angle() const { return FAngle; }
  // The same corrected by the shot's sights.
  TAdjustedAngle &AdjustedAngle() { return FAdjustedAngle; }
  const TAdjustedAngle &AdjustedAngle() const { return FAdjustedAngle; }

  // From a processed shot also its score and, of each angle, distance, position and units; from a
  // raw shot a zero score and unset angles.
  void Assign(const TRawShot &other) override;

private:
  TScore FScore;
  TSubtendedAngle FAngle;
  TAdjustedAngle FAdjustedAngle;
};

class TProcessedShots : public TRawShots {
public:
  TProcessedShot *Items(int index) const { return static_cast<TProcessedShot *>(TRawShots::Items(index)); }
  TProcessedShot *operator[](int index) const { return Items(index); }
  TProcessedShot *Add() override;

protected:
  std::unique_ptr<TRawShot> CreateItem() const override;
};

class TShotProcessor : public TProcessedShots {
public:
  // Watches `shots` when given; the owner record gives the form and the range.
  explicit TShotProcessor(TShootRecord *owner, TRawShots *shots = nullptr);
  ~TShotProcessor() override;

  TShootRecord *Owner() const { return FOwner; }

  // Also puts the processor's convention on both angles of the new shot.
  TProcessedShot *Add() override;
  // From another processor also its watched shots and its scores; then the shots themselves.
  void Assign(const TRawShots &other) override;

  // The watched raw shots (the record's details' shots).
  TRawShots *RawData() const { return FShots; }
  // Watches `shots` (null: none) and scores them at once unless they are inside an update batch.
  void SetRawData(TRawShots *shots);
  // Re-copies the watched shots and re-scores the card.
  void WatchedUpdated();

  virtual void ProcessAll();
  virtual void ProcessShot(int index);

  TMoAMode MoAConvention() const { return FMoAConvention; }
  // Re-scores with the new convention; the shots are not re-copied.
  void SetMoAConvention(TMoAMode value);

  const TScore &TotalScore() const { return FTotal; }
  // The total over the number of scored shots.
  TScore MeanScore() const;
  // The mean over the range's best ring score.
  TScore NormalisedMeanScore() const;
  double NormalisedMean() const { return NormalisedMeanScore().MajorVal(); }
  // Position (0, 0) with the corrected group mean as adjustment: its cartesian form is the sight
  // correction that centres the group.
  const TAdjustedAngle &AdjustedGroupMean() const { return FGroupMean; }
  // The record has a form and exactly the form's number of scored shots.
  bool Complete() const;
  // The best ring score of the range; `score` is left alone when there is no range or no ring.
  void RangeMaximumScore(TRingScore &score) const;

  // Converts the last (form's sighters - keep) sighters into scored shots, numbered on from the
  // next shot number, and ends the sighting phase; the card is re-scored once.
  void CutSighters(int keep);

private:
  TShootForm *Form() const;
  TRange *Range() const;
  void Detach();
  void DoScore(TProcessedShot &shot, const TRange &range) const;
  void DoAngle(TProcessedShot &shot, const TRange &range) const;
  void DoTotal(const TProcessedShot &shot);
  void DoAdjustedGroupMean();

  TRawShots *FShots = nullptr;
  // Our listening on the watched shots; a copy of the processor shares the shots but not this.
  TConnection FShotsWatch;
  TScore FTotal;
  TAdjustedAngle FGroupMean;
  TShootRecord *FOwner;
  TMoAMode FMoAConvention = mmTrueMinutes;
  // Counts ProcessAll runs, so that a run that set SightersDone (which re-processes through the
  // watched shots' notice) can tell that the nested run already did the work.
  unsigned FProcessRun = 0;
};
