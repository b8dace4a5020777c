// The XML importer: the document is read once per file name into the reader's providers; merged
// shooters, ranges and forms are noted in three maps from the imported GUID to the database's, and
// the records' keys are mapped when the records are stored.

#include "interchange/uSqlImporter.h"

#include "foundation/uGlobal.h"
#include "interchange/uImportShared.h"
#include "persistence/uProviderDetails.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uTags.h"

#include <QSet>

namespace {

// Far beyond the export of a lifetime of cards (about 2 KB each).

// A reference written as a GUID in another letter case or without braces names the item the reader
// gave that GUID (uids are read in either form): the record is made to say it the same way.
QString CanonicalKey(const QString &key) {
  const QUuid guid = TextToGuid(key);
  return guid.isNull() ? key : GuidToText(guid);
}

} // namespace

TShootXMLImporter::TShootXMLImporter(TShootSqlDatabase &database) : TShootSqlImporterBase(database) {
  FReader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
}

TShootXMLImporter::~TShootXMLImporter() = default;

void TShootXMLImporter::SetFilename(const QString &name) {
  if (name != Filename()) {
    FAnalysed = false;
    FReadOK = false;
    FFormsMap.clear();
    FRangesMap.clear();
    FShootersMap.clear();
  }
  TShootSqlImporterBase::SetFilename(name);
}

bool TShootXMLImporter::Analyse() {
  if (FAnalysed)
    return FReadOK;
  FAnalysed = true;
  FReadOK = false;
  QString failure;
  try {
    FReadOK = FReader.Execute(saFile, Filename(), [&failure](int number, const QVariant &value) {
      if (number == TXMLImport::MsgFailure)
        failure = value.toString();
    });
  } catch (const EVantoroError &error) {
    failure = error.Message();
  }
  if (!FReadOK) {
    // Every message names the document it is about.
    SetErrorStr(failure.contains(Filename())
                    ? failure
                    : QStringLiteral("The file \"%1\" cannot be imported: %2").arg(Filename(), failure));
    return false;
  }
  TProviderDetails &details = FReader.Details();
  for (int i = 0; i < details.Count(); ++i) {
    TRecordKeys &keys = details.Data(i)->Keys();
    keys.SetShooterName(CanonicalKey(keys.ShooterName()));
    keys.SetFormName(CanonicalKey(keys.FormName()));
    keys.SetRangeName(CanonicalKey(keys.RangeName()));
  }
  return true;
}

bool TShootXMLImporter::SanityCheck() {
  if (!Analyse())
    return false;
  // A shooter, form or range given twice could only be imported as one of the two.
  for (const auto &[provider, kind] : {std::pair<TProviderBase *, TImportKind>{&FReader.Shooters(), ikShooter},
                                       {&FReader.Forms(), ikForm},
                                       {&FReader.Ranges(), ikRange}}) {
    QSet<QString> seen;
    for (int i = 0; i < provider->Count(); ++i) {
      const TRifleRecordBase &item = *provider->ItemAt(i)->Data();
      // Items without a GUID come in as new copies, each of its own.
      if (item.Guid().isNull())
        continue;
      const QString key = item.PrimaryKey();
      if (!seen.contains(key)) {
        seen.insert(key);
        continue;
      }
      SetErrorStr(QStringLiteral("The file \"%1\" lists the %2 \"%3\" (%4) more than once and cannot be imported")
                      .arg(Filename(), ImportKindName(kind).toLower(), EntityName(&item), key));
      return false;
    }
  }
  return true;
}

std::vector<TShootSqlImporterBase::TImportedRecordRef> TShootXMLImporter::ImportedRecordRefs() {
  std::vector<TImportedRecordRef> refs;
  if (!Analyse())
    return refs;
  const TProviderDetails &details = FReader.Details();
  refs.reserve(static_cast<std::size_t>(details.Count()));
  for (int i = 0; i < details.Count(); ++i) {
    const TShootDetails &record = *details.Data(i);
    TImportedRecordRef &ref = refs.emplace_back();
    ref.Guid = record.Guid().isNull() ? QString() : record.PrimaryKey();
    ref.Date = record.Date();
    ref.UpdateStamp = record.UpdateStamp();
    ref.Shooter = record.Keys().ShooterName();
    ref.Form = record.Keys().FormName();
    ref.Range = record.Keys().RangeName();
  }
  return refs;
}

bool TShootXMLImporter::Attach() { return Analyse(); }

bool TShootXMLImporter::VersionCheck() {
  Analyse();
  return FReader.VersionOK();
}

TProviderBase *TShootXMLImporter::GetRanges() {
  Analyse();
  return &FReader.Ranges();
}

TProviderBase *TShootXMLImporter::GetForms() {
  Analyse();
  return &FReader.Forms();
}

TProviderBase *TShootXMLImporter::GetShooters() {
  Analyse();
  return &FReader.Shooters();
}

TProviderDetails *TShootXMLImporter::GetDetails() {
  Analyse();
  return &FReader.Details();
}

const QHash<QString, QString> &TShootXMLImporter::RepointMap(TImportKind kind) const {
  switch (kind) {
  case ikShooter:
    return FShootersMap;
  case ikRange:
    return FRangesMap;
  case ikForm:
    break;
  }
  return FFormsMap;
}

bool TShootXMLImporter::Repoint(TImportKind kind, const QString &importedGuid, const QString &databaseGuid) {
  auto &map = const_cast<QHash<QString, QString> &>(RepointMap(kind));
  if (map.contains(importedGuid)) {
    SetErrorStr(
        QStringLiteral("The %1 %2 is in the file more than once").arg(ImportKindName(kind).toLower(), importedGuid));
    return false;
  }
  map.insert(importedGuid, databaseGuid);
  return true;
}

void TShootXMLImporter::PrepareImport() {
  FFormsMap.clear();
  FRangesMap.clear();
  FShootersMap.clear();
  if (FKeysMapped) {
    FKeysMapped = false;
    FAnalysed = false;
  }
  if (!Analyse())
    throw EVantoroError(ErrorStr());
}

int TShootXMLImporter::ImportRecordCount() { return GetDetails()->Count(); }

void TShootXMLImporter::ImportRecords() {
  TProviderDetails &details = *GetDetails();
  // The records' keys follow the merged items. The next run reads the file again, so the mapped
  // keys never outlive this one.
  FKeysMapped = true;
  for (int i = 0; i < details.Count(); ++i) {
    TRecordKeys &keys = details.Data(i)->Keys();
    if (const auto form = FFormsMap.constFind(keys.FormName()); form != FFormsMap.constEnd())
      keys.SetFormName(form.value());
    if (const auto range = FRangesMap.constFind(keys.RangeName()); range != FRangesMap.constEnd())
      keys.SetRangeName(range.value());
    if (const auto shooter = FShootersMap.constFind(keys.ShooterName()); shooter != FShootersMap.constEnd())
      keys.SetShooterName(shooter.value());
  }
  StoreRecords(details, [this](int index) {
    QStringList lines;
    for (const auto &[name, value] : FReader.AttributePairsForRecord(index))
      lines.append(MakeTagLine(name, value));
    return lines;
  });
}
