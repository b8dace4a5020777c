/*
 * Checks TSqlWhere conditions against a real SQLite table in a temporary directory. Each test
 * inserts names, builds a condition, and compares the names selected in id order. Only the
 * condition's text is put into the SELECT, and its values are bound afterwards, so a test passes
 * only when the text holds placeholders that line up with the values. The tests cover joining
 * pieces with plain strings, IN lists (including an empty one), and an IN list longer than the
 * engine's parameter limit.
 */
#include "persistence/uSqlWhere.h"

#include "persistence/uSqlite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table of names: the rows a condition picks, in id order.
class SqlWhereTest : public ::testing::Test {
protected:
  // FDir is declared before FDb, so the directory already exists when the connection opens its
  // file; the member order decides this, not the initialiser list.
  SqlWhereTest() : FDb(FDir.filePath(QStringLiteral("where.db"))) {
    FDb.Exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); CREATE INDEX t_name ON t(name)"));
  }

  void Add(const QString &name) {
    TSqliteStatement insert(FDb, QStringLiteral("INSERT INTO t (name) VALUES (?)"));
    insert.BindText(1, name);
    insert.Execute();
  }

  // Prepares the statement from the condition text first and binds its values only after that.
  // ORDER BY id returns rows in insertion order, which every expected list relies on.
  QStringList Names(const TSqlWhere &where) {
    TSqliteStatement rows(FDb,
                          QStringLiteral("SELECT name FROM t WHERE ") + where.Text() + QStringLiteral(" ORDER BY id"));
    where.Bind(rows);
    QStringList names;
    while (rows.Step())
      names << rows.ColumnText(0);
    return names;
  }

  QTemporaryDir FDir;
  TSqliteConnection FDb;
};

TEST_F(SqlWhereTest, ValuesAreBoundNeverSpliced) {
  // The value holds both quote kinds and a comment marker. Spliced into the text, it would break
  // the query or match every row, so getting exactly one row back shows it was bound.
  const QString quoted = QStringLiteral("O'Hara\") OR 1 = 1 --");
  Add(QStringLiteral("Ann"));
  Add(quoted);
  Add(QStringLiteral("Bob"));

  const TSqlWhere one = TSqlWhere::Equals(QStringLiteral("name"), quoted);
  EXPECT_EQ(one.Text(), QStringLiteral("name = ?"));
  EXPECT_EQ(Names(one), QStringList{quoted});

  // Pieces keep their values in the order of their text.
  const TSqlWhere both = QStringLiteral("(") + TSqlWhere::Equals(QStringLiteral("name"), QStringLiteral("Bob")) +
                         QStringLiteral(" OR id = 1) AND name <> ") +
                         TSqlWhere(QStringLiteral("?"), {QStringLiteral("Ann")});
  // Bob's placeholder comes first in the text, so Bob comes first among the values.
  EXPECT_EQ(both.Values(), (QStringList{QStringLiteral("Bob"), QStringLiteral("Ann")}));
  // Trace: Ann (id 1) fails name <> 'Ann'; the quoted name (id 2) is neither Bob nor id 1; only
  // Bob (id 3) passes both parts.
  EXPECT_EQ(Names(both), QStringList{QStringLiteral("Bob")});

  const TSqlWhere list =
      TSqlWhere::In(QStringLiteral("name"), {quoted, QStringLiteral("Ann"), QStringLiteral("nobody")});
  // The result follows id order, not list order, and "nobody" matches no row.
  EXPECT_EQ(Names(list), (QStringList{QStringLiteral("Ann"), quoted}));
  // An empty list must still form valid SQL that matches no row.
  EXPECT_TRUE(Names(TSqlWhere::In(QStringLiteral("name"), {})).isEmpty());
}

// More values than the engine takes as separate parameters (32,766) in one list.
TEST_F(SqlWhereTest, InTakesListsBeyondTheEnginesParameterLimit) {
  // The transaction makes the 50,000 inserts commit together instead of one by one.
  TSqliteTransaction transaction(FDb);
  QStringList wanted;
  for (int i = 0; i < 50000; ++i) {
    // Eight zero-padded digits, e.g. 7 gives "{00000007}", so text order equals numeric order.
    const QString name = QStringLiteral("{%1}").arg(i, 8, 10, QLatin1Char('0'));
    Add(name);
    // Skips i = 1, 4, …, 49,999 (16,667 values), leaving 33,333 wanted names. With "{missing}"
    // that makes 33,334, above the 32,766 limit.
    if (i % 3 != 1)
      wanted << name;
  }
  transaction.Commit();
  wanted << QStringLiteral("{missing}");
  const QStringList found = Names(TSqlWhere::In(QStringLiteral("name"), wanted));
  // "{missing}" matches nothing, so exactly one fewer row comes back.
  ASSERT_EQ(found.size(), wanted.size() - 1);
  EXPECT_EQ(found.first(), QStringLiteral("{00000000}"));
  EXPECT_EQ(found.last(), QStringLiteral("{00049998}")); // 49,999 is left out
}

} // namespace
