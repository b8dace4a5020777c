/*
 * Returns the first failed check in a fixed order: blank name (spaces only count as blank), empty
 * sighters, empty shots, sighters not an integer, shots not an integer. The integer parse only
 * tests the text, and the value it produces is ignored. A default TFormCheck, with fcfNone, means
 * all checks passed.
 */
#include "editors/uFormInput.h"

#include "foundation/uGlobal.h"

#include <cstdint>

TFormCheck FormSanityCheck(const QString &name, const QString &sighters, const QString &shots) {
  std::int64_t value = 0;
  if (name.trimmed().isEmpty())
    return {fcfName, QStringLiteral("The form must have a name"), QString()};
  if (sighters.isEmpty())
    return {fcfSighters, QStringLiteral("You must declare the number of sighters"), QString()};
  if (shots.isEmpty())
    return {fcfShots, QStringLiteral("You must declare a number of shots"), QString()};
  if (!TryStrToInt(sighters, value))
    return {fcfSighters, QStringLiteral("You must declare a valid number of sighters"), QStringLiteral("0")};
  if (!TryStrToInt(shots, value))
    return {fcfShots, QStringLiteral("You must declare a valid number of shots"), QStringLiteral("1")};
  return {};
}
