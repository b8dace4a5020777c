// The XML importer: the document is read once per file name into the reader's providers; merged
// shooters, ranges and forms are noted in three maps from the imported GUID to the database's, and
// the records' keys are mapped when the records are stored.

#include "interchange/uSqlImporter.h"

#include "persistence/uProviderDetails.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uTags.h"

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
  if (!FReadOK)
    SetErrorStr(failure);
  return FReadOK;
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
