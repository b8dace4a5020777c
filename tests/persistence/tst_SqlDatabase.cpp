/*
 * Tests the SQLite layer under the shoot database. It checks the schema of a fresh database and
 * its match with the template the build produces, and the errors raised for files and folders that
 * cannot hold a database. It also covers statement errors, transaction guards and savepoints,
 * restores inside transactions, connections handed to one thread, and the upgrade from structure
 * version 2 to 3 in a main and an attached database. Some error tests use POSIX calls and the
 * chattr tool, and they skip where the user can write anyway.
 */
#include "PersistenceTestUtil.h"

#include "persistence/uSqlDatabaseSchema.h"
#include "persistence/uSqlite.h"
#include "persistence/uSqliteBackup.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <climits>
#include <thread>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace PersistenceTest;

namespace {

// The schema of a database as the engine stores it: every object's type, name and statement.
QStringList SchemaOf(TSqliteConnection &connection) {
  // Ordering by type and name makes the lists comparable between two databases whose objects were
  // created in a different order.
  return QueryColumn(connection, QStringLiteral("SELECT type || ' ' || name || ': ' || sql FROM sqlite_master "
                                                "ORDER BY type, name"));
}

// A database of structure version 2: no isMiss, no range defaults, group or hidden flag, no views.
void CreateVersion2(const QString &path, bool withVersionRow = true, bool withSettingsTable = true) {
  // A plain connection rather than the facade is used, so no current structure is added and the
  // tables stay as version 2 had them.
  TSqliteConnection connection(path);
  if (withSettingsTable)
    connection.Exec(QStringLiteral("CREATE TABLE vantoro (setting TEXT, value TEXT)"));
  if (withSettingsTable && withVersionRow)
    connection.Exec(QStringLiteral("INSERT INTO vantoro VALUES ('version', '2')"));
  connection.Exec(QStringLiteral(
      "CREATE TABLE tblShooters (id INTEGER PRIMARY KEY, guid TEXT, name TEXT);"
      "CREATE TABLE tblForms (id INTEGER PRIMARY KEY, guid TEXT, name TEXT, sighters INTEGER, shots INTEGER);"
      "CREATE TABLE tblRanges (id INTEGER PRIMARY KEY, guid TEXT, name TEXT, distance TEXT, measurement TEXT,"
      " width INTEGER, height INTEGER);"
      "CREATE TABLE tblRangesRings (id INTEGER PRIMARY KEY, rangeId INTEGER, radius REAL, scoreDisplay TEXT,"
      " scoreMajorVal REAL, scoreMinorVal REAL, colourRing INTEGER, colourBorder INTEGER);"
      "CREATE TABLE tblRecords (id INTEGER PRIMARY KEY, guid TEXT, shooterGuid TEXT, rangeGuid TEXT, formGuid TEXT,"
      " date INTEGER, comment TEXT, elevation REAL, windage REAL, foresight REAL, sightersDone INTEGER,"
      " updateStamp INTEGER);"
      "CREATE TABLE tblRecordsShots (recordId INTEGER, number INTEGER, display TEXT, isSighter INTEGER,"
      " positionX INTEGER, positionY INTEGER, call TEXT, sightX REAL, sightY REAL);"
      "CREATE TABLE tblTags (id INTEGER PRIMARY KEY, tag TEXT, value TEXT);"
      "CREATE TABLE tblRecordsTags (recordGuid TEXT, tagId INTEGER);"));
}

// The tblRanges columns at version 3 in order, each as name and declared type: the seven version 2
// columns followed by the five added ones.
const QStringList Version3Ranges = {"id INTEGER",
                                    "guid TEXT",
                                    "name TEXT",
                                    "distance TEXT",
                                    "measurement TEXT",
                                    "width INTEGER",
                                    "height INTEGER",
                                    "defScoreMajorVal REAL",
                                    "defScoreMinorVal REAL",
                                    "defScoreDisplay TEXT",
                                    "rangeGroup TEXT",
                                    "isHidden INTEGER"};

} // namespace

