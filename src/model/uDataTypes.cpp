/*
 * Implements the model's records and their parts: shooters, shoot forms, ranges with their rings,
 * shoot details and shoot records. A record is copied by Assign, which copies content through the
 * virtual AssignContents and then GUID and Id. It is compared by ContentsEqual, whose option flags
 * choose what counts: reoNameOnly compares the name alone where a record has one, and the others
 * skip GUID, Id or name. Key changes go through DataChangedPrimaryKey, so a registered handler
 * hears the old and new key. Rings reach the owning range's distance through their collection.
 */
#include "model/uDataTypes.h"

#include "foundation/uClock.h"
#include "foundation/uUpdateScope.h"
#include "model/uDataTypesScoring.h"

#include <algorithm>
#include <cmath>

// Saturates rather than wraps: e.g. -5 gives 0 and anything above MaxFormShots gives MaxFormShots;
// sighters clamp the same way against MaxFormSighters.
std::int32_t ClampFormShots(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, MaxFormShots));
}

std::int32_t ClampFormSighters(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, MaxFormSighters));
}

// ---- TRifleRecordBase -------------------------------------------------------------------------

void TRifleRecordBase::Assign(const TRifleRecordBase &source) {
  if (&source == this)
    return;
  AssignContents(source);
  // The key is read after the contents are copied and before GUID and Id change, so the handler
  // hears one change covering the whole identity, and nothing when the source has the same key.
  const QString oldKey = PrimaryKey();
  FGuid = source.FGuid;
  FId = source.FId;
  DataChangedPrimaryKey(oldKey, PrimaryKey());
}

void TRifleRecordBase::SetGuid(const QUuid &guid) {
  // A GUID is set only once: a record that already has one, or a null argument, is left as it is
  // and nothing is reported.
  if (!FGuid.isNull() || guid.isNull())
    return;
  const QString oldKey = PrimaryKey();
  FGuid = guid;
  DataChangedPrimaryKey(oldKey, PrimaryKey());
}

// Here the key comes from the GUID alone; Id plays no part in it.
QString TRifleRecordBase::GetPrimaryKey() const { return GuidToText(FGuid); }

void TRifleRecordBase::DataChangedPrimaryKey(const QString &oldKey, const QString &newKey) {
  if (oldKey != newKey && FOnChangedPrimaryKey) {
    // Called through a copy: the handler may replace itself.
    const TChangedPrimaryKeyEvent handler = FOnChangedPrimaryKey;
    handler(this, oldKey, newKey);
  }
}

void TRifleRecordBase::ChangePrimaryKeyTemp(const QString &oldKey, const QString &newKey) {
  // The stored handler is moved out and left null while DataChangedPrimaryKey runs, then put back,
  // so the handler held by this record is not called for this change.
  TChangedPrimaryKeyEvent detached = std::move(FOnChangedPrimaryKey);
  FOnChangedPrimaryKey = nullptr;
  DataChangedPrimaryKey(oldKey, newKey);
  FOnChangedPrimaryKey = std::move(detached);
}

bool TRifleRecordBase::IdentityEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  // Both GUID and Id count unless their flag excludes them; with both flags set any two records
  // are identity-equal.
  if (!options.testFlag(reoIgnoreGuid) && FGuid != other.FGuid)
    return false;
  if (!options.testFlag(reoIgnoreId) && FId != other.FId)
    return false;
  return true;
}

// ---- TShooter ---------------------------------------------------------------------------------

std::unique_ptr<TRifleRecordBase> TShooter::Create() const { return std::make_unique<TShooter>(); }

void TShooter::AssignContents(const TRifleRecordBase &source) {
  // A source of another type copies nothing, and no error is raised.
  if (const auto *shooter = dynamic_cast<const TShooter *>(&source))
    FName = shooter->FName;
}

bool TShooter::ContentsEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  const auto *shooter = dynamic_cast<const TShooter *>(&other);
  if (!shooter)
    return false;
  // reoNameOnly wins over every other flag: identity is not looked at and reoIgnoreName has no
  // effect.
  if (options.testFlag(reoNameOnly))
    return FName == shooter->FName;
  return IdentityEqual(other, options) && (options.testFlag(reoIgnoreName) || FName == shooter->FName);
}

// ---- TShootForm -------------------------------------------------------------------------------

