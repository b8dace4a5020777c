#pragma once

// Record attributes ("tags"): free name and value pairs stored once each in tblTags and assigned to
// records by GUID in tblRecordsTags. The interface adds and assigns pairs, replaces a record's
// attributes inside a BeginUpdate/EndUpdate bracket, removes pairs that no record uses, reads a
// record's attributes and offers the prefix searches behind auto-completion.

#include "persistence/uSqlite.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TSqliteConnection;
class TSqliteTransaction;
class TShootDetails;

// Separates name and value in the lines of an attribute list.
inline constexpr QChar TagValueSeparator = QChar(0x00FE);

// One line of an attribute list, and its two parts (the value may contain any character, also "=").
QString MakeTagLine(const QString &tag, const QString &value);
QString TagLineName(const QString &line);
QString TagLineValue(const QString &line);

class TSqlTagsInterface {
public:
  explicit TSqlTagsInterface(TSqliteConnection &connection);
  ~TSqlTagsInterface();
  TSqlTagsInterface(const TSqlTagsInterface &) = delete;
  TSqlTagsInterface &operator=(const TSqlTagsInterface &) = delete;

  const QString &DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString &alias) { FDatabaseName = alias; }
  QString GetTableName(const QString &table) const;

  // The id of the pair, adding it when no pair matches (letter case of ASCII letters is ignored).
  std::int64_t AddTag(const QString &tag, const QString &value);
  // Assigns a pair to a record; a pair the record already has is left as it is.
  void RecordAssignTag(const QString &recordGuid, std::int64_t tagId);
  void RecordAssignTag(const TShootDetails &details, std::int64_t tagId);
  void AddRecordTag(const QString &recordGuid, const QString &tag, const QString &value);
  void AddRecordTag(const TShootDetails &details, const QString &tag, const QString &value);
  void RecordDeassignAll(const QString &recordGuid);
  void RecordDeassignAll(const TShootDetails &details);
  // Deletes the pairs that no record uses; skipped while an update bracket is open.
  void TagsRationalise();
  void DeleteRecordTags(const QString &recordGuid);
  void DeleteRecordTags(const TShootDetails &details);

  // A transaction bracket around attribute changes; the outermost EndUpdate rationalises the pairs
  // and commits (or rolls back). The bracket is always closed by the outermost EndUpdate. Inside a
  // caller's transaction the bracket is a nested guard, so the attributes stand or fall with what
  // the caller writes.
  void BeginUpdate();
  void EndUpdate(bool commit);
  bool IsLocked() const { return FLockCount != 0; }

  // Replaces a record's attributes by the given lines (MakeTagLine), in one bracket.
  void ReplaceRecordTags(const QString &recordGuid, const QStringList &tags);

  // The record's attributes with a non-empty value, one MakeTagLine line each.
  QStringList GetRecordTags(const QString &recordGuid) const;
  QStringList GetRecordTags(const TShootDetails &details) const;
  // Every record's attributes in one query, by record GUID text; each list as GetRecordTags gives
  // it. For walks over many records, which would otherwise run one query per record.
  QHash<QString, QStringList> GetAllRecordTags() const;

  // Prefix searches (the prefix is matched literally, letter case of ASCII letters ignored).
  QString FindFirstTag(const QString &prefix) const;
  QString FindFirstValue(const QString &tag, const QString &prefix) const;
  QStringList FindTags(const QString &prefix) const;
  QStringList FindValues(const QString &tag, const QString &prefix) const;

private:
  // What an open bracket keeps for AddRecordTag: the pair found for each letter-folded name and
  // value, and the prepared statements, so that storing the attributes of many records neither
  // searches the pairs again nor prepares the same statements for every one.
  struct TBracketCache;

  TSqliteConnection &FConnection;
  QString FDatabaseName;
  int FLockCount = 0;
  std::unique_ptr<TSqliteTransaction> FTransaction;
  std::unique_ptr<TBracketCache> FCache;

  QStringList FirstColumn(const QString &sql, const QStringList &binds) const;
};
