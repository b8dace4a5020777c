#include "recordwindow/uTargetUndo.h"

#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "recordwindow/uTarget.h"

// ---- TShotsSnapshot -----------------------------------------------------------------------------

TShotsSnapshot::TShotsSnapshot(const TRawShots &shots) : FShots(std::make_unique<TRawShots>()) {
  FShots->Assign(shots);
}

TShotsSnapshot::~TShotsSnapshot() = default;

bool TShotsSnapshot::Equals(const TRawShots &shots) const {
  return FShots->Count() == shots.Count() && FShots->SightersDone() == shots.SightersDone() &&
         FShots->ContentsEqual(shots);
}

void TShotsSnapshot::RestoreInto(TRawShots &shots) const { shots.Assign(*FShots); }

// ---- TTargetCardCommand -------------------------------------------------------------------------

namespace {
// The one id of commands that may merge; which ones do is decided by their keys.
constexpr int MergingCommandId = 1;
} // namespace

TTargetCardCommand::TTargetCardCommand(TTarget &window, const QString &text, std::function<void()> change, int mergeKey)
    : QUndoCommand(text), FWindow(window), FChange(std::move(change)), FMergeKey(mergeKey) {
  if (TRawShots *shots = Shots())
    FBefore = std::make_unique<TShotsSnapshot>(*shots);
}

TTargetCardCommand::~TTargetCardCommand() = default;

TRawShots *TTargetCardCommand::Shots() const {
  TShootRecord *record = FWindow.GetRecord();
  return record && record->Details() ? &record->Details()->Shots() : nullptr;
}

void TTargetCardCommand::redo() {
  TRawShots *shots = Shots();
  if (!shots || !FBefore)
    return;
  if (FChange) {
    // The first time: the change itself, as the window makes it.
    FChange();
    FChange = nullptr;
    FAfter = std::make_unique<TShotsSnapshot>(*shots);
    // A change that changed nothing (a sight typed as it was) leaves no step in the history.
    if (FBefore->Equals(*shots)) {
      setObsolete(true);
      FWindow.CardChanged(false);
      return;
    }
  } else if (FAfter) {
    TShootRecord *record = FWindow.GetRecord();
    // One batch: the card is scored once.
    record->BeginUpdate();
    FAfter->RestoreInto(*shots);
    record->EndUpdate();
  }
  FWindow.CardChanged();
}

void TTargetCardCommand::undo() {
  TRawShots *shots = Shots();
  if (!shots || !FBefore)
    return;
  TShootRecord *record = FWindow.GetRecord();
  record->BeginUpdate();
  FBefore->RestoreInto(*shots);
  record->EndUpdate();
  FWindow.CardChanged();
}

int TTargetCardCommand::id() const { return FMergeKey >= 0 ? MergingCommandId : -1; }

bool TTargetCardCommand::mergeWith(const QUndoCommand *other) {
  const auto *next = dynamic_cast<const TTargetCardCommand *>(other);
  if (!next || next->FMergeKey != FMergeKey || !next->FAfter)
    return false;
  // This step now ends where the next one ended.
  FAfter = std::make_unique<TShotsSnapshot>(*Shots());
  setObsolete(FBefore && FBefore->Equals(*Shots()));
  return true;
}
