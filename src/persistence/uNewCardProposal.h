#pragma once

// What a new card most likely is, so that the second card of an evening needs only OK: the
// shooter, range and form of the card added last, and the sights ("dope") of that shooter's latest
// card at that range.

#include <QString>

#include <optional>

class TShootSqlDatabase;

// The sight settings a card starts with.
struct TCardSights {
  double Foresight = 0.0;
  double Windage = 0.0;
  double Elevation = 0.0;
};

// The keys (guid texts) a new card is proposed with; empty where nothing is known.
struct TNewCardKeys {
  QString Shooter;
  QString Range;
  QString Form;
};

// The shooter, range and form of the card added to the database last; a key given in `chosen`
// (the shooter, range or form the user has selected) takes the place of the last card's.
TNewCardKeys ProposeNewCardKeys(TShootSqlDatabase &database, const TNewCardKeys &chosen = {});

// The sights of the shooter's latest card (by its date) at the range; nothing when the shooter has
// no card there.
std::optional<TCardSights> LatestSights(TShootSqlDatabase &database, const QString &shooterKey,
                                        const QString &rangeKey);