std::unique_ptr<TRifleRecordBase> TShootForm::Create() const { return std::make_unique<TShootForm>(); }

void TShootForm::AssignContents(const TRifleRecordBase &source) {
  if (const auto *form = dynamic_cast<const TShootForm *>(&source)) {
    FName = form->FName;
    FShots = form->FShots;
    FSighters = form->FSighters;
  }
}

bool TShootForm::ContentsEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  const auto *form = dynamic_cast<const TShootForm *>(&other);
  if (!form)
    return false;
  if (options.testFlag(reoNameOnly))
    return FName == form->FName;
  // Shots and sighters always count when not name-only; reoIgnoreName skips only the name.
  return IdentityEqual(other, options) && (options.testFlag(reoIgnoreName) || FName == form->FName) &&
         FShots == form->FShots && FSighters == form->FSighters;
}

// ---- TRingScore -------------------------------------------------------------------------------

void TRingScore::Reset() {
  FMajorVal = 0.0;
  FMinorVal = 0.0;
  FDisplay.clear();
}

void TRingScore::Assign(const TRingScore &source) {
  FDisplay = source.FDisplay;
  FMajorVal = source.FMajorVal;
  FMinorVal = source.FMinorVal;
}

namespace {

int CompareValues(double a, double b) {
  // The tolerance is relative to the smaller magnitude with a floor of 1e-12: 100 and
  // 100.00000000005 differ by 5e-11, under 100 × 1e-12 = 1e-10, so they compare equal; 0 and 1e-13
  // are equal by the floor.
  const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (std::fabs(a - b) <= epsilon)
    return 0;
  return a < b ? -1 : 1;
}

} // namespace

int TRingScore::CompareWith(const TRingScore &other) const {
  const int major = CompareValues(FMajorVal, other.FMajorVal);
  return major != 0 ? major : CompareValues(FMinorVal, other.FMinorVal);
}

// ---- TRangeRing and TRangeRings -----------------------------------------------------------------

TRangeRing::TRangeRing(TRangeRings *collection) : FCollection(collection) {}

void TRangeRing::SetRadius(double value) {
  FRadius = value;
  // The radius is also kept as the angle's position, a point on the x axis.
  FAngle.SetPosition(TRealPoint{value, 0.0});
}

void TRangeRing::SyncAngle() const {
  // The distance is taken from the owning range at each access, so a ring's angle follows later
  // changes to the range; a ring outside a collection or range keeps its last distance.
  if (FCollection && FCollection->Owner())
    FAngle.SetDistance(FCollection->Owner()->Distance());
}

TSubtendedAngle &TRangeRing::Angle() {
  SyncAngle();
  return FAngle;
}

const TSubtendedAngle &TRangeRing::Angle() const {
  SyncAngle();
  return FAngle;
}

void TRangeRing::Assign(const TRangeRing &source) {
  if (&source == this)
    return;
  FScore.Assign(source.FScore);
  // SetRadius is used so the angle's position follows; the ring stays in its own collection, since
  // FCollection is not copied.
  SetRadius(source.FRadius);
  FRingColour = source.FRingColour;
  FBorderColour = source.FBorderColour;
}

bool TRangeRing::ContentsEqual(const TRangeRing &other) const {
  return FBorderColour == other.FBorderColour && FRingColour == other.FRingColour && FRadius == other.FRadius &&
         FScore.CompareWith(other.FScore) == 0;
}

TRangeRings::TRangeRings(TRange *owner) : FOwner(owner) {}

TRangeRing *TRangeRings::Add() { return Insert(Count()); }

TRangeRing *TRangeRings::Insert(int index) {
  // An out-of-range index appends instead of failing, e.g. Insert(-1) or Insert(Count() + 3) adds
  // at the end.
  if (index < 0 || index > Count())
    index = Count();
  auto ring = std::make_unique<TRangeRing>(this);
  if (FOwner)
    ring->Angle().SetDistance(FOwner->Distance());
  TRangeRing *result = ring.get();
  FItems.insert(FItems.begin() + index, std::move(ring));
  return result;
}

void TRangeRings::Delete(int index) {
  (void)FItems.at(static_cast<std::size_t>(index)); // throws for an index out of range
  FItems.erase(FItems.begin() + index);
}

