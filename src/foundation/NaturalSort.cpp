#include "foundation/NaturalSort.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool IsDigit(QStringView text, qsizetype pos) { return pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; }

// Two single characters by the collation of the user's locale, -1, 0 or +1. Building a collator
// is costly, so each thread keeps one and rebuilds it only when the default locale changes.
int CollateChars(QChar a, QChar b) {
  if (a == b)
    return 0;
  struct TCachedCollator {
    QLocale Locale;
    QCollator Collator;
  };
  thread_local std::optional<TCachedCollator> cache;
  const QLocale locale;
  if (!cache || cache->Locale != locale)
    cache.emplace(TCachedCollator{locale, QCollator(locale)});
  const int order = cache->Collator.compare(QStringView(&a, 1), QStringView(&b, 1));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Digit runs that start with a zero are compared like decimals after a point: digit by digit,
// the shorter run first when one is a prefix of the other.
int CompareLeftAligned(QStringView a, qsizetype ia, QStringView b, qsizetype ib) {
  for (;; ++ia, ++ib) {
    const bool digitA = IsDigit(a, ia);
    const bool digitB = IsDigit(b, ib);
    if (!digitA && !digitB)
      return 0;
    if (!digitA)
      return -1;
    if (!digitB)
      return 1;
    if (a[ia] != b[ib])
      return a[ia] < b[ib] ? -1 : 1;
  }
}

// Other digit runs are compared as integers: the longer run is the larger; between runs of the
// same length the first differing digit decides.
int CompareRightAligned(QStringView a, qsizetype ia, QStringView b, qsizetype ib) {
  int bias = 0;
  for (;; ++ia, ++ib) {
    const bool digitA = IsDigit(a, ia);
    const bool digitB = IsDigit(b, ib);
    if (!digitA && !digitB)
      return bias;
    if (!digitA)
      return -1;
    if (!digitB)
      return 1;
    if (bias == 0 && a[ia] != b[ib])
      bias = a[ia] < b[ib] ? -1 : 1;
  }
}

int CompareNatural(QStringView a, QStringView b) {
  if (a.isEmpty())
    return b.isEmpty() ? 0 : -1;
  if (b.isEmpty())
    return 1;

  qsizetype ia = 0;
  qsizetype ib = 0;
  while (ia < a.size() && ib < b.size()) {
    while (ia < a.size() && a[ia] == u' ')
      ++ia;
    while (ib < b.size() && b[ib] == u' ')
      ++ib;
    if (ia >= a.size() || ib >= b.size())
      break;

    const bool digits = IsDigit(a, ia) && IsDigit(b, ib);
    int result = 0;
    if (!digits)
      result = CollateChars(a[ia], b[ib]);
    else if (a[ia] == u'0' || b[ib] == u'0')
      result = CompareLeftAligned(a, ia, b, ib);
    else
      result = CompareRightAligned(a, ia, b, ib);
    if (result != 0)
      return result;
    // An equal digit run is walked again from its next character.
    ++ia;
    ++ib;
  }

  const bool restA = ia < a.size();
  const bool restB = ib < b.size();
  if (!restA && restB)
    return -1;
  if (restA && !restB)
    return 1;
  return 0;
}

} // namespace

int CompareWideStrNat(const QString &a, const QString &b) { return CompareNatural(a, b); }

int CompareWideTextNat(const QString &a, const QString &b) { return CompareNatural(a.toUpper(), b.toUpper()); }

int CompareTextNat(const QString &a, const QString &b) { return CompareWideTextNat(a, b); }

void StringsSortNat(QStringList &list) {
  // Upper-case every text once rather than at every comparison. A stable merge sort is used, as
  // it stays within the list whatever the comparison answers.
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(list.size());
  for (QString &text : list)
    keyed.emplace_back(text.toUpper(), std::move(text));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &x, const auto &y) { return CompareNatural(x.first, y.first) < 0; });
  list.clear();
  for (auto &item : keyed)
    list.append(std::move(item.second));
}
