/*
 * Joins and splits the separator-delimited lines of an attribute list, and stores name and value
 * pairs in the tags table and their assignments in the records-tags table. AddTag finds a pair
 * with a case-folding LIKE search and inserts it when no match is found. RecordAssignTag links it
 * to a record and ignores a link that already exists. BeginUpdate opens a transaction guard and a
 * cache of pairs and statements; the outermost EndUpdate drops the cache, deletes pairs that no
 * record uses, and then commits or lets the guard roll back. Reads go through a view or a join,
 * and the prefix searches share FirstColumn.
 */
#include "persistence/uTags.h"

#include "model/uDataTypes.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

QString MakeTagLine(const QString &tag, const QString &value) { return tag + TagValueSeparator + value; }

// Splits at the first separator, so a value may contain the separator but a name cannot.
QString TagLineName(const QString &line) {
  const qsizetype at = line.indexOf(TagValueSeparator);
  // A line without a separator is all name; TagLineValue then gives empty text.
  return at < 0 ? line : line.left(at);
}

QString TagLineValue(const QString &line) {
  const qsizetype at = line.indexOf(TagValueSeparator);
  return at < 0 ? QString() : line.mid(at + 1);
}

namespace {

// The text as LIKE compares it: letter case of the ASCII letters ignored, every other character as
// it is.
QString FoldAscii(const QString &text) {
  // Only A to Z are shifted to lower case, so "Ä" and "ä" stay distinct, just as LIKE keeps them.
  QString folded = text;
  for (QChar &ch : folded)
    if (ch.unicode() >= u'A' && ch.unicode() <= u'Z')
      ch = QChar(ch.unicode() + (u'a' - u'A'));
  return folded;
}

// The statement for `sql`: the one an open bracket keeps in `kept`, reset, or a new one in `own`.
TSqliteStatement &Prepared(TSqliteConnection &connection, std::unique_ptr<TSqliteStatement> *kept,
                           std::unique_ptr<TSqliteStatement> &own, const QString &sql) {
  // With a bracket open, the slot is the cache's member and is reused after Reset; without one,
  // `own` is replaced every time, so AddTag's insert frees the search statement, which is done by
  // then.
  std::unique_ptr<TSqliteStatement> &slot = kept ? *kept : own;
  if (slot && kept)
    slot->Reset();
  else
    slot = std::make_unique<TSqliteStatement>(connection, sql);
  return *slot;
}

} // namespace

// Everything here lives only as long as one bracket; EndUpdate drops it before the transaction
// ends.
struct TSqlTagsInterface::TBracketCache {
  // The pair AddTag found or added, by the name's length, the folded name and the folded value.
  QHash<QString, std::int64_t> Ids;
  std::unique_ptr<TSqliteStatement> FindTag;
  std::unique_ptr<TSqliteStatement> InsertTag;
  std::unique_ptr<TSqliteStatement> AssignTag;
};

TSqlTagsInterface::TSqlTagsInterface(TSqliteConnection &connection) : FConnection(connection) {}

TSqlTagsInterface::~TSqlTagsInterface() = default;

QString TSqlTagsInterface::GetTableName(const QString &table) const { return QualifiedTableName(FDatabaseName, table); }

std::int64_t TSqlTagsInterface::AddTag(const QString &tag, const QString &value) {
  // Inside a bracket the pairs change only through this interface: a pair once found (or added) is
  // the one the search would find again.
  QString key;
  if (FCache) {
    // The length prefix keeps the name/value split apart in the key: "ab"/"c" gives "2:abc" and
    // "a"/"bc" gives "1:abc".
    key = QString::number(tag.size()) + QLatin1Char(':') + FoldAscii(tag) + FoldAscii(value);
    const auto found = FCache->Ids.constFind(key);
    if (found != FCache->Ids.constEnd())
      return found.value();
  }
  // LIKE ignores the letter case of ASCII letters, so "colour"/"red" reuses "Colour"/"Red"; the
  // wildcards are escaped so that "50%" never matches "500".
  std::int64_t id = 0;
  std::unique_ptr<TSqliteStatement> own;
  TSqliteStatement &query = Prepared(FConnection, FCache ? &FCache->FindTag : nullptr, own,
                                     QStringLiteral("SELECT id FROM ") + GetTableName(SqlTables::Tags) +
                                         QStringLiteral(" WHERE tag LIKE ? ESCAPE '\\' AND value LIKE ? ESCAPE '\\'"));
  query.BindText(1, SqlLikeEscape(tag));
  query.BindText(2, SqlLikeEscape(value));
  // Only the first match counts, and an id of 0 stands for no match.
  if (query.Step())
    id = query.ColumnInt64(0);
  // Ends the read before anything is written, so a kept statement holds no open cursor into the
  // table.
  query.Reset();
  if (id == 0) {
    TSqliteStatement &insert = Prepared(FConnection, FCache ? &FCache->InsertTag : nullptr, own,
                                        QStringLiteral("INSERT INTO ") + GetTableName(SqlTables::Tags) +
                                            QStringLiteral(" (tag, value) VALUES (?, ?)"));
    // The unescaped text is stored with its letter case as given.
    insert.BindText(1, tag);
    insert.BindText(2, value);
    insert.Execute();
    // Read right after Execute, before any other insert on the connection can change it.
    id = FConnection.LastInsertRowId();
  }
  // Found and newly added ids are cached alike; key is empty only when there is no cache, and then
  // this line is skipped.
  if (FCache)
    FCache->Ids.insert(key, id);
  return id;
}

