/*
 * Proposes the keys and sights of a new card by querying the records table directly.
 * ProposeNewCardKeys takes the shooter, range and form of the highest-id record, then lets each
 * non-empty key the user chose replace its part. LatestSights picks the newest card of one shooter
 * at one range.
 */
#include "persistence/uNewCardProposal.h"

#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

TNewCardKeys ProposeNewCardKeys(TShootSqlDatabase &database, const TNewCardKeys &chosen) {
  TNewCardKeys keys;
  // Ids grow as cards are added, so the highest is the card added last.
  TSqliteStatement last(database.Connection(), QStringLiteral("SELECT shooterGuid, rangeGuid, formGuid FROM ") +
                                                   database.GetTableName(SqlTables::Records) +
                                                   QStringLiteral(" ORDER BY id DESC LIMIT 1"));
  // An empty table leaves all three keys empty, so the result holds only what the user chose.
  if (last.Step()) {
    keys.Shooter = last.ColumnText(0);
    keys.Range = last.ColumnText(1);
    keys.Form = last.ColumnText(2);
  }
  // Each key is replaced on its own. For example, a last card (A, R, F) with only Range R2 chosen
  // gives (A, R2, F).
  if (!chosen.Shooter.isEmpty())
    keys.Shooter = chosen.Shooter;
  if (!chosen.Range.isEmpty())
    keys.Range = chosen.Range;
  if (!chosen.Form.isEmpty())
    keys.Form = chosen.Form;
  return keys;
}

std::optional<TCardSights> LatestSights(TShootSqlDatabase &database, const QString &shooterKey,
                                        const QString &rangeKey) {
  // Without both keys there is nothing to match, so no query runs.
  if (shooterKey.isEmpty() || rangeKey.isEmpty())
    return std::nullopt;
  // Cards of the same date are ordered by the higher id, so the one added later among them wins.
  TSqliteStatement latest(database.Connection(),
                          QStringLiteral("SELECT foresight, windage, elevation FROM ") +
                              database.GetTableName(SqlTables::Records) +
                              QStringLiteral(" WHERE shooterGuid = ? AND rangeGuid = ? ORDER BY date DESC, id DESC "
                                             "LIMIT 1"));
  latest.BindText(1, shooterKey);
  latest.BindText(2, rangeKey);
  if (!latest.Step())
    return std::nullopt;
  return TCardSights{latest.ColumnDouble(0), latest.ColumnDouble(1), latest.ColumnDouble(2)};
}