void TRangeRings::Exchange(int a, int b) {
  // at() throws for either index out of range; only the owning pointers swap, so rings keep their
  // addresses.
  std::swap(FItems.at(static_cast<std::size_t>(a)), FItems.at(static_cast<std::size_t>(b)));
}

void TRangeRings::Clear() { FItems.clear(); }

void TRangeRings::Assign(const TRangeRings &source) {
  if (&source == this)
    return;
  Clear();
  // Each copy is made through Add, so it belongs to this collection and reaches this range's
  // distance.
  for (const auto &ring : source.FItems)
    Add()->Assign(*ring);
}

bool TRangeRings::ContentsEqual(const TRangeRings &other) const { return ItemsContentsEqual(FItems, other.FItems); }

// ---- TRange -----------------------------------------------------------------------------------

TRange::TRange() : FRings(this) {}

// Only shooters, ranges and forms have names here; any other record, and a null pointer, gives an
// empty string.
QString EntityName(const TRifleRecordBase *item) {
  if (const auto *shooter = dynamic_cast<const TShooter *>(item))
    return shooter->Name();
  if (const auto *range = dynamic_cast<const TRange *>(item))
    return range->Name();
  if (const auto *form = dynamic_cast<const TShootForm *>(item))
    return form->Name();
  return QString();
}

std::unique_ptr<TRifleRecordBase> TRange::Create() const { return std::make_unique<TRange>(); }

void TRange::AssignContents(const TRifleRecordBase &source) {
  const auto *range = dynamic_cast<const TRange *>(&source);
  if (!range || range == this)
    return;
  FRings.Assign(range->FRings);
  FName = range->FName;
  FDistance = range->FDistance;
  FMeasurement = range->FMeasurement;
  FWidth = range->FWidth;
  FHeight = range->FHeight;
  FDefaultScore.Assign(range->FDefaultScore);
  FGroup = range->FGroup;
  FIsHidden = range->FIsHidden;
}

// E.g. distances 91440.4 and 91440.9 both truncate to 91440 and count equal, while 91440.9 and
// 91441.0 do not.
bool TRange::ContentsEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  const auto *range = dynamic_cast<const TRange *>(&other);
  if (!range)
    return false;
  if (options.testFlag(reoNameOnly))
    return FName == range->FName;
  // Distances are entered in yards or metres and kept in millimetres; fractions of a millimetre
  // left by the conversion do not make two ranges different.
  return IdentityEqual(other, options) && (options.testFlag(reoIgnoreName) || FName == range->FName) &&
         std::trunc(FDistance) == std::trunc(range->FDistance) && FMeasurement == range->FMeasurement &&
         FWidth == range->FWidth && FHeight == range->FHeight && FRings.ContentsEqual(range->FRings) &&
         FDefaultScore.CompareWith(range->FDefaultScore) == 0 && FGroup == range->FGroup &&
         FIsHidden == range->FIsHidden;
}

TSubtendedAngle &TRange::Aperature() {
  // Distance and position are refreshed from the range's fields on each call, so the returned
  // angle matches them at the time of the call.
  FAperature.SetDistance(FDistance);
  FAperature.SetPosition(TPoint{FWidth, FHeight});
  return FAperature;
}

const TSubtendedAngle &TRange::Aperature() const { return const_cast<TRange *>(this)->Aperature(); }

void TRange::AngleForPoint(const TPoint &point, TSubtendedAngle &angle) const {
  angle.SetDistance(FDistance);
  angle.SetPosition(point);
}

void TRange::AngleForPoint(const TRealPoint &point, TSubtendedAngle &angle) const {
  angle.SetDistance(FDistance);
  angle.SetPosition(point);
}

int GetMinuteGridWidth(const TRange &range, TMoAMode convention) {
  return GetMinuteGridWidth(range.Distance(), convention);
}

double MinuteOfAngle(const TRange &range, double x, double y, TMoAMode convention) {
  return MinuteOfAngle(range.Distance(), x, y, convention);
}

// ---- TRecordKeys ------------------------------------------------------------------------------

void TRecordKeys::Store(QString &field, const QString &value) {
  // Storing an equal value notifies no one; otherwise the handler is called through a copy.
  if (field == value)
    return;
  field = value;
  if (FOnUpdate) {
    const TNotifyEvent handler = FOnUpdate;
    handler(this);
  }
}

