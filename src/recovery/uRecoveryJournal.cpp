#include "recovery/uRecoveryJournal.h"

#include "foundation/uClock.h"
#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uRecordDateText.h"
#include "interchange/uExportFormat.h"
#include "interchange/uXMLExport.h"
#include "interchange/uXMLImport.h"
#include "interchange/uXmlWriter.h"
#include "model/uDataTypes.h"
#include "model/uDataTypesScoring.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"
#include "persistence/uSqlite.h"
#include "persistence/uTags.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <sys/file.h>
#endif

namespace {

const QString FolderName = QStringLiteral("recovery");
const QString JournalSuffix = QStringLiteral(".xml");
const QString LockSuffix = QStringLiteral(".lock");
constexpr QChar Separator = u'~';
// A journal holds one card: anything bigger is not one of ours.
constexpr qint64 MaximumJournalSize = qint64(16) * 1024 * 1024;

qint64 OwnProcessId() { return QCoreApplication::applicationPid(); }

QString LockFileName(const QString &folder, qint64 processId) {
  return QDir(folder).filePath(QString::number(processId) + LockSuffix);
}

QString JournalFileName(const QString &folder, const QString &databaseName, const QUuid &guid, qint64 processId) {
  return QDir(folder).filePath(databaseName + Separator + GuidToText(guid) + Separator + QString::number(processId) +
                               JournalSuffix);
}

// The parts of a journal's file name; false for any other file.
struct TJournalName {
  QString Database;
  QUuid Guid;
  qint64 ProcessId = 0;
};

bool ParseJournalName(const QString &fileName, TJournalName &name) {
  if (!fileName.endsWith(JournalSuffix))
    return false;
  const QString stem = fileName.chopped(JournalSuffix.size());
  const qsizetype last = stem.lastIndexOf(Separator);
  const qsizetype middle = last > 0 ? stem.lastIndexOf(Separator, last - 1) : -1;
  if (middle <= 0)
    return false;
  bool number = false;
  name.ProcessId = stem.mid(last + 1).toLongLong(&number);
  name.Guid = TextToGuid(stem.mid(middle + 1, last - middle - 1));
  name.Database = stem.left(middle);
  return number && name.ProcessId > 0 && !name.Guid.isNull();
}

// ---- Process locks ------------------------------------------------------------------------------

// Takes an exclusive lock on the open file without waiting. The system releases it when the file is
// closed or the process ends, however it ends.
bool TryLock(QFile &file) {
#if defined(Q_OS_UNIX)
  int result;
  do
    result = ::flock(file.handle(), LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result == 0;
#else
  // Elsewhere a file that a process holds open cannot be removed: the holder keeps it open, and
  // whoever can remove it knows that its holder has ended.
  Q_UNUSED(file);
  return true;
#endif
}

// The lock of this process in each journal folder it wrote to, held until the process ends.
class THeldLocks {
public:
  ~THeldLocks() {
    for (auto &[folder, file] : FFiles) {
      // Gone first, then let go: nobody takes the name of a process that has ended for a live one.
      QFile::remove(file->fileName());
      file->close();
    }
  }

  void Hold(const QString &folder) {
    const QString key = QFileInfo(folder).absoluteFilePath();
    if (FFiles.contains(key))
      return;
    auto file = std::make_unique<QFile>(LockFileName(key, OwnProcessId()));
    if (QFileInfo(file->fileName()).exists() && !QFileInfo(file->fileName()).isFile())
      throw EVantoroError(
          QStringLiteral("Cannot write the file \"%1\": it is not a regular file.").arg(file->fileName()));
    // An empty file: the lock is on the open file, not in it.
    if (!file->open(QIODevice::ReadWrite))
      throw EVantoroError(
          QStringLiteral("Cannot write the file \"%1\": %2").arg(file->fileName(), file->errorString()));
    if (!TryLock(*file))
      throw EVantoroError(
          QStringLiteral("Cannot lock the file \"%1\": another program holds it.").arg(file->fileName()));
    FFiles.emplace(key, std::move(file));
  }

private:
  std::map<QString, std::unique_ptr<QFile>> FFiles;
};

THeldLocks &HeldLocks() {
  static THeldLocks locks;
  return locks;
}

// The journal files this process keeps for its open record windows.
std::set<QString> &OwnJournals() {
  static std::set<QString> journals;
  return journals;
}

// Whether the process that wrote journals into `folder` under `processId` is still running. A lock
// file that is gone or that nobody holds belongs to a process that has ended; its file is removed
// when no journal of that process is left.
bool ProcessRunning(const QString &folder, qint64 processId, bool removeWhenEnded) {
  if (processId == OwnProcessId())
    return true;
  const QString fileName = LockFileName(folder, processId);
  const QFileInfo info(fileName);
  // No lock, or something that no program of ours made (opening a pipe would wait for ever).
  if (!info.exists() || !info.isFile())
    return false;
  QFile file(fileName);
#if defined(Q_OS_UNIX)
  if (!file.open(QIODevice::ReadOnly))
    // Whose it is cannot be told: leave its cards alone.
    return true;
  if (!TryLock(file))
    return true;
  if (removeWhenEnded)
    QFile::remove(fileName);
  file.close();
  return false;
#else
  // The holder keeps the file open; a file that can be removed has no holder (and is not missed).
  Q_UNUSED(removeWhenEnded);
  return !QFile::remove(fileName);
#endif
}

// ---- Writing ------------------------------------------------------------------------------------

void WriteCard(TXmlWriter &writer, const TShootRecord &record, const TJournalAttributes &attributes,
               TJournalEdits edits, const QString &databaseName) {
  const TShootDetails &details = *record.Details();
  const TRawShots &shots = details.Shots();
  const TShotProcessor &processed = record.Shots();

  writer.WriteDeclaration(true);
  writer.StartElement(QLatin1StringView("vantoro"));
  writer.Attribute(QLatin1StringView("version"), QStringLiteral("2"));
  writer.Attribute(QLatin1StringView("datestamp"), ExportDateTime(TClock::Now()));

  // What the interchange document does not carry.
  writer.StartElement(QLatin1StringView("journal"));
  writer.Attribute(QLatin1StringView("database"), databaseName);
  writer.Attribute(QLatin1StringView("process"), std::int64_t(OwnProcessId()));
  writer.Attribute(QLatin1StringView("sightersDone"), ExportBoolean(shots.SightersDone()));
  writer.Attribute(QLatin1StringView("recordEdited"), ExportBoolean(edits.Record));
  writer.Attribute(QLatin1StringView("attributesEdited"), ExportBoolean(edits.Attributes));
  for (int i = 0; i < shots.Count(); ++i) {
    writer.StartElement(QLatin1StringView("shot"));
    writer.Attribute(QLatin1StringView("number"), std::int64_t(shots.Items(i)->Number().Number()));
    writer.Attribute(QLatin1StringView("display"), shots.Items(i)->Number().Display());
    writer.EndElement();
  }
  writer.EndElement();

  writer.StartElement(QLatin1StringView("records"));
  writer.StartElement(QLatin1StringView("record"));
  writer.Attribute(QLatin1StringView("uid"), details.PrimaryKey());
  writer.Attribute(QLatin1StringView("index"), std::int64_t(0));
  writer.Attribute(QLatin1StringView("modifiedDate"), ExportStamp(details.UpdateStamp()));
  writer.Attribute(QLatin1StringView("complete"), ExportBoolean(processed.Complete()));
  // The record's own parts as the interchange document writes them, the sights with every digit.
  TXMLExport::OutputBase(writer, record, 17);
  QStringList lines;
  for (const auto &[name, value] : attributes)
    lines.append(MakeTagLine(name, value));
  TXMLExport::OutputTags(writer, lines);
  TXMLExport::OutputShots(writer, record, 17);
  writer.EndElement(); // record
  writer.EndElement(); // records
  writer.EndElement(); // vantoro
  writer.Finish();
}

// ---- Reading ------------------------------------------------------------------------------------

struct TJournalExtras {
  bool Found = false;
  bool SightersDone = false;
  TJournalEdits Edits;
  struct TNumber {
    int Number;
    QString Display;
  };
  std::vector<TNumber> Numbers;
  QString Shooter;
  QString Range;
  QString Form;
};

bool ReadFlag(const QXmlStreamAttributes &attributes, QLatin1StringView name) {
  return XMLImportValues::ReadBoolean(attributes.value(name).toString(), false);
}

// The journal element and the names of the card's shooter, form and range, which the interchange
// reader passes over.
TJournalExtras ReadExtras(const QByteArray &bytes) {
  TJournalExtras extras;
  QXmlStreamReader xml(bytes);
  QStringList path;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      path.removeLast();
      continue;
    }
    if (!xml.isStartElement())
      continue;
    path.append(xml.name().toString());
    const QString where = path.join(u'/');
    const QXmlStreamAttributes attributes = xml.attributes();
    if (where == QStringLiteral("vantoro/journal")) {
      extras.Found = true;
      extras.SightersDone = ReadFlag(attributes, QLatin1StringView("sightersDone"));
      extras.Edits.Record = ReadFlag(attributes, QLatin1StringView("recordEdited"));
      extras.Edits.Attributes = ReadFlag(attributes, QLatin1StringView("attributesEdited"));
    } else if (where == QStringLiteral("vantoro/journal/shot")) {
      extras.Numbers.push_back(
          {XMLImportValues::ReadInteger(attributes.value(QLatin1StringView("number")).toString(), -1),
           attributes.value(QLatin1StringView("display")).toString()});
    } else if (path.size() == 4 && where.startsWith(QStringLiteral("vantoro/records/record/"))) {
      QString *name = path.last() == QStringLiteral("shooter") ? &extras.Shooter
                      : path.last() == QStringLiteral("range") ? &extras.Range
                      : path.last() == QStringLiteral("form")  ? &extras.Form
                                                               : nullptr;
      if (name) {
        // Reads up to and with the end of the element.
        *name = xml.readElementText(QXmlStreamReader::SkipChildElements);
        path.removeLast();
      }
    }
  }
  return extras;
}

void RemoveFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.remove() && file.exists())
    throw EVantoroError(QStringLiteral("Cannot remove the file \"%1\": %2").arg(fileName, file.errorString()));
}

// Takes the journal over for this process (its file name then carries this process's id), so that
// no other program restores it at the same time.
void Claim(TJournalCard &card, const QString &databaseFile) {
  const QFileInfo info(card.FileName);
  TJournalName name;
  if (!ParseJournalName(info.fileName(), name))
    throw EVantoroError(QStringLiteral("The file \"%1\" is not a recovery journal.").arg(card.FileName));
  // A journal lives beside its own database and names it.
  const QFileInfo database(databaseFile);
  if (name.Database != database.fileName() ||
      QDir(info.absolutePath()) != QDir(RecoveryJournal::Folder(database.absoluteFilePath())))
    throw EVantoroError(QStringLiteral("The unsaved card in \"%1\" belongs to another database than %2.")
                            .arg(card.FileName, databaseFile));
  HeldLocks().Hold(info.absolutePath());
  if (name.ProcessId == OwnProcessId())
    return;
  const QString claimed = JournalFileName(info.absolutePath(), name.Database, name.Guid, OwnProcessId());
  if (!QFile::rename(card.FileName, claimed))
    throw EVantoroError(QStringLiteral("The unsaved card in \"%1\" was restored or discarded by another program in "
                                       "the meantime, or the file cannot be renamed.")
                            .arg(card.FileName));
  card.FileName = claimed;
  card.ProcessId = OwnProcessId();
}

} // namespace

