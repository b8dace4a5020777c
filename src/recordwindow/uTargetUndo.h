#pragma once

// The record window's undo history: one command per change of the card's shots (adding, moving,
// deleting, misses and cross-shots, sights and calls, converting sighters, clearing).
//
// A command keeps the shots as they were before and after its change. The first redo() runs the
// change itself through the window's own code (so that numbering, carried-forward sights and
// scoring are exactly as without undo); undo() and every later redo() put the kept shots back.
// Either way the window's one "card changed" path runs afterwards, which marks the card edited
// for the commit and the recovery journal and redraws the target, the shot list, the totals and
// both graphs.

#include <QUndoCommand>

#include <functional>
#include <memory>

class TRawShots;
class TTarget;

// A copy of a card's shots with their numbering state (sighting done, the next numbers).
class TShotsSnapshot {
public:
  explicit TShotsSnapshot(const TRawShots &shots);
  ~TShotsSnapshot();
  TShotsSnapshot(const TShotsSnapshot &) = delete;
  TShotsSnapshot &operator=(const TShotsSnapshot &) = delete;

  // The same shots, numbers and sighting state.
  bool Equals(const TRawShots &shots) const;
  // Puts the copy back into `shots` as one change.
  void RestoreInto(TRawShots &shots) const;

private:
  std::unique_ptr<TRawShots> FShots;
};

class TTargetCardCommand : public QUndoCommand {
public:
  // `change` alters the card's shots; `mergeKey` >= 0 lets a run of changes with the same key
  // (the spin steps of one sight cell) become one step of the history.
  TTargetCardCommand(TTarget &window, const QString &text, std::function<void()> change, int mergeKey = -1);
  ~TTargetCardCommand() override;

  void redo() override;
  void undo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand *other) override;

private:
  TRawShots *Shots() const;

  TTarget &FWindow;
  std::function<void()> FChange;
  int FMergeKey;
  std::unique_ptr<TShotsSnapshot> FBefore;
  std::unique_ptr<TShotsSnapshot> FAfter;
};