void TRecordKeys::SetFileSection(const QString &value) { Store(FFileSection, value); }
void TRecordKeys::SetShooterName(const QString &value) { Store(FShooterName, value); }
void TRecordKeys::SetRangeName(const QString &value) { Store(FRangeName, value); }
void TRecordKeys::SetFormName(const QString &value) { Store(FFormName, value); }

void TRecordKeys::Assign(const TRecordKeys &source) {
  if (&source == this)
    return;
  FFileSection = source.FFileSection;
  FShooterName = source.FShooterName;
  FRangeName = source.FRangeName;
  FFormName = source.FFormName;
  // The handler is copied too, so both key sets notify the same receiver; Assign itself calls it
  // for none.
  FOnUpdate = source.FOnUpdate;
}

bool TRecordKeys::ContentsEqual(const TRecordKeys &other) const {
  return FFileSection == other.FFileSection && FShooterName == other.FShooterName && FRangeName == other.FRangeName &&
         FFormName == other.FFormName;
}

// ---- TShootDetails ----------------------------------------------------------------------------

TShootDetails::TShootDetails() : FDate(TClock::Now()) {}

std::unique_ptr<TRifleRecordBase> TShootDetails::Create() const { return std::make_unique<TShootDetails>(); }

void TShootDetails::AssignContents(const TRifleRecordBase &source) {
  const auto *details = dynamic_cast<const TShootDetails *>(&source);
  if (!details || details == this)
    return;
  FComment = details->FComment;
  FDate = details->FDate;
  FElevation = details->FElevation;
  FForesight = details->FForesight;
  FWindage = details->FWindage;
  FUpdateStamp = details->FUpdateStamp;
  // Keys come through their own Assign, so the source's update handler comes along with them.
  FShots.Assign(details->FShots);
  FKeys.Assign(details->FKeys);
}

bool TShootDetails::ContentsEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  const auto *details = dynamic_cast<const TShootDetails *>(&other);
  // Details have no name, so reoNameOnly makes them unequal to everything, themselves included,
  // and reoIgnoreName has no effect here.
  if (!details || options.testFlag(reoNameOnly))
    return false;
  return IdentityEqual(other, options) && FComment == details->FComment && FDate == details->FDate &&
         FElevation == details->FElevation && FForesight == details->FForesight && FWindage == details->FWindage &&
         FUpdateStamp == details->FUpdateStamp && FShots.ContentsEqual(details->FShots) &&
         FKeys.ContentsEqual(details->FKeys);
}

// ---- TShootRecord -----------------------------------------------------------------------------

TShootRecord::TShootRecord() : FShots(std::make_unique<TShotProcessor>(this)) {}

TShootRecord::~TShootRecord() = default;

std::unique_ptr<TRifleRecordBase> TShootRecord::Create() const { return std::make_unique<TShootRecord>(); }

void TShootRecord::AssignContents(const TRifleRecordBase &source) {
  const auto *record = dynamic_cast<const TShootRecord *>(&source);
  if (!record || record == this)
    return;
  const TUpdateScope batch(*this);
  FForm = record->FForm;
  FRange = record->FRange;
  // SetDetails rather than a plain store, so the shot processor is pointed at the new details'
  // shots.
  SetDetails(record->FDetails);
  FShooter = record->FShooter;
}

bool TShootRecord::ContentsEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const {
  // Only identity counts; form, range, shooter and details are not compared.
  if (!dynamic_cast<const TShootRecord *>(&other) || options.testFlag(reoNameOnly))
    return false;
  return IdentityEqual(other, options);
}

void TShootRecord::SetDetails(TShootDetails *value) {
  FDetails = value;
  FShots->SetRawData(value ? &value->Shots() : nullptr);
}

void TShootRecord::BeginUpdate() {
  ++FUpdateCount;
  // The shots of the details current now, or null, are pushed, so the matching EndUpdate ends the
  // same object even if the details change in between; nested calls stack.
  TRawShots *shots = FDetails ? &FDetails->Shots() : nullptr;
  if (shots)
    shots->BeginUpdate();
  FBatchedShots.push_back(shots);
}

void TShootRecord::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0)
    return;
  TRawShots *shots = FBatchedShots.back();
  FBatchedShots.pop_back();
  if (shots)
    shots->EndUpdate();
  --FUpdateCount;
}
