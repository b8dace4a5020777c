/*
 * Moves forms, shooters, ranges and records (cards) between SQLite tables and the provider
 * collections. TSqlDataInterface loads rows through TableToObject and keeps track of the
 * collections it has adopted. Its CommitRecordset writes each item's pending status through the
 * subclass's AddNewRecord, UpdateRecord or DeleteRecord inside one transaction. Ranges bring their
 * rings and records bring their shots from child tables. Each child table is read in a single
 * query ordered by parent id, and its rows are matched back to the parents through an id-keyed
 * hash. The helper classes in the anonymous namespace read columns that may be missing, share
 * repeated texts, and hold shot update batches open until loading ends.
 */
#include "persistence/uSqlDatabaseInterfaces.h"

#include "foundation/uClock.h"
#include "foundation/uDataMaps.h"
#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlTables.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Reads a column that rows stored before the structure upgrade may lack: a missing column or a
// NULL reads as 0 or empty.
struct TOptionalColumn {
  // The index is -1 when the statement has no such column. The accessors then return the empty
  // value and never read the row.
  int Index = -1;
  TOptionalColumn(const TSqliteStatement &rows, const QString &name) : Index(rows.ColumnIndex(name)) {}
  int Int(const TSqliteStatement &rows) const { return Index < 0 ? 0 : rows.ColumnInt(Index); }
  double Double(const TSqliteStatement &rows) const { return Index < 0 ? 0.0 : rows.ColumnDouble(Index); }
  QString Text(const TSqliteStatement &rows) const { return Index < 0 ? QString() : rows.ColumnText(Index); }
};

// Keeps update batches open on the shots of the cards being loaded and closes every one of them,
// also when loading fails.
class TShotBatches {
public:
  // Reserves room for the expected number of shot lists, so that a full load does not reallocate
  // the list while opening batches.
  explicit TShotBatches(std::size_t expected) { FOpen.reserve(expected); }
  // Closing in the destructor also ends every batch when loading throws.
  ~TShotBatches() { CloseAll(); }
  void Open(TRawShots &shots) {
    shots.BeginUpdate();
    FOpen.push_back(&shots);
  }
  void CloseAll() {
    // Each list opened through Open gets exactly one EndUpdate. After that the vector is empty, so
    // a second CloseAll, such as the one from the destructor, does nothing.
    for (TRawShots *shots : FOpen)
      shots->EndUpdate();
    FOpen.clear();
  }

private:
  std::vector<TRawShots *> FOpen;
};

// Hands out one shared QString for each distinct short text of a column (shot labels, calls, the
// GUID keys of a card's shooter, range and form), so that loading thousands of cards does not
// allocate the same few texts over and over.
class TTextCache {
public:
  QString Text(const TSqliteStatement &rows, int column) {
    const std::string_view bytes = rows.ColumnBytes(column);
    // Texts longer than 64 bytes are converted each time and never stored; only short, often
    // repeated texts are cached.
    if (bytes.size() > 64)
      return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The transparent hash and std::equal_to<> let the lookup use the string_view directly,
    // without building a std::string for each row.
    auto found = FTexts.find(bytes);
    if (found != FTexts.end())
      return found->second;
    // Once more than 4096 texts are stored, the whole cache is dropped and starts again, which
    // puts a bound on its memory during very large loads.
    if (FTexts.size() > 4096)
      FTexts.clear();
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The key is copied into a std::string because the string_view points into the row, which the
    // next Step may overwrite.
    FTexts.emplace(std::string(bytes), text);
    return text;
  }

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // Keys are the raw UTF-8 bytes of the column, so two texts share an entry only when their bytes
  // match exactly.
  std::unordered_map<std::string, QString, THash, std::equal_to<>> FTexts;
};

// Gives a member a value for as long as it lives, also on the way out of an error.
template <class T> class TScopedValue {
public:
  // std::exchange stores the new value in the slot and keeps the old one, which the destructor
  // then puts back.
  TScopedValue(T &slot, T value) : FSlot(slot), FPrevious(std::exchange(slot, value)) {}
  // The previous value comes back on any exit, including an exception from the load it wraps.
  ~TScopedValue() { FSlot = FPrevious; }
  TScopedValue(const TScopedValue &) = delete;
  TScopedValue &operator=(const TScopedValue &) = delete;

private:
  T &FSlot;
  T FPrevious;
};

// Reads the rows of a query of the shots table into shots: the columns found once, the texts shared.
class TShotRowReader {
public:
  // The column positions are looked up once per query, not once per row. isMiss goes through
  // TOptionalColumn because shot tables from before the upgrade lack it.
  explicit TShotRowReader(TSqliteStatement &rows)
      : FRows(rows), FRecordId(rows.FieldIndex(QStringLiteral("recordId"))),
        FNumber(rows.FieldIndex(QStringLiteral("number"))), FDisplay(rows.FieldIndex(QStringLiteral("display"))),
        FIsSighter(rows.FieldIndex(QStringLiteral("isSighter"))),
        FPositionX(rows.FieldIndex(QStringLiteral("positionX"))),
        FPositionY(rows.FieldIndex(QStringLiteral("positionY"))), FCall(rows.FieldIndex(QStringLiteral("call"))),
        FSightX(rows.FieldIndex(QStringLiteral("sightX"))), FSightY(rows.FieldIndex(QStringLiteral("sightY"))),
        FIsMiss(rows, QStringLiteral("isMiss")) {}

  // The card the current row belongs to.
  std::int64_t Owner() const { return FRows.ColumnInt64(FRecordId); }