// Checks a fresh database at version 3 table by table, comparing each table's columns in order. It
// then checks the exact set of indexes whose names start with IDX, and the two views.
TEST(SqlDatabaseSchema, FreshDatabaseHasEveryTableColumnIndexAndView) {
  TFreshDatabase fresh;
  TSqliteConnection &db = fresh.Connection();
  EXPECT_EQ(fresh.Db().GetVersion(), 3);

  const struct {
    const char *table;
    QStringList columns;
  } tables[] = {
      {"vantoro", {"setting TEXT", "value TEXT"}},
      {"tblShooters", {"id INTEGER", "guid TEXT", "name TEXT"}},
      {"tblForms", {"id INTEGER", "guid TEXT", "name TEXT", "sighters INTEGER", "shots INTEGER"}},
      {"tblRanges", Version3Ranges},
      {"tblRangesRings",
       {"id INTEGER", "rangeId INTEGER", "radius REAL", "scoreDisplay TEXT", "scoreMajorVal REAL", "scoreMinorVal REAL",
        "colourRing INTEGER", "colourBorder INTEGER"}},
      {"tblRecords",
       {"id INTEGER", "guid TEXT", "shooterGuid TEXT", "rangeGuid TEXT", "formGuid TEXT", "date INTEGER",
        "comment TEXT", "elevation REAL", "windage REAL", "foresight REAL", "sightersDone INTEGER",
        "updateStamp INTEGER"}},
      {"tblRecordsShots",
       {"recordId INTEGER", "number INTEGER", "display TEXT", "isSighter INTEGER", "positionX INTEGER",
        "positionY INTEGER", "call TEXT", "sightX REAL", "sightY REAL", "isMiss INTEGER"}},
      {"tblTags", {"id INTEGER", "tag TEXT", "value TEXT"}},
      {"tblRecordsTags", {"recordGuid TEXT", "tagId INTEGER"}},
  };
  for (const auto &t : tables) {
    // Existence is checked first, so a missing table is reported by name and not only as an empty
    // column list.
    EXPECT_TRUE(fresh.Db().TableExists(QString::fromLatin1(t.table))) << t.table;
    EXPECT_EQ(TableColumns(db, QString::fromLatin1(t.table)), t.columns) << t.table;
  }

  // Only the IDX-prefixed indexes are listed, which leaves out the ones the engine creates itself.
  const QStringList indexes = QueryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                             "AND name LIKE 'IDX%' ORDER BY name"));
  EXPECT_EQ(indexes, (QStringList{"IDX_tblRangesGroup", "IDX_tblRangesHidden", "IDX_tblRecordsShooter",
                                  "IDX_tblRecordsShotsNumber", "IDX_tblRecordsShotsRecord", "IDX_tblRecordsTagId",
                                  "IDX_tblRecordsTagsRecord", "IDX_tblRecordsTagsRecordTagId", "IDX_tblTagsTag",
                                  "IDX_tblTagsTagValue", "IDX_tblTagsValue"}));
  EXPECT_EQ(QueryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")),
            (QStringList{"vwRangeGroups", "vwRecordTagValues"}));
}

// The template the build places beside the test binary must hold the same schema text as a
// database the program creates, and exactly one setting, version=3.
TEST(SqlDatabaseSchema, BuiltTemplateEqualsTheProgramsOwnEmptyDatabase) {
  const QString templatePath = TestSupport::BinDir() + QStringLiteral("/Vantoro.db");
  ASSERT_TRUE(QFileInfo::exists(templatePath)) << "the build makes " << templatePath.toStdString();
  // Opened read-only so the comparison cannot alter the template.
  TSqliteConnection built(templatePath, TSqliteConnection::somReadOnly);
  TFreshDatabase fresh;
  EXPECT_EQ(SchemaOf(built), SchemaOf(fresh.Connection()));
  EXPECT_EQ(QueryColumn(built, QStringLiteral("SELECT setting || '=' || value FROM vantoro")),
            QStringList{QStringLiteral("version=3")});
}

// A zero-byte file is taken as a new database, and constructing the facade gives it the whole
// structure at version 3. The upper-case name shows that TableExists ignores letter case.
TEST(SqlDatabaseSchema, EmptyFileGetsTheStructure) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("empty.db"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TShootSqlDatabase database(path);
  EXPECT_EQ(database.GetVersion(), 3);
  EXPECT_TRUE(database.TableExists(QStringLiteral("TBLRECORDS")));
}