void TSqlTagsInterface::RecordAssignTag(const QString &recordGuid, std::int64_t tagId) {
  std::unique_ptr<TSqliteStatement> own;
  TSqliteStatement &insert = Prepared(FConnection, FCache ? &FCache->AssignTag : nullptr, own,
                                      QStringLiteral("INSERT INTO ") + GetTableName(SqlTables::RecordsTags) +
                                          QStringLiteral(" (recordGuid, tagId) VALUES (?, ?)"));
  insert.BindText(1, recordGuid);
  insert.BindInt64(2, tagId);
  // Execute raises EDatabaseError with the engine's code, which is checked below.
  try {
    insert.Execute();
  } catch (const EDatabaseError &error) {
    // The unique index refuses a pair the record already has: that is the expected case. Any other
    // failure (a full disk, a read-only file) is a real one.
    if (!error.IsConstraint())
      throw;
  }
}

void TSqlTagsInterface::RecordAssignTag(const TShootDetails &details, std::int64_t tagId) {
  RecordAssignTag(details.PrimaryKey(), tagId);
}

void TSqlTagsInterface::AddRecordTag(const QString &recordGuid, const QString &tag, const QString &value) {
  const std::int64_t id = AddTag(tag, value);
  // A zero id from AddTag assigns nothing.
  if (id > 0)
    RecordAssignTag(recordGuid, id);
}

void TSqlTagsInterface::AddRecordTag(const TShootDetails &details, const QString &tag, const QString &value) {
  AddRecordTag(details.PrimaryKey(), tag, value);
}

void TSqlTagsInterface::RecordDeassignAll(const QString &recordGuid) {
  // Prepared on every call; it is not kept in the bracket cache.
  TSqliteStatement remove(FConnection, QStringLiteral("DELETE FROM ") + GetTableName(SqlTables::RecordsTags) +
                                           QStringLiteral(" WHERE recordGuid = ?"));
  remove.BindText(1, recordGuid);
  remove.Execute();
}

void TSqlTagsInterface::RecordDeassignAll(const TShootDetails &details) { RecordDeassignAll(details.PrimaryKey()); }

void TSqlTagsInterface::TagsRationalise() {
  // Inside a bracket, deleting unused pairs could remove ids still held in the bracket cache.
  // Pairs a record dropped therefore wait for the outermost EndUpdate.
  if (FLockCount != 0)
    return;
  FConnection.Exec(QStringLiteral("DELETE FROM ") + GetTableName(SqlTables::Tags) +
                   QStringLiteral(" WHERE id NOT IN (SELECT tagId FROM ") + GetTableName(SqlTables::RecordsTags) +
                   QStringLiteral(")"));
}

void TSqlTagsInterface::DeleteRecordTags(const QString &recordGuid) {
  RecordDeassignAll(recordGuid);
  TagsRationalise();
}

void TSqlTagsInterface::DeleteRecordTags(const TShootDetails &details) { DeleteRecordTags(details.PrimaryKey()); }

void TSqlTagsInterface::BeginUpdate() {
  if (FLockCount == 0) {
    // Created before the cache and only at the outermost level; nested BeginUpdate calls just
    // count.
    FTransaction = std::make_unique<TSqliteTransaction>(FConnection);
    FCache = std::make_unique<TBracketCache>();
  }
  ++FLockCount;
}

void TSqlTagsInterface::EndUpdate(bool commit) {
  // An EndUpdate without a matching BeginUpdate does nothing.
  if (FLockCount == 0)
    return;
  if (--FLockCount != 0)
    return;
  // What the bracket found may be rolled back with it.
  FCache.reset();
  // The bracket is closed whatever the rationalisation does.
  std::unique_ptr<TSqliteTransaction> transaction = std::move(FTransaction);
  // If the deletion of unused pairs fails, a requested commit still keeps the attribute changes
  // before the error goes on; without a commit the guard rolls back.
  try {
    TagsRationalise();
  } catch (...) {
    if (commit)
      transaction->Commit();
    throw;
  }
  if (commit)
    transaction->Commit();
  // Without a commit the guard rolls back as it goes.
}