  // Adds the current row to `shots`.
  void AddTo(TRawShots &shots) {
    // Each call appends one new shot, so shots keep the order of the rows. The queries order their
    // rows by rowid within each card.
    TRawShot *shot = shots.Add();
    // A position beyond the integer range is the farthest one there is (a miss), never its low
    // 32 bits, which would put a shot of 2^63 in the centre.
    shot->SetPosition(TPoint{FRows.ColumnInt32Clamped(FPositionX), FRows.ColumnInt32Clamped(FPositionY)});
    shot->Number().SetNumber(FRows.ColumnInt(FNumber));
    // The display and call texts come from the shared cache, since the same labels repeat across
    // thousands of shots.
    shot->Number().SetDisplay(FTexts.Text(FRows, FDisplay));
    shot->Number().SetIsSighter(FRows.ColumnInt(FIsSighter) != 0);
    shot->SetCallString(FTexts.Text(FRows, FCall));
    shot->SetSights(TRealPoint{FRows.ColumnDouble(FSightX), FRows.ColumnDouble(FSightY)});
    // A missing isMiss column reads as 0, so a shot from an older table is never a miss.
    shot->SetIsMiss(FIsMiss.Int(FRows) != 0);
  }

private:
  TSqliteStatement &FRows;
  // Field indexes for the columns every shots table has. The constructor resolves them through
  // FieldIndex, unlike the optional isMiss.
  const int FRecordId, FNumber, FDisplay, FIsSighter, FPositionX, FPositionY, FCall, FSightX, FSightY;
  const TOptionalColumn FIsMiss;
  // One cache per reader, so shared texts last only for a single query.
  TTextCache FTexts;
};

} // namespace

// ---- TSqlDataInterface --------------------------------------------------------------------------

TSqlDataInterface::TSqlDataInterface(TSqliteConnection &database) : FDatabase(database) {}

// Each collection still adopted is told to stop using this interface as its reader. FRecordsets
// ends up empty, and the loop works on the local copy.
TSqlDataInterface::~TSqlDataInterface() {
  // Collections outlive their interface only as plain collections: they must not call back.
  const std::vector<TProviderBase *> collections = std::move(FRecordsets);
  FRecordsets.clear();
  for (TProviderBase *collection : collections)
    collection->OverrideReader(nullptr);
}

// QualifiedTableName puts the attached database's alias in front of the table when one is set.
QString TSqlDataInterface::GetTableName(const QString &table) const { return QualifiedTableName(FDatabaseName, table); }

// The WHERE text is joined into the SQL, and its parameters are then bound through the same
// TSqlWhere, so the placeholders and the values match.
TSqliteStatement TSqlDataInterface::SelectAll(const TSqlWhere &where) {
  TSqliteStatement rows(FDatabase,
                        QStringLiteral("SELECT * FROM ") + GetTableName() + QStringLiteral(" WHERE ") + where.Text());
  where.Bind(rows);
  return rows;
}

// Adopting the same collection twice adds it to FRecordsets only once. FRecordset always points at
// the most recently adopted collection.
void TSqlDataInterface::Adopt(TProviderBase &collection) {
  collection.OverrideReader(this);
  if (std::find(FRecordsets.begin(), FRecordsets.end(), &collection) == FRecordsets.end())
    FRecordsets.push_back(&collection);
  FRecordset = &collection;
}

// The condition the rows were loaded with is stored on the collection, and the collection is
// adopted so this interface serves its later reads and writes.
std::unique_ptr<TProviderBase> TSqlDataInterface::GetRecordSetBase(const TSqlWhere &where) {
  // An empty or blank condition is no condition (it would leave a bare WHERE behind).
  const TSqlWhere condition = where.IsEmpty() ? TSqlWhere(QStringLiteral("1 = 1")) : where;
  std::unique_ptr<TProviderBase> collection = CreateNewRecordset();
  TableToObject(condition, *collection);
  collection->StoreQueryWhereClause(condition);
  Adopt(*collection);
  return collection;
}

// An empty collection that still reads and writes through this interface, for items that are added
// later.
std::unique_ptr<TProviderBase> TSqlDataInterface::NewRecordsetBase() {
  std::unique_ptr<TProviderBase> collection = CreateNewRecordset();
  Adopt(*collection);
  return collection;
}

// A re-read always loads the whole table, whatever condition the collection first held, and stores
// "1 = 1" as its new condition. Rows are appended, so Reload clears the collection first.
void TSqlDataInterface::Read(TProviderBase &provider) {
  TableToObject(QStringLiteral("1 = 1"), provider);
  provider.StoreQueryWhereClause(QStringLiteral("1 = 1"));
}

// Update on a collection is the same as committing it.
void TSqlDataInterface::Update(TProviderBase &provider) { CommitRecordset(provider); }

// With no adopted collections this does nothing; otherwise it commits the one adopted last.
void TSqlDataInterface::Update() {
  if (!FRecordsets.empty())
    CommitRecordset(*FRecordsets.back());
}

// Called when a collection is released. It is forgotten so that the destructor and Update never
// reach it again.
void TSqlDataInterface::ProviderReleased(TProviderBase &provider) {
  FRecordsets.erase(std::remove(FRecordsets.begin(), FRecordsets.end(), &provider), FRecordsets.end());
  if (FRecordset == &provider)
    FRecordset = nullptr;
}