// Each path must fail in the constructor with an EDatabaseError whose message contains the path.
// Text that is no database and a path below missing folders may give any cause. A FIFO, a
// directory, a symbolic link to the FIFO and the optional device must be reported as not a file. A
// failed open must not create the missing folders.
TEST(SqlDatabaseErrors, BrokenFilesGiveAnErrorNamingTheFile) {
  QTemporaryDir dir;
  const QString notADatabase = dir.filePath(QStringLiteral("notes.db"));
  {
    QFile file(notADatabase);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("These are my shooting notes, not a database.\n").repeated(200));
  }
  const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/Vantoro.db"));
  // Not files at all: a pipe (which would be read for ever), a folder and a link to the pipe.
  const QString pipe = dir.filePath(QStringLiteral("pipe.db"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.db"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.db")));
  const QString link = dir.filePath(QStringLiteral("link.db"));
  // The link points at the FIFO, so following links must not get past the not-a-file check.
  ASSERT_TRUE(QFile::link(pipe, link));

  QStringList paths{notADatabase, missingFolder, pipe, folder, link};
  // A device that swallows what is written and reads as empty would take the database's writes
  // without a word (made in the test's folder where the system allows it).
  const QString sink = dir.filePath(QStringLiteral("sink.db"));
  // mknod may be refused for this user; the device case is then left out instead of failing.
  if (::mknod(QFile::encodeName(sink).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    paths << sink;

  for (const QString &path : paths) {
    try {
      TShootSqlDatabase database(path);
      // Reaching this line means the constructor accepted a path it should have refused.
      ADD_FAILURE() << "opened " << path.toStdString();
    } catch (const EDatabaseError &error) {
      EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
      // What is no file is called so, not a disk error.
      if (path != notADatabase && path != missingFolder) {
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral(", not a file"))) << error.Message().toStdString();
      }
    }
  }
  EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

// A database is created and closed, then made read-only for everyone, and opening it for writing
// must fail with a message naming the path and saying read-only. If this user can still write, the
// file is made immutable with chattr, or the test is skipped. The immutable flag is cleared at the
// end so the temporary folder can be removed.
TEST(SqlDatabaseErrors, ReadOnlyFileGivesAnErrorNamingTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Vantoro.db"));
  { TShootSqlDatabase created(path); }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  bool immutable = false;
  // access with W_OK tells whether this user could still write despite the permission bits.
  if (access(QFile::encodeName(path).constData(), W_OK) == 0) {
    // The super-user writes any file whatever its permissions; an immutable file it cannot write.
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    if (!immutable)
      GTEST_SKIP() << "cannot make a file read-only for this user";
  }
  try {
    TShootSqlDatabase database(path);
    ADD_FAILURE() << "opened a read-only file for writing";
  } catch (const EDatabaseError &error) {
    EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(QStringLiteral("read-only"))) << error.Message().toStdString();
  }
  if (immutable)
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
}

// The connection itself must say which part of the folder path is wrong: a folder that does not
// exist, or a parent that is an ordinary file. Messages are matched only at their start, so more
// detail may follow.
TEST(SqlDatabaseErrors, AFolderThatCannotHoldTheDatabaseIsNamedAsTheCause) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("notes.txt"));
  {
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  }
  struct TCase {
    QString Path;
    QString Cause;
  };
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/Vantoro.db"));
  const QString belowAFile = file + QStringLiteral("/Vantoro.db");
  const TCase cases[] = {
      {missing, QStringLiteral("The folder of the database \"%1\" does not exist").arg(missing)},
      {belowAFile,
       QStringLiteral("The folder of the database \"%1\" is not a folder: \"%2\" is a file").arg(belowAFile, file)},
  };
  for (const TCase &c : cases) {
    try {
      TSqliteConnection connection(c.Path);
      ADD_FAILURE() << "opened " << c.Path.toStdString();
    } catch (const EDatabaseError &error) {
      EXPECT_TRUE(error.Message().startsWith(c.Cause)) << error.Message().toStdString();
    }
  }
}

