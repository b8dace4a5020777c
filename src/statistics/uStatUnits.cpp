/*
 * Gives each output space a short mark and a word name from one table indexed by the enumerator.
 */
#include "statistics/uStatUnits.h"

#include <array>
#include <cstddef>

namespace {

struct TUnitNames {
  const char *Mark;
  const char *Name;
};

// Indexed by TStatOutput.
constexpr std::array<TUnitNames, 4> UnitNames{{
    {"mm", "millimetres"},
    {"'", "minutes"},
    {"'", "minutes"},
    {"in", "inches"},
}};
// Adding a space without its row stops compilation.
static_assert(soInches + 1 == int(UnitNames.size()), "one entry per space");

} // namespace

QString StatOutputUnit(TStatOutput output) { return QString::fromLatin1(UnitNames.at(std::size_t(output)).Mark); }

QString StatOutputUnitName(TStatOutput output) { return QString::fromLatin1(UnitNames.at(std::size_t(output)).Name); }
