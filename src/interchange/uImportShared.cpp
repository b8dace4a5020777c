/*
 * Recognises an import file from its first bytes, makes the importer that matches it, and words
 * the clash messages. Every path first runs the kind check of ImportFileProblem, so a folder, pipe
 * or device is never opened.
 */
#include "interchange/uImportShared.h"

#include "interchange/uImportFiles.h"
#include "model/uDataTypes.h"

#include <QFile>
#include <QStringDecoder>

TImportFileType GetImportFileType(const QString &fileName) {
  // Only a regular file is opened: reading a named pipe would wait for a writer for ever.
  if (!ImportFileProblem(fileName).isEmpty())
    return iftUnknown;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return iftUnknown;
  // The signatures are twelve characters long, which is what a three-byte UTF-8 mark leaves of
  // fifteen bytes.
  const QByteArray head = file.read(15);
  QString text;
  if (head.startsWith("\xEF\xBB\xBF"))
    text = QString::fromUtf8(head.mid(3));
  else if (head.startsWith("\xFF\xFE"))
    text = QStringDecoder(QStringDecoder::Utf16LE).decode(head.mid(2));
  else if (head.startsWith("\xFE\xFF"))
    text = QStringDecoder(QStringDecoder::Utf16BE).decode(head.mid(2));
  else
    text = QString::fromLatin1(head);
  // An empty text would be a prefix of every signature.
  if (text.isEmpty())
    return iftUnknown;
  const auto matches = [&text](const QString &signature) {
    // A file shorter than a signature matches when it is a prefix of it: a file holding only
    // "SQLit" counts as a database.
    return text.size() <= signature.size() ? signature.startsWith(text) : text.startsWith(signature);
  };
  if (matches(QStringLiteral("SQLite forma")))
    return iftDatabase;
  if (matches(QStringLiteral("<vantoro")) || matches(QStringLiteral("<?xml versio")))
    return iftXML;
  return iftUnknown;
}

std::unique_ptr<TShootSqlImporterBase> CreateImporter(TShootSqlDatabase &database, const QString &fileName) {
  if (const QString problem = ImportFileProblem(fileName); !problem.isEmpty())
    throw EVantoroError(problem);
  std::unique_ptr<TShootSqlImporterBase> importer;
  switch (GetImportFileType(fileName)) {
  case iftDatabase:
    importer = std::make_unique<TShootSqlImporter>(database);
    break;
  case iftXML:
    importer = std::make_unique<TShootXMLImporter>(database);
    break;
  // Unknown returns before SetFilename, so a null importer is never used.
  case iftUnknown:
    return nullptr;
  }
  importer->SetFilename(fileName);
  return importer;
}

QString GetConflictStatusString(TImportItemStatus status, const QString &kind, const QString &existingName,
                                const QString &importedName) {
  QString name = importedName;
  // " Club A " against "club a" counts as the same name and shows "club a"; "South" imported over
  // an existing "North" shows "South/North".
  if (!existingName.isEmpty() && existingName.trimmed().compare(importedName.trimmed(), Qt::CaseInsensitive) != 0)
    name = importedName + QLatin1Char('/') + existingName;
  switch (status) {
  case iisNoConflict:
    return QStringLiteral("No conflict");
  case iisGuidAndNameSameContentsDifferent:
    return QStringLiteral("The version of %1 \"%2\" on this computer is different to the one being imported. You may "
                          "have updated one version.")
        .arg(kind, name);
  case iisNameSameGuidAndContentsDifferent:
    return QStringLiteral("The version of %1 \"%2\" on this computer is different to the one being imported. Each may "
                          "have been created on different computers.")
        .arg(kind, name);
  case iisNameAndContentsSameGuidDifferent:
    return QStringLiteral("A version of %1 \"%2\" is being imported that has been created on a different computer.")
        .arg(kind, name);
  }
  // Reached only for a status outside the cases above.
  return QString();
}
