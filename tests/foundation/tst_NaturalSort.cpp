/*
 * Tests natural text ordering, where runs of digits compare by numeric value so "9" sorts before
 * "10". The Text functions fold letter case and the Str function keeps it. The table also fixes
 * the tie-breaks: a blank between letters makes no difference, while a trailing blank or one that
 * splits a number does. Each test sets an English default locale through TDefaultLocale, because
 * letter order follows that locale's collation. The last test sorts random names and checks every
 * neighbouring pair.
 */
#include "foundation/NaturalSort.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reduces a comparison to -1, 0 or 1, so the table can hold plain signs whatever magnitude the
// comparison returns.
int Sign(int value) { return (value > 0) - (value < 0); }

using TestSupport::TDefaultLocale;

} // namespace

TEST(NaturalOrder, ComparesCaseInsensitively) {
  const TDefaultLocale english(QLocale(QLocale::English, QLocale::Australia));
  struct Case {
    const char *a;
    const char *b;
    int order;
  };
  const Case cases[] = {{"Range 9", "Range 10", -1},
                        {"x01", "x1", -1},
                        {"a", "B", -1},
                        {"a", "A", 0},
                        {"", "", 0},
                        {"", "a", -1},
                        {"Range", "Range 1", -1},
                        {"x2y", "x10y", -1},
                        {"a10b2", "a10b10", -1},
                        {"item 007", "item 7", -1},
                        {"x001", "x01", -1},
                        {"Range 2", "range 2", 0},
                        {"a b", "ab", 0},
                        {"abc", "abc ", -1},
                        {"9", "10", -1},
                        {"100", "99", 1},
                        {"12 3", "123", -1},
                        {"Zebra", "apple", 1},
                        {"file2.txt", "file10.txt", -1},
                        {"1.5", "1.10", -1},
                        {"0", "00", -1},
                        {"#1", "1", -1}};
  for (const Case &c : cases) {
    // Each pair is checked in both orders to confirm the result flips.
    EXPECT_EQ(Sign(CompareTextNat(c.a, c.b)), c.order) << c.a << " | " << c.b;
    EXPECT_EQ(Sign(CompareTextNat(c.b, c.a)), -c.order) << c.b << " | " << c.a;
    // The wide case-insensitive variant must match CompareTextNat exactly, not just in sign.
    EXPECT_EQ(CompareWideTextNat(c.a, c.b), CompareTextNat(c.a, c.b)) << c.a << " | " << c.b;
  }
}

TEST(NaturalOrder, CaseSensitiveVariantTellsCasesApart) {
  const TDefaultLocale english(QLocale(QLocale::English, QLocale::Australia));
  // The case-sensitive variant must never call "a" and "A" equal, and swapping them must negate
  // the result exactly.
  EXPECT_NE(CompareWideStrNat("a", "A"), 0);
  EXPECT_EQ(CompareWideStrNat("a", "A"), -CompareWideStrNat("A", "a"));
  EXPECT_EQ(CompareWideStrNat("Range 9", "Range 10"), -1);
  // By the English collation letters come in alphabetical order whatever their case.
  EXPECT_EQ(CompareWideStrNat("a", "B"), -1);
  EXPECT_EQ(CompareWideStrNat("B", "c"), -1);
}

TEST(NaturalOrder, SortsListsAndNameValueLines) {
  const TDefaultLocale english(QLocale(QLocale::English, QLocale::Australia));
  QStringList names = {"Range 10", "range 9", "Range 1", "x1", "x01", "B", "a", "A"};
  // Sorts in place. "a" and "A" compare equal, and the expected list keeps them in their input
  // order.
  StringsSortNat(names);
  EXPECT_EQ(names, QStringList({"a", "A", "B", "Range 1", "range 9", "Range 10", "x01", "x1"}));

  // Whole name=value lines are compared naturally, so numbers in both the name and the value order
  // by value: "Lot 2" comes before "Lot 12".
  QStringList tags = {"Wind=10", "Light=dull", "Wind=9", "Ammunition=Lot 12", "Ammunition=Lot 2"};
  StringsSortNat(tags);
  EXPECT_EQ(tags, QStringList({"Ammunition=Lot 2", "Ammunition=Lot 12", "Light=dull", "Wind=9", "Wind=10"}));

  QStringList empty;
  StringsSortNat(empty);
  EXPECT_TRUE(empty.isEmpty());

  // TNaturalLess gives the same order as a strict less-than for standard algorithms.
  EXPECT_TRUE(TNaturalLess()("Range 9", "Range 10"));
  EXPECT_FALSE(TNaturalLess()("Range 10", "Range 9"));
}

TEST(NaturalOrder, RandomNamesSortConsistently) {
  // Names made of few characters meet every branch: blanks, leading zeros, digit runs, letters.
  const TDefaultLocale english(QLocale(QLocale::English, QLocale::Australia));
  // Digits with a repeated zero, a blank and letters in both cases, so short names still mix every
  // kind of run.
  const QString alphabet = QStringLiteral("0019 aAb");
  // A fixed seed makes a failure repeat with the same names.
  QRandomGenerator random(20240611);
  QStringList names;
  for (int i = 0; i < 400; ++i) {
    QString name;
    // Lengths run from 0 to 5, so empty names are included.
    for (int n = random.bounded(0, 6); n > 0; --n)
      name += alphabet[random.bounded(alphabet.size())];
    names << name;
  }
  StringsSortNat(names);
  // Each neighbour pair is checked with the comparison itself, so a sort that disagrees with
  // CompareTextNat anywhere shows up as a pair out of order.
  for (qsizetype i = 1; i < names.size(); ++i)
    ASSERT_LE(CompareTextNat(names[i - 1], names[i]), 0)
        << '"' << names[i - 1].toStdString() << "\" before \"" << names[i].toStdString() << '"';
}
