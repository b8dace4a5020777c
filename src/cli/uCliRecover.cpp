// vantoro-cli recover: the cards that a Vantoro which ended without saving (a crash, a kill, a flat
// battery) left in the recovery journal beside the database; with --apply they are written into
// the database as their windows would have written them on closing.

#include "cli/uCliCommon.h"
#include "cli/uCliText.h"

#include "foundation/uErrors.h"
#include "persistence/uSqlDatabase.h"
#include "recovery/uRecoveryJournal.h"

namespace {

int RunRecover(TCliContext &context) {
  const bool apply = context.TakeFlag(QStringLiteral("apply"));
  context.Positionals(0, 0);

  TJournalScan scan = RecoveryJournal::Find(context.DatabasePath());
  int result = 0;
  QTextStream &out = context.Out();
  QTextStream &err = context.Err();
  for (const TJournalNote &note : scan.Open)
    err << "vantoro-cli recover: " << note.Message << " It is left alone.\n";
  for (const TJournalNote &note : scan.Unreadable) {
    err << "vantoro-cli recover: " << note.Message << "\n";
    result = 2;
  }
  out << "Shooter\tDate\tRange\tForm\tShots\tGUID\n";
  for (const TJournalCard &card : scan.Cards)
    out << TsvRow({card.Shooter, DateTimeToSqlStr(card.Date()), card.Range, card.Form,
                   QString::number(card.ShotCount()), GuidToText(card.Guid())})
        << '\n';
  if (!apply)
    return result;

  int restored = 0;
  for (TJournalCard &card : scan.Cards) {
    try {
      RecoveryJournal::Restore(context.Database(), card);
      ++restored;
    } catch (const EVantoroError &error) {
      err << "vantoro-cli recover: " << error.Message() << "\n";
      result = 2;
    }
  }
  out << "restored\t" << restored << '\n';
  return result;
}

const TCliRegistrar registrar({QStringLiteral("recover"), QStringLiteral("recover [--apply]"),
                               QStringLiteral("list the cards that Vantoro closed without saving (shooter, date, "
                                              "range, form, shots); --apply saves them into the database"),
                               RunRecover});

} // namespace