// ---- TRecoveryJournal -----------------------------------------------------------------------------

TRecoveryJournal::TRecoveryJournal(const QString &databaseFile, const QUuid &guid) {
  const QFileInfo database(databaseFile);
  FFileName = JournalFileName(RecoveryJournal::Folder(databaseFile), database.fileName(), guid, OwnProcessId());
}

TRecoveryJournal::~TRecoveryJournal() = default;

void TRecoveryJournal::Write(const TShootRecord &record, const TJournalAttributes &attributes, TJournalEdits edits) {
  if (!record.Details())
    return;
  const QFileInfo info(FFileName);
  const QString folder = info.absolutePath();
  if (!QDir().mkpath(folder))
    throw EVantoroError(QStringLiteral("Cannot make the folder \"%1\" for the copies of unsaved cards.").arg(folder));
  // The lock first: from the moment the journal is there, it is known to be this program's.
  HeldLocks().Hold(folder);
  TJournalName name;
  ParseJournalName(info.fileName(), name);
  TFileWrite output(FFileName);
  TXmlWriter writer(output.Device(), true);
  WriteCard(writer, record, attributes, edits, name.Database);
  output.Commit();
  OwnJournals().insert(FFileName);
}

void TRecoveryJournal::Clear() {
  RemoveFile(FFileName);
  OwnJournals().erase(FFileName);
}

