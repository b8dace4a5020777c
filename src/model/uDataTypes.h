#pragma once

// The entities of the shooting database: shooter, form (course of fire), range with its rings,
// the details of a card with its keys and shots, and the record that joins them. Every entity has a
// GUID (its identity in every database and interchange file) and a row id in the current database,
// is copied with Assign (contents, then identity) or AssignContents, and compared with
// ContentsEqual under a set of options.
//
// The scored view of a card, TShotProcessor, lives in model/uDataTypesScoring.h.

#include "foundation/uGlobal.h"
#include "model/uDataTypesAngles.h"
#include "model/uDataTypesShots.h"

#include <QFlags>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TShotProcessor;

enum TRecordEqualityOption : int {
  reoIgnoreGuid = 0x1, // do not compare Guid
  reoIgnoreId = 0x2,   // do not compare Id
  reoIgnoreName = 0x4, // do not compare Name
  reoNameOnly = 0x8    // compare Name alone and nothing else
};
Q_DECLARE_FLAGS(TRecordEqualityOptions, TRecordEqualityOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRecordEqualityOptions)

// ---- Entity base ------------------------------------------------------------------------------

class TRifleRecordBase {
public:
  using TChangedPrimaryKeyEvent =
      std::function<void(TRifleRecordBase *sender, const QString &oldKey, const QString &newKey)>;

  TRifleRecordBase() = default;
  virtual ~TRifleRecordBase() = default;
  TRifleRecordBase(const TRifleRecordBase &) = delete;
  TRifleRecordBase &operator=(const TRifleRecordBase &) = delete;

  // A new empty entity of the same class (providers make payloads from a prototype).
  virtual std::unique_ptr<TRifleRecordBase> Create() const = 0;

  // Contents first, then Guid and Id; a changed key is reported through OnChangedPrimaryKey.
  virtual void Assign(const TRifleRecordBase &source);
  // Everything but Guid and Id, when the source is of the same class; otherwise nothing.
  virtual void AssignContents(const TRifleRecordBase &source) = 0;
  // False when `other` is of another class.
  virtual bool ContentsEqual(const TRifleRecordBase &other,
                             TRecordEqualityOptions options = TRecordEqualityOptions()) const = 0;

  const QUuid &Guid() const { return FGuid; }
  // Accepted once: only while the entity has no GUID and only for a non-null one.
  void SetGuid(const QUuid &guid);
  std::int32_t Id() const { return FId; }
  void SetId(std::int32_t id) { FId = id; }
  // The GUID's 38-character text, braces and upper-case digits.
  QString PrimaryKey() const { return GetPrimaryKey(); }
  virtual QString GetPrimaryKey() const;

  // Tells OnChangedPrimaryKey when the two keys differ.
  virtual void DataChangedPrimaryKey(const QString &oldKey, const QString &newKey);
  // DataChangedPrimaryKey with no handler told.
  virtual void ChangePrimaryKeyTemp(const QString &oldKey, const QString &newKey);

  const TChangedPrimaryKeyEvent &OnChangedPrimaryKey() const { return FOnChangedPrimaryKey; }
  void SetOnChangedPrimaryKey(TChangedPrimaryKeyEvent handler) { FOnChangedPrimaryKey = std::move(handler); }

protected:
  // Guid and Id equal, unless the options say to ignore them.
  bool IdentityEqual(const TRifleRecordBase &other, TRecordEqualityOptions options) const;

private:
  QUuid FGuid;
  std::int32_t FId = 0;
  TChangedPrimaryKeyEvent FOnChangedPrimaryKey;
};

// ---- Shooter and form -------------------------------------------------------------------------

class TShooter : public TRifleRecordBase {
public:
  std::unique_ptr<TRifleRecordBase> Create() const override;
  void AssignContents(const TRifleRecordBase &source) override;
  bool ContentsEqual(const TRifleRecordBase &other,
                     TRecordEqualityOptions options = TRecordEqualityOptions()) const override;

  const QString &Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }

private:
  QString FName;
};