// The collection becomes the current one before anything is written.
void TSqlDataInterface::CommitRecordset(TProviderBase &collection) {
  FRecordset = &collection;
  // The positions of the items to write, from the highest index down, so that removing a deleted
  // item afterwards shifts none still to be marked.
  std::vector<int> pending;
  // Example: five items where items 1 and 3 are pending gives the list [3, 1]. Removing 3 first
  // leaves item 1 at its index.
  for (int i = collection.Count() - 1; i >= 0; --i)
    if (collection.ItemAt(i)->GetStatus() != isNormal)
      pending.push_back(i);
  // A collection with nothing pending opens no transaction.
  if (pending.empty())
    return;

  // All or nothing: a statement that fails rolls back every item of the commit, and the collection
  // is marked stored only once the guard has committed, so that it still says what is unsaved. An
  // insert gives its item the new row's id; a rolled-back insert gives the old id back.
  std::vector<std::pair<int, std::int32_t>> idsBefore;
  try {
    TSqliteTransaction transaction(FDatabase);
    for (const int i : pending) {
      TProviderItem *item = collection.ItemAt(i);
      switch (item->GetStatus()) {
      case isNew:
        // The id is saved before the insert replaces it, so a rollback can give the item its old
        // id back.
        idsBefore.emplace_back(i, item->Data()->Id());
        AddNewRecord(collection, i);
        break;
      case isEdited:
        UpdateRecord(collection, i);
        break;
      case isDeleted:
        DeleteRecord(collection, i);
        break;
      // Never reached for an item in the pending list; the case only completes the switch.
      case isNormal:
        break;
      }
    }
    transaction.Commit();
  } catch (...) {
    // Inserted items regain their earlier ids, and statuses stay untouched, so the collection
    // still shows the same pending changes as before the commit.
    for (const auto &[index, id] : idsBefore)
      collection.ItemAt(index)->Data()->SetId(id);
    throw;
  }
  // The list runs from the highest index down. Removing a deleted item therefore leaves the later
  // indexes, which are lower, in place.
  for (const int i : pending) {
    if (collection.ItemAt(i)->GetStatus() == isDeleted)
      collection.Remove(i);
    else
      collection.ItemAt(i)->SetStatus(isNormal);
  }
}

// Every "%%" in the text becomes this interface's qualified table name. Example: "DELETE FROM %%"
// becomes "DELETE FROM " followed by the table.
void TSqlDataInterface::ExecSQL(const QString &sql) {
  QString statement = sql;
  statement.replace(QStringLiteral("%%"), GetTableName());
  FDatabase.Exec(statement);
}

// The statement must have exactly one placeholder, and the GUID text is bound to it.
void TSqlDataInterface::ExecWithGuid(const QString &sql, const QString &guidText) {
  TSqliteStatement statement(FDatabase, sql);
  statement.BindText(1, guidText);
  statement.Execute();
}

// ---- Shooters -----------------------------------------------------------------------------------

QString TSqlShooterInterface::OwnTable() const { return SqlTables::Shooters; }

// Rows are appended to the target in the order the query returns them. The GUID text is turned
// into a QUuid.
void TSqlShooterInterface::TableToObject(const TSqlWhere &where, TProviderBase &target) {
  auto &shooters = static_cast<TProviderShooter &>(target);
  TSqliteStatement rows = SelectAll(where);
  const int id = rows.FieldIndex(QStringLiteral("id"));
  const int guid = rows.FieldIndex(QStringLiteral("guid"));
  const int name = rows.FieldIndex(QStringLiteral("name"));
  while (rows.Step()) {
    TShooter *shooter = shooters.Add()->Data();
    shooter->SetId(rows.ColumnInt(id));
    shooter->SetGuid(TextToGuid(rows.ColumnText(guid)));
    shooter->SetName(rows.ColumnText(name));
  }
}

// The item takes the new row's id. LastInsertRowId is 64-bit and is narrowed to the 32-bit id the
// data holds.
void TSqlShooterInterface::AddNewRecord(TProviderBase &collection, int index) {
  TShooter *shooter = static_cast<TProviderShooter &>(collection).Data(index);
  TSqliteStatement insert(Database(), QStringLiteral("INSERT INTO ") + GetTableName() +
                                          QStringLiteral(" (guid, name) VALUES (?, ?)"));
  insert.BindText(1, shooter->PrimaryKey());
  insert.BindText(2, shooter->Name());
  insert.Execute();
  shooter->SetId(static_cast<std::int32_t>(Database().LastInsertRowId()));
}

// The row is found by its GUID, and only the name is written; the id stays as it is.
void TSqlShooterInterface::UpdateRecord(TProviderBase &collection, int index) {
  const TShooter *shooter = static_cast<TProviderShooter &>(collection).Data(index);
  TSqliteStatement update(Database(),
                          QStringLiteral("UPDATE ") + GetTableName() + QStringLiteral(" SET name = ? WHERE guid = ?"));
  update.BindText(1, shooter->Name());
  update.BindText(2, shooter->PrimaryKey());
  update.Execute();
}

// Only the shooters row is deleted here; its records are deleted through the facade's deletion
// handler.
void TSqlShooterInterface::DeleteRecord(TProviderBase &collection, int index) {
  ExecWithGuid(QStringLiteral("DELETE FROM ") + GetTableName() + QStringLiteral(" WHERE guid = ?"),
               static_cast<TProviderShooter &>(collection).Data(index)->PrimaryKey());
}

// ---- Forms --------------------------------------------------------------------------------------

QString TSqlFormInterface::OwnTable() const { return SqlTables::Forms; }

// Like the shooter load, with sighters and shots read as 64-bit values and narrowed by the clamp
// functions before they are set on the form.
void TSqlFormInterface::TableToObject(const TSqlWhere &where, TProviderBase &target) {
  auto &forms = static_cast<TProviderForm &>(target);
  TSqliteStatement rows = SelectAll(where);
  const int id = rows.FieldIndex(QStringLiteral("id"));
  const int guid = rows.FieldIndex(QStringLiteral("guid"));
  const int name = rows.FieldIndex(QStringLiteral("name"));
  const int sighters = rows.FieldIndex(QStringLiteral("sighters"));
  const int shots = rows.FieldIndex(QStringLiteral("shots"));
  while (rows.Step()) {
    TShootForm *form = forms.Add()->Data();
    form->SetId(rows.ColumnInt(id));
    form->SetGuid(TextToGuid(rows.ColumnText(guid)));
    form->SetName(rows.ColumnText(name));
    // Stored counts are read as 64-bit and passed through ClampFormSighters and ClampFormShots
    // before being set; the form never receives the raw 64-bit value.
    form->SetSighters(ClampFormSighters(rows.ColumnInt64(sighters)));
    form->SetShots(ClampFormShots(rows.ColumnInt64(shots)));
  }
}