// The database is created while its folder is writable, then the folder loses write permission.
// The first write must fail with a message naming both the file and the folder. Write permission
// is given back before a skip and again at the end, so the temporary folder can be deleted.
TEST(SqlDatabaseErrors, AReadOnlyFolderIsNamedWhenWritingFails) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/Vantoro.db");
  { TShootSqlDatabase created(path); }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  bool immutable = false;
  if (access(QFile::encodeName(folder).constData(), W_OK) == 0) {
    // The super-user writes into any folder whatever its permissions; an immutable one it cannot.
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    if (!immutable) {
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      GTEST_SKIP() << "cannot make a folder read-only for this user";
    }
  }
  try {
    // The file itself can be written; the journal beside it cannot.
    TSqliteConnection connection(path);
    connection.Exec(QStringLiteral("INSERT INTO tblTags (tag, value) VALUES ('Rifle', 'A')"));
    ADD_FAILURE() << "wrote into a read-only folder";
  } catch (const EDatabaseError &error) {
    EXPECT_TRUE(error.Message().startsWith(
        QStringLiteral("The database \"%1\" cannot be written: the folder \"%2\" is read-only").arg(path, folder)))
        << error.Message().toStdString();
  }
  if (immutable)
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The same tag and value a second time is refused with result code 19, which the error also
// reports as a constraint failure, and the message names the database file. Preparing against an
// unknown table throws. Reading a column the query does not return throws too, while the lookup by
// column name ignores letter case.
TEST(SqlDatabaseErrors, StatementErrorsCarryTheResultCode) {
  TFreshDatabase fresh;
  TSqliteConnection &db = fresh.Connection();
  db.Exec(QStringLiteral("INSERT INTO tblTags (tag, value) VALUES ('Rifle', 'A')"));
  try {
    db.Exec(QStringLiteral("INSERT INTO tblTags (tag, value) VALUES ('Rifle', 'A')"));
    ADD_FAILURE() << "duplicate pair accepted";
  } catch (const EDatabaseError &error) {
    EXPECT_EQ(error.ResultCode(), 19);
    EXPECT_TRUE(error.IsConstraint());
    EXPECT_TRUE(error.Message().contains(fresh.Path()));
  }
  // A double-quoted text is never a string literal.
  EXPECT_THROW(db.Exec(QStringLiteral("INSERT INTO tblShooters (guid, name) VALUES (\"x\", \"y\")")), EDatabaseError);
  EXPECT_THROW(TSqliteStatement bad(db, QStringLiteral("SELECT * FROM tblNothing")), EDatabaseError);
  TSqliteStatement query(db, QStringLiteral("SELECT tag AS Tag FROM tblTags"));
  ASSERT_TRUE(query.Step());
  EXPECT_EQ(query.ColumnText(QStringLiteral("TAG")), QStringLiteral("Rifle"));
  EXPECT_THROW(query.ColumnText(QStringLiteral("value")), EDatabaseError);
}

// Two rounds of an outer guard around a nested one. In the first, the nested savepoint commits but
// the outer guard ends uncommitted, so both inserts vanish. In the second, the nested guard ends
// uncommitted and only its insert is undone before the outer commit. One name remains, and no
// transaction is open after either round.
TEST(SqlDatabaseErrors, TransactionGuardRollsBackUnlessCommittedAndNests) {
  TFreshDatabase fresh;
  TSqliteConnection &db = fresh.Connection();
  auto insert = [&db](const char *guid, const char *name) {
    db.Exec(QStringLiteral("INSERT INTO tblShooters (guid, name) VALUES ('%1', '%2')")
                .arg(QLatin1String(guid), QLatin1String(name)));
  };
  {
    TSqliteTransaction transaction(db);
    insert("g1", "Kept out");
    {
      // A nested guard is a savepoint: committing it keeps its work inside the outer transaction.
      TSqliteTransaction nested(db);
      EXPECT_TRUE(nested.IsNested());
      insert("g2", "Kept out too");
      nested.Commit();
    }
  } // the outer guard was not committed: everything goes
  EXPECT_FALSE(db.InTransaction());
  {
    TSqliteTransaction transaction(db);
    insert("g3", "Kept");
    {
      TSqliteTransaction nested(db);
      insert("g4", "Undone alone");
    } // only the nested guard's work is undone
    transaction.Commit();
  }
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(QueryColumn(db, QStringLiteral("SELECT name FROM tblShooters")), QStringList{QStringLiteral("Kept")});
}