// ---- TJournalCard ---------------------------------------------------------------------------------

TJournalCard::TJournalCard() = default;
TJournalCard::~TJournalCard() = default;
TJournalCard::TJournalCard(TJournalCard &&) noexcept = default;
TJournalCard &TJournalCard::operator=(TJournalCard &&) noexcept = default;

QUuid TJournalCard::Guid() const { return Details ? Details->Guid() : QUuid(); }

TDateTime TJournalCard::Date() const { return Details ? Details->Date() : 0.0; }

int TJournalCard::ShotCount() const { return Details ? Details->Shots().Count() : 0; }

QString TJournalCard::ShotsText() const {
  const int shots = ShotCount();
  return shots == 1 ? QStringLiteral("1 shot") : QStringLiteral("%1 shots").arg(shots);
}

QString TJournalCard::DateText() const { return RecordDateText(Date()); }

QString TJournalCard::Description() const {
  const auto named = [](const QString &name) { return name.isEmpty() ? QStringLiteral("<invalid>") : name; };
  return QStringLiteral("%1, %2, %3, %4, %5").arg(named(Shooter), named(Range), named(Form), DateText(), ShotsText());
}

// ---- Finding, reading, restoring -------------------------------------------------------------------

QString RecoveryJournal::Folder(const QString &databaseFile) {
  return QDir(QFileInfo(databaseFile).absolutePath()).filePath(FolderName);
}

TJournalCard RecoveryJournal::Read(const QString &fileName) {
  const QFileInfo info(fileName);
  // A device, a pipe or something far too big is no journal; nothing of it is read.
  if (!info.isFile())
    throw EVantoroError(QStringLiteral("The file \"%1\" is not a regular file.").arg(fileName));
  if (info.size() > MaximumJournalSize)
    throw EVantoroError(QStringLiteral("The file \"%1\" is too big for a copy of one card.").arg(fileName));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVantoroError(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
  const QByteArray bytes = file.read(MaximumJournalSize + 1);
  if (file.error() != QFileDevice::NoError)
    throw EVantoroError(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));

  const auto broken = [&fileName](const QString &reason) {
    return EVantoroError(
        QStringLiteral("The copy of an unsaved card in \"%1\" cannot be read: %2").arg(fileName, reason));
  };
  TXMLImport reader;
  QString failure;
  const TTaskMessage comm = [&failure](int number, const QVariant &value) {
    if (number == TXMLImport::MsgFailure)
      failure = value.toString();
  };
  try {
    if (!reader.ExecuteBytes(bytes, comm))
      throw broken(failure);
  } catch (const EVantoroError &error) {
    if (!failure.isEmpty())
      throw;
    throw broken(error.Message());
  }
  if (reader.Details().Count() != 1)
    throw broken(QStringLiteral("it holds %1 records instead of one.").arg(reader.Details().Count()));
  const TJournalExtras extras = ReadExtras(bytes);
  if (!extras.Found)
    throw broken(QStringLiteral("it is an interchange document, not a copy of an unsaved card."));

  TJournalCard card;
  card.FileName = fileName;
  TJournalName name;
  if (ParseJournalName(info.fileName(), name))
    card.ProcessId = name.ProcessId;
  card.Details = std::make_unique<TShootDetails>();
  card.Details->Assign(*reader.Details().Data(0));
  card.Attributes = reader.AttributePairsForRecord(0);
  card.Edits = extras.Edits;
  card.Shooter = extras.Shooter;
  card.Range = extras.Range;
  card.Form = extras.Form;
  TRawShots &shots = card.Details->Shots();
  shots.BeginUpdate();
  // The shots keep the numbers they had, gaps and all.
  if (int(extras.Numbers.size()) == shots.Count())
    for (int i = 0; i < shots.Count(); ++i)
      if (extras.Numbers[std::size_t(i)].Number >= 0) {
        shots.Items(i)->Number().SetNumber(extras.Numbers[std::size_t(i)].Number);
        shots.Items(i)->Number().SetDisplay(extras.Numbers[std::size_t(i)].Display);
      }
  shots.SetSightersDone(extras.SightersDone);
  shots.EndUpdate();
  return card;
}