// The four values are bound by position, in the order of the column list.
void TSqlFormInterface::AddNewRecord(TProviderBase &collection, int index) {
  TShootForm *form = static_cast<TProviderForm &>(collection).Data(index);
  TSqliteStatement insert(Database(), QStringLiteral("INSERT INTO ") + GetTableName() +
                                          QStringLiteral(" (guid, name, sighters, shots) VALUES (?, ?, ?, ?)"));
  insert.BindText(1, form->PrimaryKey());
  insert.BindText(2, form->Name());
  insert.BindInt(3, form->Sighters());
  insert.BindInt(4, form->Shots());
  insert.Execute();
  form->SetId(static_cast<std::int32_t>(Database().LastInsertRowId()));
}

// The parameter order here is name, shots, sighters and GUID, not the order of the insert.
void TSqlFormInterface::UpdateRecord(TProviderBase &collection, int index) {
  const TShootForm *form = static_cast<TProviderForm &>(collection).Data(index);
  TSqliteStatement update(Database(), QStringLiteral("UPDATE ") + GetTableName() +
                                          QStringLiteral(" SET name = ?, shots = ?, sighters = ? WHERE guid = ?"));
  update.BindText(1, form->Name());
  update.BindInt(2, form->Shots());
  update.BindInt(3, form->Sighters());
  update.BindText(4, form->PrimaryKey());
  update.Execute();
}

// Deletes the forms row matched by the form's GUID text.
void TSqlFormInterface::DeleteRecord(TProviderBase &collection, int index) {
  ExecWithGuid(QStringLiteral("DELETE FROM ") + GetTableName() + QStringLiteral(" WHERE guid = ?"),
               static_cast<TProviderForm &>(collection).Data(index)->PrimaryKey());
}

// ---- Ranges -------------------------------------------------------------------------------------

QString TSqlRangeInterface::OwnTable() const { return SqlTables::Ranges; }

// A lookup already set on the interface wins. Without program constants the lookup gives every
// range an empty group. Otherwise it asks the range-group map.
TSqlRangeInterface::TRangeGroupLookup TSqlRangeInterface::RangeGroupLookup() const {
  if (FRangeGroupLookup)
    return FRangeGroupLookup;
  if (!ProgramConstantsExist())
    return [](const QString &) { return QString(); };
  const TRangeGroupMap *map = &TRangeGroupMap::GetInstance();
  return [map](const QString &guidText) { return map->GetGroup(guidText); };
}

void TSqlRangeInterface::TableToObject(const TSqlWhere &where, TProviderBase &target) {
  auto &ranges = static_cast<TProviderRange &>(target);
  // The lookup is resolved once for the whole load.
  const TRangeGroupLookup groupOf = RangeGroupLookup();
  // Maps each stored row id to its loaded range, so the rings query below can hand each ring to
  // its range.
  QHash<std::int64_t, TRange *> byId;
  {
    TSqliteStatement rows = SelectAll(where);
    const int id = rows.FieldIndex(QStringLiteral("id"));
    const int guid = rows.FieldIndex(QStringLiteral("guid"));
    const int name = rows.FieldIndex(QStringLiteral("name"));
    const int measurement = rows.FieldIndex(QStringLiteral("measurement"));
    const int distance = rows.FieldIndex(QStringLiteral("distance"));
    const int width = rows.FieldIndex(QStringLiteral("width"));
    const int height = rows.FieldIndex(QStringLiteral("height"));
    // Each of these five columns came with the structure upgrade, so a database that has not been
    // upgraded reads them as 0 or empty.
    const TOptionalColumn majorVal(rows, QStringLiteral("defScoreMajorVal"));
    const TOptionalColumn minorVal(rows, QStringLiteral("defScoreMinorVal"));
    const TOptionalColumn display(rows, QStringLiteral("defScoreDisplay"));
    const TOptionalColumn rangeGroup(rows, QStringLiteral("rangeGroup"));
    const TOptionalColumn isHidden(rows, QStringLiteral("isHidden"));
    while (rows.Step()) {
      TProviderRangeItem *item = ranges.Add();
      TRange *range = item->Data();
      range->SetId(rows.ColumnInt(id));
      byId.insert(rows.ColumnInt64(id), range);
      const QString guidText = rows.ColumnText(guid);
      range->SetGuid(TextToGuid(guidText));
      range->SetName(rows.ColumnText(name));
      // The measurement first: the distance text is in its unit.
      range->SetMeasurement(rows.ColumnText(measurement));
      // DistanceToFloat reads the stored text in the unit that SetMeasurement has just set.
      range->SetDistance(DistanceToFloat(rows.ColumnText(distance), range->Measurement()));
      range->SetWidth(rows.ColumnInt(width));
      range->SetHeight(rows.ColumnInt(height));
      range->DefaultScore().SetMajorVal(majorVal.Double(rows));
      range->DefaultScore().SetMinorVal(minorVal.Double(rows));
      range->DefaultScore().SetDisplay(display.Text(rows));
      range->SetGroup(rangeGroup.Text(rows));
      if (range->Group().isEmpty()) {
        // Ranges stored before groups existed take theirs from the range-group map; the next commit
        // stores it. A range the map does not know stays ungrouped and unchanged.
        const QString group = groupOf(range->PrimaryKey());
        if (!group.isEmpty()) {
          range->SetGroup(group);
          // Marking the item edited makes the next commit write the group the map supplied.
          item->SetStatus(isEdited);
        }
      }
      // A missing isHidden column reads as 0, so ranges from before the upgrade are shown.
      range->SetIsHidden(isHidden.Int(rows) != 0);
    }
  }
  // No ranges loaded means no rings query.
  if (byId.isEmpty())
    return;

  // The rings of all loaded ranges in one query, each range's in the order the engine stores them.
  TSqliteStatement rings(Database(), QStringLiteral("SELECT * FROM ") + GetTableName(SqlTables::RangesRings) +
                                         QStringLiteral(" WHERE rangeId IN (SELECT id FROM ") + GetTableName() +
                                         QStringLiteral(" WHERE ") + where.Text() +
                                         QStringLiteral(") ORDER BY rangeId, rowid"));
  where.Bind(rings);
  const int rangeId = rings.FieldIndex(QStringLiteral("rangeId"));
  const int radius = rings.FieldIndex(QStringLiteral("radius"));
  const int colourRing = rings.FieldIndex(QStringLiteral("colourRing"));
  const int colourBorder = rings.FieldIndex(QStringLiteral("colourBorder"));
  const int scoreDisplay = rings.FieldIndex(QStringLiteral("scoreDisplay"));
  const int scoreMajorVal = rings.FieldIndex(QStringLiteral("scoreMajorVal"));
  const int scoreMinorVal = rings.FieldIndex(QStringLiteral("scoreMinorVal"));
  while (rings.Step()) {
    // A ring whose rangeId is not among the loaded ranges is skipped.
    TRange *range = byId.value(rings.ColumnInt64(rangeId), nullptr);
    if (!range)
      continue;
    // Each ring is appended to its range's rings in the query's order, which is rowid within each
    // range.
    TRangeRing *ring = range->Rings().Add();
    ring->SetRadius(rings.ColumnDouble(radius));
    // The colours are read as 64-bit integers and cast to TColor.
    ring->SetRingColour(static_cast<TColor>(rings.ColumnInt64(colourRing)));
    ring->SetBorderColour(static_cast<TColor>(rings.ColumnInt64(colourBorder)));
    ring->Score().SetDisplay(rings.ColumnText(scoreDisplay));
    ring->Score().SetMajorVal(rings.ColumnDouble(scoreMajorVal));
    ring->Score().SetMinorVal(rings.ColumnDouble(scoreMinorVal));
  }
}