// SaveTo copies the database while tblShooters is still empty. A restore during a guarded
// transaction throws and leaves the transaction and its insert for the guard to commit. A
// transaction opened by a raw BEGIN with no guard is rolled back by the restore, which then brings
// the empty copy back.
TEST(SqlDatabaseErrors, ARestoreEndsOnlyATransactionNoGuardHolds) {
  TFreshDatabase fresh;
  TSqliteConnection &db = fresh.Connection();
  const QString backup = fresh.Path(QStringLiteral("copy.db"));
  SqliteBackup::SaveTo(db, backup);
  const auto names = [&db] { return QueryColumn(db, QStringLiteral("SELECT name FROM tblShooters")); };

  // A guard's open transaction is its own to end: the restore is refused and the work stays.
  {
    TSqliteTransaction transaction(db);
    db.Exec(QStringLiteral("INSERT INTO tblShooters (guid, name) VALUES ('g1', 'Being written')"));
    EXPECT_THROW(SqliteBackup::RestoreFrom(db, backup), EDatabaseError);
    ASSERT_TRUE(db.InTransaction());
    transaction.Commit();
  }
  EXPECT_EQ(names(), QStringList{QStringLiteral("Being written")});

  // A transaction left open with no guard (as a failed rollback leaves it) is rolled back, and the
  // copy comes in.
  db.Exec(QStringLiteral("BEGIN TRANSACTION; INSERT INTO tblShooters (guid, name) VALUES ('g2', 'Abandoned')"));
  SqliteBackup::RestoreFrom(db, backup);
  EXPECT_FALSE(db.InTransaction());
  EXPECT_TRUE(names().isEmpty());
}

// While a TDatabaseHandOver made on another thread is alive, only that thread may run or prepare
// statements, and the main thread's calls throw. The atomic flags order the steps: the main thread
// waits until the hand-over exists, checks the refusals, then lets the worker end. Destroying the
// hand-over gives the connection back.
TEST(SqlDatabaseCore, HandedOverConnectionRefusesOtherThreads) {
  TFreshDatabase fresh;
  TSqliteConnection &db = fresh.Connection();
  std::atomic<bool> taken{false}, release{false};
  std::thread task([&] {
    const TDatabaseHandOver handOver(db);
    taken = true;
    db.Exec(QStringLiteral("SELECT 1")); // the owner may
    while (!release)
      std::this_thread::yield();
  });
  while (!taken)
    std::this_thread::yield();
  EXPECT_THROW(db.Exec(QStringLiteral("SELECT 1")), EDatabaseError);
  EXPECT_THROW(db.Prepare(QStringLiteral("SELECT 1")), EDatabaseError);
  release = true;
  task.join();
  EXPECT_NO_THROW(db.Exec(QStringLiteral("SELECT 1"))); // given back
}

// Opening a version 2 file with the facade does not upgrade it; StructureCheck does. It adds the
// new range columns, isMiss as the last shot column, two range indexes and two views. A second
// StructureCheck must run a single statement.
TEST(SqlDatabaseUpgrade, Version2IsUpgradedOnceAndThenLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.db"));
  CreateVersion2(path);
  TShootSqlDatabase database(path);
  EXPECT_EQ(database.GetVersion(), 2);
  database.StructureCheck();

  TSqliteConnection &db = database.Connection();
  EXPECT_EQ(database.GetVersion(), 3);
  EXPECT_EQ(TableColumns(db, QStringLiteral("tblRanges")), Version3Ranges);
  EXPECT_EQ(TableColumns(db, QStringLiteral("tblRecordsShots")).last(), QStringLiteral("isMiss INTEGER"));
  // Indexes whose names start with sqlite belong to the engine and are left out.
  EXPECT_EQ(QueryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('view', 'index') "
                                           "AND name NOT LIKE 'sqlite%' ORDER BY name")),
            (QStringList{"IDX_tblRangesGroup", "IDX_tblRangesHidden", "vwRangeGroups", "vwRecordTagValues"}));

  TStatementLog log(db);
  database.StructureCheck();
  EXPECT_EQ(log.Statements().size(), 1) << log.Statements().join('\n').toStdString(); // the version query
}

// A settings table with no version row reads as version 0. StructureCheck still brings tblRanges
// to the version 3 columns, a second check must not throw, and no version row is written. With no
// settings table at all the version reads as INT_MAX, and StructureCheck leaves tblRanges at its
// seven version 2 columns.
TEST(SqlDatabaseUpgrade, MissingVersionRowOrSettingsTable) {
  QTemporaryDir dir;
  {
    const QString path = dir.filePath(QStringLiteral("norow.db"));
    CreateVersion2(path, false);
    TShootSqlDatabase database(path);
    EXPECT_EQ(database.GetVersion(), 0);
    database.StructureCheck();
    database.StructureCheck(); // the statements fail harmlessly the second time
    EXPECT_EQ(database.GetVersion(), 0);
    EXPECT_EQ(QueryInt(database.Connection(), QStringLiteral("SELECT count(*) FROM vantoro")), 0);
    EXPECT_EQ(TableColumns(database.Connection(), QStringLiteral("tblRanges")), Version3Ranges);
  }
  {
    const QString path = dir.filePath(QStringLiteral("nosettings.db"));
    CreateVersion2(path, false, false);
    TShootSqlDatabase database(path);
    EXPECT_EQ(database.GetVersion(), INT_MAX);
    database.StructureCheck();
    EXPECT_EQ(TableColumns(database.Connection(), QStringLiteral("tblRanges")).size(), 7);
  }
}