TJournalScan RecoveryJournal::Find(const QString &databaseFile) {
  TJournalScan scan;
  const QString folder = Folder(databaseFile);
  const QString databaseName = QFileInfo(databaseFile).fileName();
  const QFileInfoList files =
      QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Time | QDir::Reversed);
  std::set<qint64> withJournals;
  std::map<qint64, bool> running;
  const auto isRunning = [&](qint64 processId) {
    const auto found = running.find(processId);
    if (found != running.end())
      return found->second;
    return running[processId] = ProcessRunning(folder, processId, false);
  };
  for (const QFileInfo &info : files) {
    TJournalName name;
    if (!ParseJournalName(info.fileName(), name))
      continue;
    withJournals.insert(name.ProcessId);
    // Another database's journals are never this one's.
    if (name.Database != databaseName)
      continue;
    const QString fileName = info.absoluteFilePath();
    // This process's own journals belong to its open windows; one it does not know was left by an
    // earlier process that had the same id.
    const bool own = name.ProcessId == OwnProcessId();
    if (own ? OwnJournals().contains(fileName) : isRunning(name.ProcessId)) {
      scan.Open.push_back({fileName, QStringLiteral("The card %1 is open in a running Vantoro (process %2).")
                                         .arg(GuidToText(name.Guid))
                                         .arg(name.ProcessId)});
      continue;
    }
    try {
      scan.Cards.push_back(Read(fileName));
    } catch (const EVantoroError &error) {
      scan.Unreadable.push_back({fileName, error.Message()});
    }
  }
  // The locks of ended processes that left no journal behind go.
  for (const QFileInfo &info : files) {
    if (!info.fileName().endsWith(LockSuffix))
      continue;
    bool number = false;
    const qint64 processId = info.fileName().chopped(LockSuffix.size()).toLongLong(&number);
    if (number && processId != OwnProcessId() && !withJournals.contains(processId))
      ProcessRunning(folder, processId, true);
  }
  return scan;
}

void RecoveryJournal::Restore(TShootSqlDatabase &database, TJournalCard &card) {
  if (!card.Details)
    throw EVantoroError(QStringLiteral("The file \"%1\" holds no card to restore.").arg(card.FileName));
  Claim(card, database.FileName());
  const TShootDetails &journal = *card.Details;
  const QString guid = GuidToText(journal.Guid());
  const auto lines = [&card] {
    QStringList result;
    for (const auto &[name, value] : card.Attributes)
      result.append(MakeTagLine(name, value));
    return result;
  };
  {
    TSqliteTransaction transaction(database.Connection());
    std::unique_ptr<TProviderDetailsSql> recordset =
        database.DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), guid));
    if (recordset->Count() == 0) {
      // Deleted since: the card comes back whole, provided what it refers to is still there.
      const TRecordKeys &keys = journal.Keys();
      const auto missing = [](const auto *provider, const QString &key) {
        return !provider || key.isEmpty() || !provider->ByGuid(key);
      };
      QStringList gone;
      if (missing(database.Shooters(), keys.ShooterName()))
        gone.append(QStringLiteral("its shooter"));
      if (missing(database.Ranges(), keys.RangeName()))
        gone.append(QStringLiteral("its range"));
      if (missing(database.Forms(), keys.FormName()))
        gone.append(QStringLiteral("its form"));
      if (!gone.isEmpty())
        throw EVantoroError(
            QStringLiteral("The unsaved card %1 cannot be restored into %2: the record and %3 are no "
                           "longer in the database. Its copy stays in \"%4\".")
                .arg(card.Description(), database.FileName(), gone.join(QStringLiteral(", ")), card.FileName));
      recordset->AddNew()->Data()->Assign(journal);
      database.DetailsInterface().CommitRecordset(*recordset);
      database.TagsInterface().ReplaceRecordTags(guid, lines());
    } else {
      if (card.Edits.Record) {
        recordset->Data(0)->AssignContents(journal);
        recordset->ItemAt(0)->Edit();
        database.DetailsInterface().CommitRecordset(*recordset);
      }
      if (card.Edits.Attributes)
        database.TagsInterface().ReplaceRecordTags(guid, lines());
    }
    transaction.Commit();
  }
  RemoveFile(card.FileName);
}

void RecoveryJournal::Discard(const TJournalCard &card) { RemoveFile(card.FileName); }
