/*
 * Provides three shared lookups built from support files named by
 * ProgramConstants().SupportFiles(): the range group for a GUID, the group names open to import,
 * and the form and range GUIDs stored by name. Each GetInstance builds its object once as a
 * function-local static, and the shown methods only read it afterwards. CheckAvailability lets a
 * blank group through and otherwise asks the import list. A name with no readable GUID in the
 * converter settings gets a new random GUID.
 */
#include "foundation/uDbConvertPersistGuid.h"

#include "foundation/uGlobal.h"
#include "foundation/uSettings.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString cRangesSection = QStringLiteral("ranges");
const QString cFormsSection = QStringLiteral("forms");
} // namespace

// ---- TConversionPersistRangeGroup ----------------------------------------------------------------

TConversionPersistRangeGroup::TConversionPersistRangeGroup(const QString &fileName) : FIniFile(fileName) {}

TConversionPersistRangeGroup &TConversionPersistRangeGroup::GetInstance() {
  // A function-local static is created once even when a background task asks first.
  static TConversionPersistRangeGroup instance(ProgramConstants().SupportFiles().DBRangeGroupMap);
  return instance;
}

// The empty default stands for a GUID with no group, which GetIsKnown reads as unknown.
QString TConversionPersistRangeGroup::GetGroup(const QString &guid) const {
  return FIniFile.ReadString(cRangesSection, guid, QString());
}

// GuidToText gives the upper-case, braced form, so the keys of the ranges section must be written
// that way to match.
bool TConversionPersistRangeGroup::GetIsKnown(const QUuid &guid) const { return !GetGroup(GuidToText(guid)).isEmpty(); }

// ---- TConversionImportRanges ---------------------------------------------------------------------

TConversionImportRanges::TConversionImportRanges(const QString &fileName) {
  // A missing or unreadable file leaves FGroups empty, so every non-blank group then counts as
  // unavailable.
  QFile file(fileName);
  if (!QFileInfo::exists(fileName) || !file.open(QIODevice::ReadOnly))
    return;
  QByteArray bytes = file.readAll();
  // Drops a UTF-8 byte order mark, which would otherwise stay in front of the first name.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // Blanks around a name and Windows line ends are not part of the name.
  for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
    const QString group = line.trimmed();
    if (!group.isEmpty())
      FGroups << group;
  }
}

TConversionImportRanges &TConversionImportRanges::GetInstance() {
  static TConversionImportRanges instance(ProgramConstants().SupportFiles().RangeGroupConfig);
  return instance;
}

bool TConversionImportRanges::GetIsGroupAvailable(const QString &group) const {
  // Matching ignores case, so "Club" finds "club"; duplicate lines do no harm.
  return FGroups.contains(group, Qt::CaseInsensitive);
}

bool CheckAvailability(const QString &group) {
  // A blank or whitespace-only group needs no entry in the list.
  if (group.trimmed().isEmpty())
    return true;
  return TConversionImportRanges::GetInstance().GetIsGroupAvailable(group);
}

// ---- TConversionPersistGuid ----------------------------------------------------------------------

TConversionPersistGuid::TConversionPersistGuid(const QString &fileName) : FIniFile(fileName) {}

TConversionPersistGuid &TConversionPersistGuid::GetInstance() {
  static TConversionPersistGuid instance(ProgramConstants().SupportFiles().DBConverterSettings);
  return instance;
}

QUuid TConversionPersistGuid::Lookup(const QString &section, const QString &name) const {
  const QUuid guid = TextToGuid(FIniFile.ReadString(section, name, QString()));
  // Nothing is written back, so each call for an unknown name returns a different GUID.
  return guid.isNull() ? NewGuid() : guid;
}

QUuid TConversionPersistGuid::GetForm(const QString &name) const { return Lookup(cFormsSection, name); }

QUuid TConversionPersistGuid::GetRange(const QString &name) const { return Lookup(cRangesSection, name); }