void TSqlTagsInterface::ReplaceRecordTags(const QString &recordGuid, const QStringList &tags) {
  // Inside a caller's bracket these calls only move the count: for example 1 to 2 and back, so
  // nothing is committed or rolled back until the caller's EndUpdate.
  BeginUpdate();
  bool ok = false;
  try {
    DeleteRecordTags(recordGuid);
    for (const QString &line : tags)
      AddRecordTag(recordGuid, TagLineName(line), TagLineValue(line));
    ok = true;
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(ok);
}

QStringList TSqlTagsInterface::GetRecordTags(const QString &recordGuid) const {
  TSqliteStatement query(FConnection, QStringLiteral("SELECT tag, value FROM ") +
                                          GetTableName(SqlTables::RecordTagValuesView) +
                                          QStringLiteral(" WHERE guid = ?"));
  query.BindText(1, recordGuid);
  QStringList result;
  while (query.Step())
    result.append(MakeTagLine(query.ColumnText(0), query.ColumnText(1)));
  return result;
}

QStringList TSqlTagsInterface::GetRecordTags(const TShootDetails &details) const {
  return GetRecordTags(details.PrimaryKey());
}

QHash<QString, QStringList> TSqlTagsInterface::GetAllRecordTags() const {
  // A record's pairs come in the order of its query alone, which reads them through the unique
  // index on (recordGuid, tagId): by pair id.
  TSqliteStatement query(FConnection, QStringLiteral("SELECT r.recordGuid, t.tag, t.value FROM ") +
                                          GetTableName(SqlTables::RecordsTags) + QStringLiteral(" r INNER JOIN ") +
                                          GetTableName(SqlTables::Tags) +
                                          QStringLiteral(" t ON t.id = r.tagId WHERE t.value <> '' "
                                                         "ORDER BY r.recordGuid, r.tagId"));
  QHash<QString, QStringList> result;
  QString guid;
  QStringList *lines = nullptr;
  while (query.Step()) {
    const QString next = query.ColumnText(0);
    // Rows arrive sorted by GUID, so each record costs one hash lookup. The pointer is taken again
    // after each insertion, so a later rehash never leaves it stale; `!lines` covers the first
    // row, even for an empty GUID.
    if (!lines || next != guid) {
      guid = next;
      lines = &result[guid];
    }
    lines->append(MakeTagLine(query.ColumnText(1), query.ColumnText(2)));
  }
  return result;
}

QStringList TSqlTagsInterface::FirstColumn(const QString &sql, const QStringList &binds) const {
  TSqliteStatement query(FConnection, sql);
  // Bind numbers start at 1, so binds[0] fills the first `?`.
  for (int i = 0; i < binds.size(); ++i)
    query.BindText(i + 1, binds[i]);
  QStringList result;
  while (query.Step())
    result.append(query.ColumnText(0));
  return result;
}

QString TSqlTagsInterface::FindFirstTag(const QString &prefix) const {
  const QStringList found = FirstColumn(QStringLiteral("SELECT tag FROM ") + GetTableName(SqlTables::Tags) +
                                            QStringLiteral(" WHERE tag LIKE ? ESCAPE '\\' ORDER BY tag LIMIT 1"),
                                        {SqlLikeEscape(prefix) + QLatin1Char('%')});
  return found.isEmpty() ? QString() : found.first();
}

QString TSqlTagsInterface::FindFirstValue(const QString &tag, const QString &prefix) const {
  const QStringList found =
      FirstColumn(QStringLiteral("SELECT [value] FROM ") + GetTableName(SqlTables::Tags) +
                      QStringLiteral(" WHERE tag = ? AND [value] LIKE ? ESCAPE '\\' ORDER BY tag, [value] LIMIT 1"),
                  {tag, SqlLikeEscape(prefix) + QLatin1Char('%')});
  return found.isEmpty() ? QString() : found.first();
}

QStringList TSqlTagsInterface::FindTags(const QString &prefix) const {
  // DISTINCT is needed because one name is stored once for each of its values.
  return FirstColumn(QStringLiteral("SELECT DISTINCT tag FROM ") + GetTableName(SqlTables::Tags) +
                         QStringLiteral(" WHERE tag LIKE ? ESCAPE '\\' ORDER BY tag"),
                     {SqlLikeEscape(prefix) + QLatin1Char('%')});
}

QStringList TSqlTagsInterface::FindValues(const QString &tag, const QString &prefix) const {
  return FirstColumn(QStringLiteral("SELECT [value] FROM ") + GetTableName(SqlTables::Tags) +
                         QStringLiteral(" WHERE tag = ? AND [value] LIKE ? ESCAPE '\\' ORDER BY tag, [value]"),
                     {tag, SqlLikeEscape(prefix) + QLatin1Char('%')});
}
