#pragma once

// At start-up: the cards that a Vantoro which ended without saving left in the recovery journal of
// the database (see recovery/uRecoveryJournal.h) are offered back. Restored cards are written into
// the database, as their windows would have written them on closing, and opened again once the
// program runs; the shooter may also discard them, or keep them to be asked again at the next start.

class TShootSqlDatabase;

// Asks about the unsaved cards of `database`, if there are any. Runs before the database window is
// made, so that its lists show the restored cards. Never raises: what fails is shown and kept.
void OfferUnsavedCards(TShootSqlDatabase &database);