// The most scored shots and sighters a form may have: what the form editor offers and the letters A
// to Z cover.
inline constexpr std::int32_t MaxFormShots = 100;
inline constexpr std::int32_t MaxFormSighters = 26;
// A count read from a file or a database, brought into 0 to the maximum: a damaged or crafted form
// must not make every loop over its shots run for ever.
std::int32_t ClampFormShots(std::int64_t value);
std::int32_t ClampFormSighters(std::int64_t value);

// A course of fire: so many sighters, then so many scored shots.
class TShootForm : public TRifleRecordBase {
public:
  std::unique_ptr<TRifleRecordBase> Create() const override;
  void AssignContents(const TRifleRecordBase &source) override;
  bool ContentsEqual(const TRifleRecordBase &other,
                     TRecordEqualityOptions options = TRecordEqualityOptions()) const override;

  std::int32_t Sighters() const { return FSighters; }
  void SetSighters(std::int32_t value) { FSighters = value; }
  std::int32_t Shots() const { return FShots; }
  void SetShots(std::int32_t value) { FShots = value; }
  const QString &Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }

private:
  std::int32_t FSighters = 0;
  std::int32_t FShots = 0;
  QString FName;
};

// ---- Scores and rings -------------------------------------------------------------------------

// The score of a ring: how it is shown (V, 5...), the value added up and the tie-break count
// (centre hits), 0 when the ring has none.
class TRingScore {
public:
  TRingScore() = default;
  TRingScore(const QString &display, double majorVal, double minorVal)
      : FDisplay(display), FMajorVal(majorVal), FMinorVal(minorVal) {}
  virtual ~TRingScore() = default;
  TRingScore(const TRingScore &) = default;
  TRingScore &operator=(const TRingScore &) = default;

  const QString &Display() const { return FDisplay; }
  void SetDisplay(const QString &value) { FDisplay = value; }
  double MajorVal() const { return FMajorVal; }
  void SetMajorVal(double value) { FMajorVal = value; }
  double MinorVal() const { return FMinorVal; }
  void SetMinorVal(double value) { FMinorVal = value; }

  virtual void Reset();
  virtual void Assign(const TRingScore &source);
  // -1, 0 or +1: the major values decide, then the minor values; values within a relative
  // 1e-12 (at least 1e-12 absolute) are equal.
  int CompareWith(const TRingScore &other) const;

private:
  QString FDisplay;
  double FMajorVal = 0.0;
  double FMinorVal = 0.0;
};

class TRange;
class TRangeRings;

// A scoring ring: radius in millimetres, its score and colours.
class TRangeRing {
public:
  explicit TRangeRing(TRangeRings *collection = nullptr);
  TRangeRing(const TRangeRing &) = delete;
  TRangeRing &operator=(const TRangeRing &) = delete;

  TRangeRings *Collection() const { return FCollection; }

  double Radius() const { return FRadius; }
  void SetRadius(double value);
  TRingScore &Score() { return FScore; }
  const TRingScore &Score() const { return FScore; }
  TColor RingColour() const { return FRingColour; }
  void SetRingColour(TColor value) { FRingColour = value; }
  TColor BorderColour() const { return FBorderColour; }
  void SetBorderColour(TColor value) { FBorderColour = value; }
  // The angle the radius subtends at the owning range's distance; read in minutes it gives the
  // ring's radius in minutes.
  TSubtendedAngle &Angle();
  const TSubtendedAngle &Angle() const;

  // Copies score, radius and colours.
  void Assign(const TRangeRing &source);
  // Same colours, exactly the same radius, scores equal by CompareWith (display not compared).
  bool ContentsEqual(const TRangeRing &other) const;

private:
  void SyncAngle() const;

  TRangeRings *FCollection;
  double FRadius = 0.0;
  TRingScore FScore;
  TColor FRingColour = 0;
  TColor FBorderColour = 0;
  mutable TSubtendedAngle FAngle;
};

// The rings of a range, innermost first: scoring takes the first ring that holds a shot, and the
// painter fills them from the last to the first.
class TRangeRings {
public:
  explicit TRangeRings(TRange *owner = nullptr);
  TRangeRings(const TRangeRings &) = delete;
  TRangeRings &operator=(const TRangeRings &) = delete;

