#pragma once

// The names of the program's tables and views, and their qualification with the alias of an
// attached database. The table interfaces, the attributes and the importer need only these, not the
// whole database facade.

#include <QString>

// The program's tables, in the order of its table list.
namespace SqlTables {
inline const QString Settings = QStringLiteral("vantoro");
inline const QString Forms = QStringLiteral("tblForms");
inline const QString Ranges = QStringLiteral("tblRanges");
inline const QString RangesRings = QStringLiteral("tblRangesRings");
inline const QString Records = QStringLiteral("tblRecords");
inline const QString RecordsShots = QStringLiteral("tblRecordsShots");
inline const QString RecordsTags = QStringLiteral("tblRecordsTags");
inline const QString Shooters = QStringLiteral("tblShooters");
inline const QString Tags = QStringLiteral("tblTags");
inline const QString RecordTagValuesView = QStringLiteral("vwRecordTagValues");
inline const QString RangeGroupsView = QStringLiteral("vwRangeGroups");
} // namespace SqlTables

// Qualifies a table name with a schema alias: the bare name when the alias is empty.
QString QualifiedTableName(const QString &alias, const QString &table);