// An old file attached under the alias import is reached through a shared facade whose name makes
// table names carry the alias, so TableExists looks only in that schema. StructureCheck on it
// upgrades the attached file to version 3, and the main database stays at 3. After detaching, the
// file opened alone must still read its view and have both range indexes.
TEST(SqlDatabaseUpgrade, AttachedDatabaseIsUpgradedAndStaysReadableOnItsOwn) {
  TFreshDatabase fresh;
  const QString other = fresh.Path(QStringLiteral("import.db"));
  CreateVersion2(other);
  fresh.Db().AttachDatabase(other, QStringLiteral("import"));
  std::unique_ptr<TShootSqlDatabase> attached = fresh.Db().CreateShared();
  EXPECT_FALSE(attached->OwnsConnection());
  attached->SetName(QStringLiteral("import"));
  EXPECT_EQ(attached->GetTableName(QStringLiteral("tblForms")), QStringLiteral("import.tblForms"));
  EXPECT_EQ(attached->GetVersion(), 2);
  EXPECT_FALSE(attached->TableExists(QStringLiteral("tblExtra")));
  // A table made only in the attached schema shows that each facade checks its own schema alone.
  attached->Connection().Exec(QStringLiteral("CREATE TABLE import.tblExtra (x)"));
  EXPECT_TRUE(attached->TableExists(QStringLiteral("tblExtra")));
  EXPECT_FALSE(fresh.Db().TableExists(QStringLiteral("tblExtra")));

  attached->StructureCheck();
  EXPECT_EQ(attached->GetVersion(), 3);
  EXPECT_EQ(fresh.Db().GetVersion(), 3);
  attached.reset();
  fresh.Db().DetachDatabase(QStringLiteral("import"));

  // The views name their tables without the alias, so the file still opens by itself.
  TShootSqlDatabase alone(other);
  EXPECT_EQ(QueryInt(alone.Connection(), QStringLiteral("SELECT count(*) FROM vwRecordTagValues")), 0);
  EXPECT_EQ(QueryInt(alone.Connection(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                                        "AND name LIKE 'IDX_tblRanges%'")),
            2);
}

// Each escape option doubles its own quote kind or puts a backslash before percent, and with no
// options the text is unchanged. SqlLikeEscape puts a backslash before percent, underscore and
// backslash.
TEST(SqlDatabaseCore, EscapeString) {
  const struct {
    QString text;
    TEscapeOptions options;
    QString expected;
  } cases[] = {
      {"Bob \"the gun\"", escDoubleQuote, "Bob \"\"the gun\"\""},
      {"Bob \"the gun\"", {}, "Bob \"the gun\""},
      {"it's 50%", escSingleQuote | escPercent, "it''s 50\\%"},
      {"it's \"50%\"", escDoubleQuote | escSingleQuote | escPercent, "it''s \"\"50\\%\"\""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TShootSqlDatabase::EscapeString(c.text, c.options), c.expected) << c.text.toStdString();
  EXPECT_EQ(SqlLikeEscape(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
}

// Close shuts the connection so statements throw; Reopen opens the same file again, and the row
// written before closing is read back.
TEST(SqlDatabaseCore, CloseAndReopen) {
  TFreshDatabase fresh;
  fresh.Connection().Exec(QStringLiteral("INSERT INTO tblShooters (guid, name) VALUES ('g', 'Ann')"));
  fresh.Db().Close();
  EXPECT_FALSE(fresh.Connection().IsOpen());
  EXPECT_THROW(fresh.Connection().Exec(QStringLiteral("SELECT 1")), EDatabaseError);
  fresh.Db().Reopen();
  EXPECT_EQ(QueryColumn(fresh.Connection(), QStringLiteral("SELECT name FROM tblShooters")),
            QStringList{QStringLiteral("Ann")});
}
