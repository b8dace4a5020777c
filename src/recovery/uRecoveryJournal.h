#pragma once

// The recovery journal: a copy of every open record window's unsaved card, kept beside the database
// so that shots placed on a card survive a crash, a kill or a flat battery. A record window writes
// its card a moment after each change and clears it when the window closes (saving or discarding);
// whatever is left at the next start was never saved and is offered back: the program asks at
// start-up, `vantoro-cli recover` lists and restores without a display.
//
// One file per open record, in the folder "recovery" beside the database file, named
// "<database file name>~<record GUID>~<process id>.xml": a journal only ever belongs to the
// database whose name it carries, and to the process that wrote it. The file is an XML interchange
// document (version 2) holding the one record with its attributes, which the interchange reader
// reads; a "journal" element beside the records adds what the document does not carry (whether the
// sighters are done, the shots' own numbers, which parts of the card were edited). Every write goes
// through TFileWrite: the new journal replaces the old one only when complete, so a kill in the
// middle of a write leaves the previous journal whole.
//
// A process that writes journals holds a lock on "recovery/<process id>.lock" for as long as it
// runs; the system lets go of it when the process ends, however it ends. A journal whose process
// still holds its lock belongs to a card open in a running program (another instance on the same
// database) and is left alone.

#include "foundation/uGlobal.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <utility>
#include <vector>

class TShootDetails;
class TShootRecord;
class TShootSqlDatabase;

using TJournalAttributes = std::vector<std::pair<QString, QString>>;

// What of the card its window has changed since it was loaded, as the window would commit it.
struct TJournalEdits {
  // The details and shots (written as a whole, as the window's commit writes them).
  bool Record = false;
  // The attribute values (the record's attributes are replaced by the journal's).
  bool Attributes = false;
};

// The journal of one open record window.
class TRecoveryJournal {
public:
  // The journal of the record `guid` on the database file `databaseFile`, written by this process.
  TRecoveryJournal(const QString &databaseFile, const QUuid &guid);
  // The file stays: only Clear removes it, so that a window that goes without closing normally
  // leaves its card to be restored.
  ~TRecoveryJournal();
  TRecoveryJournal(const TRecoveryJournal &) = delete;
  TRecoveryJournal &operator=(const TRecoveryJournal &) = delete;

  const QString &FileName() const { return FFileName; }

  // Writes the card as it stands: the record's details and shots, `attributes` (name and value, in
  // the window's order) and what was edited. Raises EVantoroError naming the file when it cannot be
  // written; the journal written before stays then.
  void Write(const TShootRecord &record, const TJournalAttributes &attributes, TJournalEdits edits);
  // Removes the journal: the card was saved or discarded. Raises EVantoroError when the file is
  // there and cannot be removed.
  void Clear();

private:
  QString FFileName;
};

// A card found in a journal.
struct TJournalCard {
  TJournalCard();
  ~TJournalCard();
  TJournalCard(TJournalCard &&) noexcept;
  TJournalCard &operator=(TJournalCard &&) noexcept;

  QString FileName;
  qint64 ProcessId = 0;
  // The record's details and shots as the window held them (keys hold the GUID texts).
  std::unique_ptr<TShootDetails> Details;
  TJournalAttributes Attributes;
  TJournalEdits Edits;
  // The names the card's shooter, range and form had when the journal was written.
  QString Shooter;
  QString Range;
  QString Form;

  QUuid Guid() const;
  TDateTime Date() const;
  int ShotCount() const;
  // "6 shots"; the date and time in the user's short formats.
  QString ShotsText() const;
  QString DateText() const;
  // "Ann Example, Bisley 300, Prone 2+10, 18/05/2024 10:30, 6 shots" for messages.
  QString Description() const;
};

// A journal that is not offered: unreadable, or still held by a running program.
struct TJournalNote {
  QString FileName;
  QString Message;
};

struct TJournalScan {
  // The cards whose program has ended, in the order their journals were written.
  std::vector<TJournalCard> Cards;
  // Journals of cards open in a running program (left alone).
  std::vector<TJournalNote> Open;
  // Journals that could not be read (kept as they are).
  std::vector<TJournalNote> Unreadable;
};

namespace RecoveryJournal {

// The journal folder of a database file: "recovery" beside it.
QString Folder(const QString &databaseFile);

// The journals of the database file left by programs that have ended.
TJournalScan Find(const QString &databaseFile);

// Reads one journal; raises EVantoroError naming the file when it is not a journal.
TJournalCard Read(const QString &fileName);

// Writes the card into the database as its window's commit would have: details and shots when they
// were edited, the attributes when they were edited, in one transaction; a record that is no longer
// in the database is added again with its attributes, provided its shooter, form and range are
// still there. Then removes the journal. The journal is first taken over by this process, so that
// two programs never restore the same card; a journal that another program took or removed in the
// meantime raises EVantoroError, as does a database error (the journal stays then).
void Restore(TShootSqlDatabase &database, TJournalCard &card);

// Removes the journal of a card the user chose not to restore.
void Discard(const TJournalCard &card);

} // namespace RecoveryJournal