  TRange *Owner() const { return FOwner; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TRangeRing *Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  TRangeRing *operator[](int index) const { return Items(index); }

  TRangeRing *Add();
  TRangeRing *Insert(int index);
  void Delete(int index);
  void Exchange(int a, int b);
  void Clear();

  // Cleared, then copied ring by ring.
  void Assign(const TRangeRings &source);
  bool ContentsEqual(const TRangeRings &other) const;

private:
  TRange *FOwner;
  std::vector<std::unique_ptr<TRangeRing>> FItems;
};

// ---- Range ------------------------------------------------------------------------------------

// A target face at a distance: the rings, the card's size and the score of a shot on the card but
// outside every ring.
class TRange : public TRifleRecordBase {
public:
  TRange();

  std::unique_ptr<TRifleRecordBase> Create() const override;
  void AssignContents(const TRifleRecordBase &source) override;
  // Distances compare truncated to whole millimetres.
  bool ContentsEqual(const TRifleRecordBase &other,
                     TRecordEqualityOptions options = TRecordEqualityOptions()) const override;

  const QString &Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }
  // Millimetres; -1 when not set.
  double Distance() const { return FDistance; }
  void SetDistance(double value) { FDistance = value; }
  // "YARDS" in any letter case means yards, any other text metres.
  const QString &Measurement() const { return FMeasurement; }
  void SetMeasurement(const QString &value) { FMeasurement = value; }
  TRangeRings &Rings() { return FRings; }
  const TRangeRings &Rings() const { return FRings; }
  // The card's size in millimetres, centred on the aiming point; -1 when not set.
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t value) { FWidth = value; }
  std::int32_t Height() const { return FHeight; }
  void SetHeight(std::int32_t value) { FHeight = value; }
  // The angle the card subtends: distance Distance, position (Width, Height).
  TSubtendedAngle &Aperature();
  const TSubtendedAngle &Aperature() const;
  TRingScore &DefaultScore() { return FDefaultScore; }
  const TRingScore &DefaultScore() const { return FDefaultScore; }
  // The range group it is filed under; empty means ungrouped.
  const QString &Group() const { return FGroup; }
  void SetGroup(const QString &value) { FGroup = value; }
  bool IsHidden() const { return FIsHidden; }
  void SetIsHidden(bool value) { FIsHidden = value; }

  // Puts this range's distance and the point on `angle`.
  void AngleForPoint(const TPoint &point, TSubtendedAngle &angle) const;
  void AngleForPoint(const TRealPoint &point, TSubtendedAngle &angle) const;

private:
  QString FName;
  double FDistance = -1.0;
  QString FMeasurement;
  TRangeRings FRings;
  std::int32_t FWidth = -1;
  std::int32_t FHeight = -1;
  mutable TSubtendedAngle FAperature;
  TRingScore FDefaultScore;
  QString FGroup;
  bool FIsHidden = false;
};

// The name of a shooter, range or form; empty for any other item and for none.
QString EntityName(const TRifleRecordBase *item);

// Whole millimetres that one minute spans at the range's distance (halves to even).
int GetMinuteGridWidth(const TRange &range, TMoAMode convention);
// Minutes subtended by the offset (x, y) millimetres at the range's distance; never negative.
double MinuteOfAngle(const TRange &range, double x, double y, TMoAMode convention);

// ---- Details ----------------------------------------------------------------------------------

// The keys of a record's shooter, range and form: GUID key texts in the database, names in the
// legacy file database.
class TRecordKeys {
public:
  using TNotifyEvent = std::function<void(TRecordKeys *sender)>;

  TRecordKeys() = default;
  TRecordKeys(const TRecordKeys &) = delete;
  TRecordKeys &operator=(const TRecordKeys &) = delete;

  const QString &FileSection() const { return FFileSection; }
  void SetFileSection(const QString &value);
  const QString &ShooterName() const { return FShooterName; }
  void SetShooterName(const QString &value);
  const QString &RangeName() const { return FRangeName; }
  void SetRangeName(const QString &value);
  const QString &FormName() const { return FFormName; }
  void SetFormName(const QString &value);

