// The read-only scope: while it lives the connection reads the given tables and does nothing else,
// and says what a refused statement tried.

#include "PersistenceTestUtil.h"

#include "persistence/uSqlCondition.h"
#include "persistence/uSqlite.h"

using namespace PersistenceTest;

namespace {

// Returns the message of the database error the statement raises, or an empty string when it runs.
// A raised error with any other result code fails the expectation, but its message is still
// returned.
std::string Refusal(TSqliteConnection &connection, const QString &sql) {
  try {
    TSqliteStatement statement(connection, sql);
    statement.Execute();
  } catch (const EDatabaseError &e) {
    EXPECT_EQ(e.ResultCode(), 23) << sql.toStdString(); // SQLITE_AUTH
    return e.Message().toStdString();
  }
  return {};
}

TEST(ReadOnlyScope, RefusesEverythingButReadingWithAMessageSayingWhat) {
  TFreshDatabase fresh;
  TSqliteConnection &connection = fresh.Connection();
  const QString prefix =
      QStringLiteral("The test may only read the records of \"%1\", but it tried ").arg(fresh.Path());
  const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS other").arg(fresh.Path(QStringLiteral("other.db")));
  const struct {
    QString sql;
    const char *tried; // empty: allowed
  } cases[] = {
      {"SELECT count(*) FROM tblRecords r JOIN tblShooters s ON s.guid = r.shooterGuid", ""},
      {"SELECT * FROM vwRangeGroups", ""},
      {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) SELECT count(*) FROM n", ""},
      {"INSERT INTO tblShooters (guid, name) VALUES ('g', 'n')", "to change the table tblShooters"},
      {"UPDATE tblRecords SET comment = ''", "to change the table tblRecords"},
      {"DELETE FROM tblRecords", "to change the table tblRecords"},
      {"CREATE TABLE t (x)", "to change the structure of the database"},
      {"DROP TABLE tblRecords", "to change the structure of the database"},
      {"ANALYZE", "to change the structure of the database"},
      {attach, "to attach or detach a database"},
      {"BEGIN", "to begin or end a transaction"},
      {"PRAGMA user_version = 5", "to run the pragma user_version"},
      {"SELECT * FROM pragma_optimize", "to run the pragma optimize"},
      {"SELECT * FROM sqlite_master", ""},
      {"SELECT * FROM json_each('[1]')", "to read the table json_each"},
      {"SELECT load_extension('x')", "to call the function load_extension"},
  };
  {
    // The list names what may be read, and the last argument is the name that opens every refusal
    // message.
    const TSqliteReadOnlyScope scope(connection, {"tblRecords", "tblShooters", "tblRanges", "vwRangeGroups"},
                                     QStringLiteral("The test"));
    for (const auto &c : cases) {
      const QString tried = QString::fromLatin1(c.tried);
      EXPECT_EQ(Refusal(connection, c.sql), tried.isEmpty() ? std::string() : (prefix + tried + u'.').toStdString())
          << c.sql.toStdString();
    }
    // Scopes nest: the outer one holds again when an inner one ends.
    { const TRecordConditionScope inner(connection, QStringLiteral("comment <> ''")); }
    // The inner condition scope that just ended must leave the outer scope in force, so a delete
    // is still refused.
    EXPECT_EQ(Refusal(connection, QStringLiteral("DELETE FROM tblRecords")),
              (prefix + QStringLiteral("to change the table tblRecords.")).toStdString());
  }
  // With the scope gone, the same insert that was refused above now runs.
  EXPECT_EQ(Refusal(connection, QStringLiteral("INSERT INTO tblShooters (guid, name) VALUES ('g', 'n')")),
            std::string());
  // The refused attach must not have created the other file.
  EXPECT_FALSE(QFile::exists(fresh.Path(QStringLiteral("other.db"))));
}

} // namespace
