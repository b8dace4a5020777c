#pragma once

// TShootSqlDatabase: the owner of the SQLite connection and the facade through which the program
// reaches its data. The core (this header's first half) opens the file, creates an empty database
// when needed, reads and upgrades the structure version and qualifies table names with the alias of
// an attached database; the facade (uSqlDatabaseFacade.cpp) owns one interface per table group and
// the loaded forms, shooters and ranges, and cascades deletions to the records.

#include "foundation/uEvent.h"
#include "foundation/uGlobal.h"
#include "persistence/uSqlTables.h"
#include "persistence/uSqlite.h"

#include <QFlags>
#include <QString>

#include <memory>

class TSqlFormInterface;
class TSqlShooterInterface;
class TSqlRangeInterface;
class TSqlDetailsInterface;
class TSqlTagsInterface;
class TProviderForm;
class TProviderShooter;
class TProviderRange;
class TProviderBase;

enum TEscapeOption : int { escDoubleQuote = 0x1, escSingleQuote = 0x2, escPercent = 0x4 };
Q_DECLARE_FLAGS(TEscapeOptions, TEscapeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEscapeOptions)

class TShootSqlDatabase {
public:
  // Opens the database file and owns the connection. A file that is missing or empty is given the
  // empty structure of version 3. Raises EDatabaseError naming the file when it cannot be opened,
  // is not a database or cannot be written.
  explicit TShootSqlDatabase(const QString &fileName);
  // Works on a connection owned elsewhere (an instance that addresses an attached database).
  explicit TShootSqlDatabase(TSqliteConnection &connection);
  ~TShootSqlDatabase();
  TShootSqlDatabase(const TShootSqlDatabase &) = delete;
  TShootSqlDatabase &operator=(const TShootSqlDatabase &) = delete;

  // The process-wide instance on SupportFiles.SqlDatabase, created on first use.
  static TShootSqlDatabase &GetInstance();
  // A new, separate instance sharing the process-wide instance's connection (for SetName with the
  // alias of an attached database), with its own interfaces and collections. The caller owns it.
  static std::unique_ptr<TShootSqlDatabase> GetNewInstance();
  // Frees the process-wide instance (module finalisation; tests).
  static void FreeInstance();

  // A new instance sharing this one's connection; the caller owns it.
  std::unique_ptr<TShootSqlDatabase> CreateShared() const;

  TSqliteConnection &Connection() const { return *FConnection; }
  bool OwnsConnection() const { return FOwnedConnection != nullptr; }
  const QString &FileName() const { return FFileName; }

  // Closes the owned connection; Reopen closes it and opens the same file again. Neither touches a
  // shared connection.
  void Close();
  void Reopen();

  // The schema alias: empty for the program's own database, otherwise the alias under which a
  // second database is attached. Passed on to every table interface.
  const QString &Name() const { return FName; }
  void SetName(const QString &alias);

  QString GetTableName(const QString &table) const { return QualifiedTableName(FName, table); }

  // The convention the records loaded through this database are scored with; whoever opens the
  // database passes in the user's choice. A shared instance starts with this one's.
  TMoAMode MoAConvention() const { return FMoAConvention; }
  void SetMoAConvention(TMoAMode value) { FMoAConvention = value; }

  // The structure version; 0 without a version row; the largest integer when it cannot be read.
  int GetVersion() const;
  // Brings a database of an older structure up to version 3.
  void StructureCheck();
  bool TableExists(const QString &table) const;
  static QString EscapeString(const QString &text, TEscapeOptions options);

  // Attaches another database file to the connection under the alias, and detaches it.
  void AttachDatabase(const QString &fileName, const QString &alias);
  void DetachDatabase(const QString &alias);

  // ---- Facade -----------------------------------------------------------------------------------

  TSqlFormInterface &FormInterface() const { return *FFormInterface; }
  TSqlShooterInterface &ShooterInterface() const { return *FShooterInterface; }
  TSqlRangeInterface &RangeInterface() const { return *FRangeInterface; }
  TSqlDetailsInterface &DetailsInterface() const { return *FDetailsInterface; }
  TSqlTagsInterface &TagsInterface() const { return *FTagsInterface; }

  // The loaded collections: empty pointers until Initialise.
  TProviderForm *Forms() const { return FForms.get(); }
  TProviderShooter *Shooters() const { return FShooters.get(); }
  TProviderRange *Ranges() const { return FRanges.get(); }
  bool Initialised() const { return FInitialised; }

  // Loads the forms, shooters and ranges (once) and hooks the cascading deletions.
  void Initialise();
  // Drops the loaded collections and loads them again.
  void Reinitialise();
  // Reads the loaded collections again in place, dropping changes not written (after a rollback or
  // a restore), so that whoever holds the collections keeps valid pointers to them.
  void Reload();
  // Writes the pending changes of forms, shooters and ranges, in that order.
  void Commit();

  // The cascades: the records of the deleted form, range or shooter are deleted with their shots.
  void OnDeleteForm(TProviderBase &provider, int index);
  void OnDeleteRange(TProviderBase &provider, int index);
  void OnDeleteShooter(TProviderBase &provider, int index);

private:
  // The facade listens to its own collections for deletions (which cascade to records).
  TConnections FProviderWatches;
  std::unique_ptr<TSqliteConnection> FOwnedConnection;
  TSqliteConnection *FConnection = nullptr;
  QString FFileName;
  QString FName;
  TMoAMode FMoAConvention = mmTrueMinutes;

  std::unique_ptr<TSqlFormInterface> FFormInterface;
  std::unique_ptr<TSqlShooterInterface> FShooterInterface;
  std::unique_ptr<TSqlRangeInterface> FRangeInterface;
  std::unique_ptr<TSqlDetailsInterface> FDetailsInterface;
  std::unique_ptr<TSqlTagsInterface> FTagsInterface;
  std::unique_ptr<TProviderForm> FForms;
  std::unique_ptr<TProviderShooter> FShooters;
  std::unique_ptr<TProviderRange> FRanges;
  bool FInitialised = false;

  void OpenOwned();
  void CreateFacade();
  void DeleteRecordsWhere(const QString &column, const QString &guidText);
};
