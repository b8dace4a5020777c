#pragma once

// The small data maps that ship beside the executable and make the built-in ranges recognisable on
// every installation. Each is read once, on first use, and kept in memory until the program ends;
// a missing file is no error, it simply knows nothing.

#include "foundation/uIniFile.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// "Vantoro-rangegroup.ini": section "ranges", key = range GUID text, value = the group (discipline).
class TRangeGroupMap {
public:
  explicit TRangeGroupMap(const QString &fileName);

  // The process-wide map, read from SupportFiles.DBRangeGroupMap on the first call.
  static TRangeGroupMap &GetInstance();

  // The group of the range with that GUID text (any letter case); empty when it is not listed.
  QString GetGroup(const QString &guid) const;
  // Whether the range is a built-in one: listed with a group.
  bool GetIsKnown(const QUuid &guid) const;

private:
  TIniFile FIniFile;
};

// "Vantoro-disciplines.conf": one group name per line; the groups offered when the built-in ranges
// are loaded.
class TDisciplineList {
public:
  explicit TDisciplineList(const QString &fileName);

  // The process-wide list, read from SupportFiles.RangeGroupConfig on the first call.
  static TDisciplineList &GetInstance();

  // Whether some line of the file is the group, without regard to letter case. False for every
  // group when the file was missing.
  bool GetIsGroupAvailable(const QString &group) const;

private:
  QStringList FGroups;
};

// True for a range without a group (empty after trimming), otherwise whether its group is offered.
bool CheckAvailability(const QString &group);

// "Vantoro-dbconv.ini": sections "forms" and "ranges", key = legacy name, value = GUID text. Gives
// the GUID a legacy form or range receives when it is converted.
class TLegacyGuidMap {
public:
  explicit TLegacyGuidMap(const QString &fileName);

  // The process-wide map, read from SupportFiles.DBConverterSettings on the first call.
  static TLegacyGuidMap &GetInstance();

  // The listed GUID; a name that is missing or carries a malformed GUID gets a new random one on
  // every call.
  QUuid GetForm(const QString &name) const;
  QUuid GetRange(const QString &name) const;

private:
  QUuid Lookup(const QString &section, const QString &name) const;

  TIniFile FIniFile;
};
