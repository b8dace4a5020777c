#pragma once

// Natural ordering of the names shown to the user: runs of digits compare by value ("Range 9"
// before "Range 10"), runs with a leading zero compare digit by digit ("x01" before "x1"),
// blanks are skipped, and other characters compare by the collation of the user's locale.

#include <QString>
#include <QStringList>

// Natural order without regard to letter case: negative, zero or positive.
int CompareTextNat(const QString &a, const QString &b);
// The same by the built-in algorithm: both texts upper-cased, then CompareWideStrNat.
int CompareWideTextNat(const QString &a, const QString &b);
// Natural order with regard to letter case: -1, 0 or +1.
int CompareWideStrNat(const QString &a, const QString &b);

// Sorts the list ascending by CompareTextNat. The sort is stable, so texts that compare equal
// (such as "a" and "A") keep their order. Name=value lines are sorted by the whole line.
void StringsSortNat(QStringList &list);

// A less-than by CompareTextNat, for ordered containers and sort calls.
struct TNaturalLess {
  bool operator()(const QString &a, const QString &b) const { return CompareTextNat(a, b) < 0; }
};
