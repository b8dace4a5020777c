/*
 * Offers back, at start-up, the cards left in the recovery journal of a database file.
 * OfferUnsavedCards scans the journal, warns first about copies that could not be read, then asks
 * one Yes/No/Cancel question covering every readable card. Yes writes each card into the database
 * through Restore and queues the restored ones to be opened once the event loop runs. No asks once
 * more and then discards them, and Cancel leaves them in the journal. Each card is handled in its
 * own try, so one failing card does not stop the rest, and all failures are gathered into a single
 * message.
 */
#include "shell/uRecoveryPrompt.h"

#include "foundation/uErrors.h"
#include "persistence/uSqlDatabase.h"
#include "recovery/uRecoveryJournal.h"
#include "shell/uAppManager.h"
#include "shell/uDialogs.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <vector>

namespace {

// Every dialog of the prompt carries this one title.
const QString Title = QStringLiteral("Unsaved Cards");

// Two short lines a card, so that the message does not wrap them: who and when, then where and what.
QString CardList(const std::vector<TJournalCard> &cards) {
  // A card with an empty name shows a marker in its place rather than a blank before the comma.
  const auto named = [](const QString &name) { return name.isEmpty() ? QStringLiteral("<invalid>") : name; };
  QStringList lines;
  for (const TJournalCard &card : cards) {
    // First line: a bullet, the shooter, the card's date text and its shots text; the second,
    // indented, holds range and form.
    lines.append(QStringLiteral("\u2022 %1, %2: %3").arg(named(card.Shooter), card.DateText(), card.ShotsText()));
    lines.append(QStringLiteral("    %1, %2").arg(named(card.Range), named(card.Form)));
  }
  return lines.join(u'\n');
}

// Only the notes' messages are shown, separated by blank lines; nothing here removes the
// unreadable files.
void ShowUnreadable(const std::vector<TJournalNote> &notes) {
  QStringList lines;
  for (const TJournalNote &note : notes)
    lines.append(note.Message);
  TDialogs::Message(nullptr, Title,
                    notes.size() == 1
                        ? QStringLiteral("A copy of an unsaved card could not be read.")
                        : QStringLiteral("%1 copies of unsaved cards could not be read.").arg(notes.size()),
                    lines.join(QStringLiteral("\n\n")) +
                        QStringLiteral("\n\nThe files are left as they are; remove them once you no longer need them."),
                    diWarning, dbOK);
}

// Writes the cards into the database; those that cannot be restored are named and kept.
std::vector<QUuid> Restore(TShootSqlDatabase &database, std::vector<TJournalCard> &cards) {
  // Only the GUIDs of cards that were written are returned, so that only those are opened
  // afterwards.
  std::vector<QUuid> restored;
  QStringList failures;
  for (TJournalCard &card : cards) {
    // Each card gets its own try, so a card that fails still lets the following ones be written.
    try {
      RecoveryJournal::Restore(database, card);
      restored.push_back(card.Guid());
    } catch (const EVantoroError &error) {
      failures.append(error.Message());
    }
  }
  // One dialog after the loop lists every failure, rather than one dialog per card.
  if (!failures.isEmpty())
    TDialogs::Message(nullptr, Title,
                      failures.size() == 1
                          ? QStringLiteral("An unsaved card could not be restored.")
                          : QStringLiteral("%1 unsaved cards could not be restored.").arg(failures.size()),
                      failures.join(QStringLiteral("\n\n")) +
                          QStringLiteral("\n\nWhat could not be restored is kept and offered again at the next start."),
                      diError, dbOK);
  return restored;
}

void Discard(const std::vector<TJournalCard> &cards) {
  const bool one = cards.size() == 1;
  // Any answer but Yes returns before anything is discarded, leaving the cards in the journal.
  if (TDialogs::Message(
          nullptr, Title,
          one ? QStringLiteral("Discard the unsaved card and its shots for good?")
              : QStringLiteral("Discard the %1 unsaved cards and their shots for good?").arg(cards.size()),
          CardList(cards) + QStringLiteral("\n\nChoose No to keep %1 and be asked again at the next start.")
                                .arg(one ? QStringLiteral("it") : QStringLiteral("them")),
          diWarning, dbYesNo) != drYes)
    return;
  QStringList failures;
  // Discarding also goes card by card, gathering the failures into one error message.
  for (const TJournalCard &card : cards) {
    try {
      RecoveryJournal::Discard(card);
    } catch (const EVantoroError &error) {
      failures.append(error.Message());
    }
  }
  if (!failures.isEmpty())
    TDialogs::Error(nullptr, Title, QStringLiteral("Not every unsaved card could be discarded."),
                    failures.join(QStringLiteral("\n\n")));
}

} // namespace

void OfferUnsavedCards(TShootSqlDatabase &database) {
  // The journal is looked up by the database's file name.
  TJournalScan scan = RecoveryJournal::Find(database.FileName());
  // Unreadable copies are reported before the question, and even when no readable card remains.
  if (!scan.Unreadable.empty())
    ShowUnreadable(scan.Unreadable);
  std::vector<TJournalCard> &cards = scan.Cards;
  if (cards.empty())
    return;
  // One card and several get separate wordings rather than a count-built plural.
  const bool one = cards.size() == 1;
  const QString instruction =
      one ? QStringLiteral("Vantoro closed without saving 1 card: restore it?")
          : QStringLiteral("Vantoro closed without saving %1 cards: restore them?").arg(cards.size());
  const QString choices =
      one ? QStringLiteral("Yes saves the card into the database and opens it. No discards it. Cancel keeps it and "
                           "asks again at the next start.")
          : QStringLiteral("Yes saves the cards into the database and opens them. No discards them. Cancel keeps "
                           "them and asks again at the next start.");
  switch (TDialogs::Message(nullptr, Title, instruction, CardList(cards) + QStringLiteral("\n\n") + choices, diQuestion,
                            dbYesNoCancel)) {
  case drYes: {
    const std::vector<QUuid> restored = Restore(database, cards);
    // Opened once the program runs, over the database window.
    if (!restored.empty() && TAppManager::GetInstance().CanLoadTargets())
      QTimer::singleShot(0, QCoreApplication::instance(), [restored] {
        for (const QUuid &guid : restored)
          TAppManager::GetInstance().LoadTarget(guid);
      });
    break;
  }
  case drNo:
    Discard(cards);
    break;
  // Cancel, and closing the dialog, fall here and leave every card in the journal.
  default:
    break;
  }
}