  // Copies the four texts and the OnUpdate handler, without a notice.
  void Assign(const TRecordKeys &source);
  bool ContentsEqual(const TRecordKeys &other) const;

  const TNotifyEvent &OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent handler) { FOnUpdate = std::move(handler); }

private:
  void Store(QString &field, const QString &value);

  QString FFileSection;
  QString FShooterName;
  QString FRangeName;
  QString FFormName;
  TNotifyEvent FOnUpdate;
};

// The card: keys, shots, date, sight settings, comment and update stamp.
class TShootDetails : public TRifleRecordBase {
public:
  // The date starts at the clock's "now".
  TShootDetails();

  std::unique_ptr<TRifleRecordBase> Create() const override;
  void AssignContents(const TRifleRecordBase &source) override;
  // With reoNameOnly always false: a card has no name.
  bool ContentsEqual(const TRifleRecordBase &other,
                     TRecordEqualityOptions options = TRecordEqualityOptions()) const override;

  TRecordKeys &Keys() { return FKeys; }
  const TRecordKeys &Keys() const { return FKeys; }
  TRawShots &Shots() { return FShots; }
  const TRawShots &Shots() const { return FShots; }
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime value) { FDate = value; }
  // Minutes.
  double Elevation() const { return FElevation; }
  void SetElevation(double value) { FElevation = value; }
  // Millimetres.
  double Foresight() const { return FForesight; }
  void SetForesight(double value) { FForesight = value; }
  // Minutes, negative left.
  double Windage() const { return FWindage; }
  void SetWindage(double value) { FWindage = value; }
  const QString &Comment() const { return FComment; }
  void SetComment(const QString &value) { FComment = value; }
  std::int64_t UpdateStamp() const { return FUpdateStamp; }
  void SetUpdateStamp(std::int64_t value) { FUpdateStamp = value; }

private:
  TRecordKeys FKeys;
  TRawShots FShots;
  TDateTime FDate;
  double FElevation = 0.0;
  double FForesight = 0.0;
  double FWindage = 0.0;
  QString FComment;
  std::int64_t FUpdateStamp = 0;
};

// ---- Record -----------------------------------------------------------------------------------

// One card of shooting: refers to its shooter, form, range and details (owned by the providers,
// any of them may be absent) and owns the processor that scores the details' shots.
class TShootRecord : public TRifleRecordBase {
public:
  TShootRecord();
  ~TShootRecord() override;

  std::unique_ptr<TRifleRecordBase> Create() const override;
  // Takes the source's four references inside one update.
  void AssignContents(const TRifleRecordBase &source) override;
  // Guid and Id alone; with reoNameOnly false (a record has no name).
  bool ContentsEqual(const TRifleRecordBase &other,
                     TRecordEqualityOptions options = TRecordEqualityOptions()) const override;

  TShooter *Shooter() const { return FShooter; }
  void SetShooter(TShooter *value) { FShooter = value; }
  TShootForm *Form() const { return FForm; }
  void SetForm(TShootForm *value) { FForm = value; }
  TRange *Range() const { return FRange; }
  void SetRange(TRange *value) { FRange = value; }
  TShootDetails *Details() const { return FDetails; }
  // Hands the details' shots to the processor, which scores them at once unless they are inside
  // an update batch.
  void SetDetails(TShootDetails *value);

  TShotProcessor &Shots() { return *FShots; }
  const TShotProcessor &Shots() const { return *FShots; }

  // Nestable; also batches the details' shots, so the card is re-scored once at the end.
  void BeginUpdate();
  void EndUpdate();
  std::int32_t UpdateCount() const { return FUpdateCount; }

private:
  TShooter *FShooter = nullptr;
  TShootForm *FForm = nullptr;
  TRange *FRange = nullptr;
  TShootDetails *FDetails = nullptr;
  std::unique_ptr<TShotProcessor> FShots;
  std::int32_t FUpdateCount = 0;
  // The shots each open BeginUpdate batched, so that EndUpdate closes the same batch even when
  // the details changed in between.
  std::vector<TRawShots *> FBatchedShots;
};
