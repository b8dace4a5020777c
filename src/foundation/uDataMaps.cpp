/*
 * Reads the support files that give range groups, offered disciplines and legacy GUIDs, each into
 * a function-local static created on first use and kept until the program ends. Range groups and
 * legacy GUIDs are read through TIniFile; the discipline list is parsed here line by line, and
 * CheckAvailability answers from it.
 */
#include "foundation/uDataMaps.h"

#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString cRangesSection = QStringLiteral("ranges");
const QString cFormsSection = QStringLiteral("forms");
} // namespace

// ---- TRangeGroupMap ----------------------------------------------------------------

TRangeGroupMap::TRangeGroupMap(const QString &fileName) : FIniFile(fileName) {}

TRangeGroupMap &TRangeGroupMap::GetInstance() {
  // A function-local static is created once even when a background task asks first.
  static TRangeGroupMap instance(ProgramConstants().SupportFiles().DBRangeGroupMap);
  return instance;
}

QString TRangeGroupMap::GetGroup(const QString &guid) const {
  return FIniFile.ReadString(cRangesSection, guid, QString());
}

// The GUID is turned into text before the lookup, so a range counts as known exactly when its
// group is not empty.
bool TRangeGroupMap::GetIsKnown(const QUuid &guid) const { return !GetGroup(GuidToText(guid)).isEmpty(); }

// ---- TDisciplineList ---------------------------------------------------------------------

TDisciplineList::TDisciplineList(const QString &fileName) {
  QFile file(fileName);
  // A missing or unreadable file leaves the list empty, so every group then tests unavailable.
  if (!QFileInfo::exists(fileName) || !file.open(QIODevice::ReadOnly))
    return;
  QByteArray bytes = file.readAll();
  // A UTF-8 byte order mark would otherwise stay on the first name and keep it from matching.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // Blanks around a name and Windows line ends are not part of the name.
  for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
    const QString group = line.trimmed();
    if (!group.isEmpty())
      FGroups << group;
  }
}

TDisciplineList &TDisciplineList::GetInstance() {
  static TDisciplineList instance(ProgramConstants().SupportFiles().RangeGroupConfig);
  return instance;
}

bool TDisciplineList::GetIsGroupAvailable(const QString &group) const {
  return FGroups.contains(group, Qt::CaseInsensitive);
}

bool CheckAvailability(const QString &group) {
  // A range without a group never depends on the discipline file.
  if (group.trimmed().isEmpty())
    return true;
  return TDisciplineList::GetInstance().GetIsGroupAvailable(group);
}

// ---- TLegacyGuidMap ----------------------------------------------------------------------

TLegacyGuidMap::TLegacyGuidMap(const QString &fileName) : FIniFile(fileName) {}

TLegacyGuidMap &TLegacyGuidMap::GetInstance() {
  static TLegacyGuidMap instance(ProgramConstants().SupportFiles().DBConverterSettings);
  return instance;
}

QUuid TLegacyGuidMap::Lookup(const QString &section, const QString &name) const {
  const QUuid guid = TextToGuid(FIniFile.ReadString(section, name, QString()));
  // A null GUID is replaced by a fresh one, so two calls for the same unlisted name give different
  // GUIDs.
  return guid.isNull() ? NewGuid() : guid;
}

QUuid TLegacyGuidMap::GetForm(const QString &name) const { return Lookup(cFormsSection, name); }

QUuid TLegacyGuidMap::GetRange(const QString &name) const { return Lookup(cRangesSection, name); }