// Eleven parameters, bound in the order of the column list. The distance is written as text in the
// range's unit.
void TSqlRangeInterface::AddNewRecord(TProviderBase &collection, int index) {
  TRange *range = static_cast<TProviderRange &>(collection).Data(index);
  TSqliteStatement insert(Database(),
                          QStringLiteral("INSERT INTO ") + GetTableName() +
                              QStringLiteral(" (guid, name, distance, measurement, width, height, defScoreMajorVal, "
                                             "defScoreMinorVal, defScoreDisplay, rangeGroup, isHidden) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  insert.BindText(1, range->PrimaryKey());
  insert.BindText(2, range->Name());
  insert.BindText(3, FloatToDistance(range->Measurement(), range->Distance()));
  insert.BindText(4, range->Measurement());
  insert.BindInt(5, range->Width());
  insert.BindInt(6, range->Height());
  insert.BindDouble(7, range->DefaultScore().MajorVal());
  insert.BindDouble(8, range->DefaultScore().MinorVal());
  insert.BindText(9, range->DefaultScore().Display());
  insert.BindText(10, range->Group());
  insert.BindBool(11, range->IsHidden());
  try {
    insert.Execute();
  } catch (const EDatabaseError &error) {
    // Any error other than a constraint violation is passed on unchanged.
    if (!error.IsConstraint())
      throw;
    // The range is stored already (same GUID): it becomes that row, which takes this range's
    // contents and rings. The rings of any other range are never touched.
    TSqliteStatement existing(Database(),
                              QStringLiteral("SELECT id FROM ") + GetTableName() + QStringLiteral(" WHERE guid = ?"));
    existing.BindText(1, range->PrimaryKey());
    // Without a row for that GUID, the constraint was something else, and the original error is
    // rethrown.
    if (!existing.Step())
      throw;
    // The item takes the existing row's id. The rings are then rewritten the same way as an
    // ordinary update, and the range's own contents overwrite the row.
    range->SetId(existing.ColumnInt(0));
    DeleteRings(*range);
    UpdateRange(*range);
    AddNewRings(*range);
    return;
  }
  // The id must be set before the rings are inserted, because each ring row stores it as rangeId.
  range->SetId(static_cast<std::int32_t>(Database().LastInsertRowId()));
  AddNewRings(*range);
}

// One prepared INSERT is reused for all rings. Reset clears it before each new set of values is
// bound.
void TSqlRangeInterface::AddNewRings(const TRange &range) {
  if (range.Rings().Count() == 0)
    return;
  TSqliteStatement insert(Database(),
                          QStringLiteral("INSERT INTO ") + GetTableName(SqlTables::RangesRings) +
                              QStringLiteral(" (rangeId, radius, scoreDisplay, scoreMajorVal, scoreMinorVal, "
                                             "colourRing, colourBorder) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  for (int i = 0; i < range.Rings().Count(); ++i) {
    const TRangeRing *ring = range.Rings().Items(i);
    insert.Reset();
    // Rings are linked to the range by its row id, not by its GUID.
    insert.BindInt(1, range.Id());
    insert.BindDouble(2, ring->Radius());
    insert.BindText(3, ring->Score().Display());
    insert.BindDouble(4, ring->Score().MajorVal());
    insert.BindDouble(5, ring->Score().MinorVal());
    insert.BindInt64(6, ring->RingColour());
    insert.BindInt64(7, ring->BorderColour());
    insert.Execute();
  }
}

// The id is joined into the SQL as a number, and every ring of that range is deleted.
void TSqlRangeInterface::DeleteRings(const TRange &range) {
  Database().Exec(QStringLiteral("DELETE FROM ") + GetTableName(SqlTables::RangesRings) +
                  QStringLiteral(" WHERE rangeId = ") + QString::number(range.Id()));
}

// The row is found by GUID, and every stored field except id and guid is overwritten.
void TSqlRangeInterface::UpdateRange(const TRange &range) {
  TSqliteStatement update(Database(),
                          QStringLiteral("UPDATE ") + GetTableName() +
                              QStringLiteral(" SET name = ?, distance = ?, measurement = ?, width = ?, height = ?, "
                                             "defScoreMajorVal = ?, defScoreMinorVal = ?, defScoreDisplay = ?, "
                                             "rangeGroup = ?, isHidden = ? WHERE guid = ?"));
  update.BindText(1, range.Name());
  update.BindText(2, FloatToDistance(range.Measurement(), range.Distance()));
  update.BindText(3, range.Measurement());
  update.BindInt(4, range.Width());
  update.BindInt(5, range.Height());
  update.BindDouble(6, range.DefaultScore().MajorVal());
  update.BindDouble(7, range.DefaultScore().MinorVal());
  update.BindText(8, range.DefaultScore().Display());
  update.BindText(9, range.Group());
  update.BindBool(10, range.IsHidden());
  update.BindText(11, range.PrimaryKey());
  update.Execute();
}

// The rings are not compared. All stored rings are deleted, the row is updated, and the rings in
// memory are inserted again.
void TSqlRangeInterface::UpdateRecord(TProviderBase &collection, int index) {
  const TRange *range = static_cast<TProviderRange &>(collection).Data(index);
  DeleteRings(*range);
  UpdateRange(*range);
  AddNewRings(*range);
}

// The rings are deleted before the range row.
void TSqlRangeInterface::DeleteRecord(TProviderBase &collection, int index) {
  const TRange *range = static_cast<TProviderRange &>(collection).Data(index);
  DeleteRings(*range);
  ExecWithGuid(QStringLiteral("DELETE FROM ") + GetTableName() + QStringLiteral(" WHERE guid = ?"),
               range->PrimaryKey());
}

// ---- Records ------------------------------------------------------------------------------------

TSqlDetailsInterface::TSqlDetailsInterface(TSqliteConnection &database, TShootSqlDatabase *owner)
    : TSqlTableInterface(database), FOwner(owner) {}

// Records are the cards whose shots live in the shots table.
QString TSqlDetailsInterface::OwnTable() const { return SqlTables::Records; }

std::unique_ptr<TProviderDetailsSql> TSqlDetailsInterface::VisitRecordset(const TSqlWhere &where,
                                                                          const TCardVisitor &visit) {
  // The visitor is set only while this load runs and is cleared afterwards, even on error. Each
  // loaded card is then handed to it as soon as its shots have been read.
  const TScopedValue visiting(FVisitor, &visit);
  return GetRecordset(where);
}

std::unique_ptr<TProviderDetailsSql> TSqlDetailsInterface::GetCards(const TSqlWhere &where) {
  // While the flag is on, cards are loaded without their shots: no batches are opened and the
  // shots query is skipped.
  const TScopedValue cardsOnly(FCardsOnly, true);
  return GetRecordset(where);
}

// Loads shots for cards already in the collection, for example ones loaded by GetCards. An empty
// index list returns at once.
void TSqlDetailsInterface::ReadShots(TProviderDetailsSql &records, std::span<const int> indexes) {
  const int count = int(indexes.size());
  if (count <= 0)
    return;
  QHash<std::int64_t, TRawShots *> shotsById;
  shotsById.reserve(count);
  QString ids;
  // The ids are joined into the SQL as numbers separated by commas. Example: ids 5 and 9 give "IN
  // (5,9)".
  ids.reserve(count * 8);
  for (const int i : indexes) {
    TShootDetails *details = records.Data(i);
    if (!ids.isEmpty())
      ids += u',';
    ids += QString::number(details->Id());
    // If two indexes refer to cards with the same id, the later card takes the id in the hash, and
    // only its shots are filled.
    shotsById.insert(details->Id(), &details->Shots());
  }
  // The cards of the batch are told of their new shots once, when all of them are read.
  TShotBatches batches(static_cast<std::size_t>(count));
  // Opening the batches before reading means each card learns of its new shots once, when the
  // batch closes as the function returns.
  for (TRawShots *shots : std::as_const(shotsById))
    batches.Open(*shots);
  TSqliteStatement rows(Database(), QStringLiteral("SELECT * FROM ") + GetTableName(SqlTables::RecordsShots) +
                                        QStringLiteral(" WHERE recordId IN (") + ids +
                                        QStringLiteral(") ORDER BY recordId, rowid"));
  TShotRowReader reader(rows);
  std::int64_t currentId = 0;
  TRawShots *current = nullptr;
  while (rows.Step()) {
    const std::int64_t owner = reader.Owner();
    // Rows come grouped by recordId, so the hash is looked up only when the card changes. Rows of
    // an unknown id are skipped.
    if (!current || owner != currentId) {
      currentId = owner;
      current = shotsById.value(owner, nullptr);
    }
    if (current)
      reader.AddTo(*current);
  }
}

// Every records collection gets the owning database, which may be null for an interface built
// without one.
std::unique_ptr<TProviderBase> TSqlDetailsInterface::CreateNewRecordset() {
  return std::make_unique<TProviderDetailsSql>(FOwner);
}

void TSqlDetailsInterface::TableToObject(const TSqlWhere &where, TProviderBase &target) {
  auto &records = static_cast<TProviderDetails &>(target);
  int expected = 0;
  {
    // The count comes first, so the collection and the hashes can reserve room for all rows before
    // loading.
    TSqliteStatement count(Database(), QStringLiteral("SELECT count(*) FROM ") + GetTableName() +
                                           QStringLiteral(" WHERE ") + where.Text());
    where.Bind(count);
    if (count.Step())
      expected = count.ColumnInt(0);
  }
  // Room is reserved for the existing items plus the new ones, since rows are appended.
  records.Reserve(records.Count() + expected);

  // The cards' shots stay in one update batch each until all of them are read, so every card is
  // told once that its shots changed. A visited card's batch is opened and closed around its own
  // shots.
  const TCardVisitor *visit = FVisitor;
  // With a visitor, only one batch is open at a time, so room for one is enough.
  TShotBatches batches(visit ? 1 : static_cast<std::size_t>(expected));
  QHash<std::int64_t, TRawShots *> shotsById;
  QHash<const TRawShots *, int> indexOfShots;
  // With a visitor, the card's index is found from its shot list when the card is handed over.
  if (visit)
    indexOfShots.reserve(expected);
  shotsById.reserve(expected);
  // The shooter, range and form GUID texts of many cards are the same few values, so they share
  // QString instances.
  TTextCache keyTexts;
  {
    TSqliteStatement rows = SelectAll(where);
    const int id = rows.FieldIndex(QStringLiteral("id"));
    const int guid = rows.FieldIndex(QStringLiteral("guid"));
    const int date = rows.FieldIndex(QStringLiteral("date"));
    const int comment = rows.FieldIndex(QStringLiteral("comment"));
    const int elevation = rows.FieldIndex(QStringLiteral("elevation"));
    const int foresight = rows.FieldIndex(QStringLiteral("foresight"));
    const int windage = rows.FieldIndex(QStringLiteral("windage"));
    const int sightersDone = rows.FieldIndex(QStringLiteral("sightersDone"));
    const int shooterGuid = rows.FieldIndex(QStringLiteral("shooterGuid"));
    const int rangeGuid = rows.FieldIndex(QStringLiteral("rangeGuid"));
    const int formGuid = rows.FieldIndex(QStringLiteral("formGuid"));
    const int updateStamp = rows.FieldIndex(QStringLiteral("updateStamp"));
    while (rows.Step()) {
      TShootDetails *details = records.Add()->Data();
      const std::int64_t rowId = rows.ColumnInt64(id);
      // The row id is kept as 64-bit for the shots hash and narrowed to 32-bit only for the card.
      details->SetId(static_cast<std::int32_t>(rowId));
      if (visit)
        indexOfShots.insert(&details->Shots(), records.Count() - 1);
      else if (!FCardsOnly)
        batches.Open(details->Shots());
      // In cards-only mode the hash stays empty, and so the shots query below is skipped.
      if (!FCardsOnly)
        shotsById.insert(rowId, &details->Shots());
      details->SetGuid(TextToGuid(rows.ColumnText(guid)));
      // The date is stored as Unix seconds.
      details->SetDate(UnixSecondsToDateTime(rows.ColumnInt64(date)));
      details->SetComment(rows.ColumnText(comment));
      details->SetElevation(rows.ColumnDouble(elevation));
      details->SetForesight(rows.ColumnDouble(foresight));
      details->SetWindage(rows.ColumnDouble(windage));
      details->Shots().SetSightersDone(rows.ColumnInt(sightersDone) != 0);
      // In the database the keys carry the GUID texts of shooter, range and form.
      details->Keys().SetShooterName(keyTexts.Text(rows, shooterGuid));
      details->Keys().SetRangeName(keyTexts.Text(rows, rangeGuid));
      details->Keys().SetFormName(keyTexts.Text(rows, formGuid));
      details->SetUpdateStamp(rows.ColumnInt64(updateStamp));
    }
  }

  // The shots query reuses the card condition in a subquery, so its parameters are bound again on
  // this statement.
  if (!shotsById.isEmpty()) {
    // All shots of the loaded cards in one query: by card, and within a card in the order the
    // engine stores them (the order a query of that card alone returns).
    TSqliteStatement rows(Database(), QStringLiteral("SELECT * FROM ") + GetTableName(SqlTables::RecordsShots) +
                                          QStringLiteral(" WHERE recordId IN (SELECT id FROM ") + GetTableName() +
                                          QStringLiteral(" WHERE ") + where.Text() +
                                          QStringLiteral(") ORDER BY recordId, rowid"));
    where.Bind(rows);
    TShotRowReader reader(rows);
    std::int64_t currentId = 0;
    TRawShots *current = nullptr;
    // A visited card is handed over once its last shot is read, and lets go of its shots after.
    const auto handOver = [&] {
      if (!visit || !current)
        return;
      // The card's batch is closed before the visitor runs, so the card has been told of its shots
      // by then.
      batches.CloseAll();
      // take removes the card, so afterwards the hash holds only the cards that had no shot rows.
      const int index = indexOfShots.take(current);
      (*visit)(static_cast<TProviderDetailsSql &>(records), index);
      // The shots are cleared after the visit, so memory stays limited to one card's shots at a
      // time.
      current->Clear();
    };
    while (rows.Step()) {
      const std::int64_t owner = reader.Owner();
      if (!current || owner != currentId) {
        // The previous card is handed over before the current card changes, because its last shot
        // has now been read.
        handOver();
        currentId = owner;
        current = shotsById.value(owner, nullptr);
        if (current && visit)
          batches.Open(*current);
      }
      if (!current)
        continue;
      reader.AddTo(*current);
    }
    // The last card is handed over once the rows run out.
    handOver();
  }
  // Without a visitor, all batches close here together, and each card learns of its shots once.
  batches.CloseAll();
  // The cards without shots.
  if (visit)
    for (const int index : std::as_const(indexOfShots))
      (*visit)(static_cast<TProviderDetailsSql &>(records), index);
}

// The stamp in memory is stored as it is. The GUID texts in the keys go into the three key
// columns.
void TSqlDetailsInterface::AddNewRecord(TProviderBase &collection, int index) {
  TShootDetails *details = static_cast<TProviderDetails &>(collection).Data(index);
  TSqliteStatement insert(Database(),
                          QStringLiteral("INSERT INTO ") + GetTableName() +
                              QStringLiteral(" (guid, shooterGuid, rangeGuid, formGuid, date, comment, elevation, "
                                             "windage, foresight, sightersdone, updateStamp) "
                                             "  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  insert.BindText(1, details->PrimaryKey());
  insert.BindText(2, details->Keys().ShooterName());
  insert.BindText(3, details->Keys().RangeName());
  insert.BindText(4, details->Keys().FormName());
  insert.BindInt64(5, DateTimeToUnixSeconds(details->Date()));
  insert.BindText(6, details->Comment());
  insert.BindDouble(7, details->Elevation());
  insert.BindDouble(8, details->Windage());
  insert.BindDouble(9, details->Foresight());
  insert.BindBool(10, details->Shots().SightersDone());
  insert.BindInt64(11, details->UpdateStamp());
  insert.Execute();
  // The card takes the new row id, which its shot rows then refer to.
  details->SetId(static_cast<std::int32_t>(Database().LastInsertRowId()));
  AddNewShots(*details);
}

// A card without shots writes no shot rows. Otherwise one prepared INSERT is reset and reused for
// every shot, in list order.
void TSqlDetailsInterface::AddNewShots(const TShootDetails &details) {
  const TRawShots &shots = details.Shots();
  if (shots.Count() == 0)
    return;
  TSqliteStatement insert(Database(),
                          QStringLiteral("INSERT INTO ") + GetTableName(SqlTables::RecordsShots) +
                              QStringLiteral(" (recordId, number, display, isSighter, positionX, positionY, call, "
                                             "sightX, sightY, isMiss) "
                                             "  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  for (int i = 0; i < shots.Count(); ++i) {
    const TRawShot *shot = shots.Items(i);
    insert.Reset();
    insert.BindInt(1, details.Id());
    insert.BindInt(2, shot->Number().Number());
    insert.BindText(3, shot->Number().Display());
    insert.BindBool(4, shot->Number().IsSighter());
    // The positions are written as integers and the sights as doubles, the types the shot reader
    // reads back.
    insert.BindInt(5, shot->Position().X);
    insert.BindInt(6, shot->Position().Y);
    insert.BindText(7, shot->CallString());
    insert.BindDouble(8, shot->Sights().X);
    insert.BindDouble(9, shot->Sights().Y);
    insert.BindBool(10, shot->IsMiss());
    insert.Execute();
  }
}

// The card's id is joined into the SQL as a number, and every shot row of that card is deleted.
void TSqlDetailsInterface::DeleteShots(const TShootDetails &details) {
  Database().Exec(QStringLiteral("DELETE FROM ") + GetTableName(SqlTables::RecordsShots) +
                  QStringLiteral(" WHERE recordId = ") + QString::number(details.Id()));
}

// The row is found by GUID. The keys, date, comment, sight values and the sighters flag are all
// overwritten.
void TSqlDetailsInterface::UpdateDetails(const TShootDetails &details) {
  TSqliteStatement update(
      Database(), QStringLiteral("UPDATE ") + GetTableName() +
                      QStringLiteral(" SET shooterGuid = ?, rangeGuid = ?, formGuid = ?, date = ?, comment = ?, "
                                     "  elevation = ?, windage = ?, foresight = ?, sightersdone = ?, "
                                     "updateStamp = ? WHERE guid = ?"));
  update.BindText(1, details.Keys().ShooterName());
  update.BindText(2, details.Keys().RangeName());
  update.BindText(3, details.Keys().FormName());
  update.BindInt64(4, DateTimeToUnixSeconds(details.Date()));
  update.BindText(5, details.Comment());
  update.BindDouble(6, details.Elevation());
  update.BindDouble(7, details.Windage());
  update.BindDouble(8, details.Foresight());
  update.BindBool(9, details.Shots().SightersDone());
  // The stored stamp records the last update; the one in memory stays as it was.
  update.BindInt64(10, DateTimeToUnixSeconds(TClock::Now()));
  update.BindText(11, details.PrimaryKey());
  update.Execute();
}

// Shots are not compared. All stored shots are deleted, the card row is updated, and the shots in
// memory are inserted again.
void TSqlDetailsInterface::UpdateRecord(TProviderBase &collection, int index) {
  const TShootDetails *details = static_cast<TProviderDetails &>(collection).Data(index);
  DeleteShots(*details);
  UpdateDetails(*details);
  AddNewShots(*details);
}

// The shots are deleted before the card row.
void TSqlDetailsInterface::DeleteRecord(TProviderBase &collection, int index) {
  const TShootDetails *details = static_cast<TProviderDetails &>(collection).Data(index);
  DeleteShots(*details);
  ExecWithGuid(QStringLiteral("DELETE FROM ") + GetTableName() + QStringLiteral(" WHERE guid = ?"),
               details->PrimaryKey());
}
