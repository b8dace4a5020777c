#pragma once

// TDbConversion: the one-off work of the first start. It copies the earlier file database into the
// SQL database and loads the built-in ranges from the ranges data file, reporting every step as a
// log line. The conversion dialog runs it on the task runner; `vantoro-cli convert` runs it in the
// foreground.
//
// The old files are only read. The whole run writes in one transaction: a run that fails or is
// killed leaves the database as it was, so that it can simply run again. Within it, the legacy data
// and the built-in ranges each stand or fall on their own (a failed step leaves nothing of itself
// and the other is still written). Records without a range or a form, and files, rings or shots
// that cannot be used, are listed in the log and left out; they count as errors of the run but not
// as a failed conversion. Shooters, forms, ranges and records whose GUID the database holds already
// (from an earlier run) are not written again.

#include "conversion/uLegacyReaders.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>

class TShootDatabase;
class TShootSqlDatabase;
class TSqliteTransaction;
class TDisciplineList;
class TProviderRange;

struct TDbConversionResult {
  bool Errors = false;    // something to show the user: the log is saved and the dialog waits
  bool Converted = false; // the earlier database is in the SQL database (or there was none)
  bool Populated = false; // the built-in ranges are in the SQL database
  QString Failure;        // why the earlier database could not be converted at all, if it could not
};

class TDbConversion {
public:
  // Messages of the work: (number, value).
  static constexpr int MsgLog = 0;    // a log line
  static constexpr int MsgFailed = 1; // errors occurred; the value names the failed step, if any

  static inline const QString TaskName = QStringLiteral("VT-DBConversion");
  static inline const QString ParamConvert = QStringLiteral("Convert");
  static inline const QString ParamPopulate = QStringLiteral("Populate");
  // The step the step hook is told of just before the run's transaction is committed.
  static inline const QString StepCommit = QStringLiteral("Commit");

  using TMessage = std::function<void(int number, const QVariant &value)>;
  using TStepHook = std::function<void(const QString &step)>;

  // Works on the database (its forms, shooters and ranges are loaded when populating) and reports
  // through `message`, which may be empty.
  TDbConversion(TShootSqlDatabase &database, TMessage message);

  // Default: the folders beside the executable and the process-wide GUID map.
  void SetLegacySource(TLegacySource source) {
    FSource = std::move(source);
    FSourceSet = true;
  }
  // Default: SupportFiles.PopRanges.
  void SetRangesFile(const QString &fileName) { FRangesFile = fileName; }
  // The disciplines offered; null (the default): the process-wide list.
  void SetDisciplines(const TDisciplineList *disciplines) { FDisciplines = disciplines; }

  void SetOptions(bool convert, bool populate);
  // "Convert" and "Populate" of the task's parameters. Raises EVantoroError naming a parameter
  // that is missing or not a Boolean.
  void ReadParameters(const QVariantMap &parameters);

  // Called once, just before the run first changes the database (nothing is written when there is
  // nothing to write), instead of the automatic backup made before an old database is copied in.
  // An EVantoroError it raises stops the run before anything is written.
  void SetBeforeWriting(std::function<void()> beforeWriting) { FBeforeWriting = std::move(beforeWriting); }
  // Told of every progress line of the writing as it is logged ("Writing Shooters", "  3 Zoe ..."),
  // and of StepCommit; an exception it raises fails the run at that point as a database error
  // would (tests stop the run at chosen steps with it).
  void SetStepHook(TStepHook hook) { FStepHook = std::move(hook); }

  // The whole run, as the options say.
  TDbConversionResult ConvertDatabase();

  // Adds the ranges of the data file to `target`, or refreshes those it holds already under the same
  // GUID and name. False when the file could not be read whole.
  bool PopulateRanges(TProviderRange &target);

private:
  void Log(const QString &line) const;
  void Step(const QString &step) const;
  void Failed(const QString &step = QString()) const;
  void LogException(const QString &className, const QString &message) const;
  // The error's class (EDatabaseError, EVantoroError or another exception) and message.
  void LogException(const std::exception &error) const;
  // The earlier database as read, with what was left out logged; null when it could not be read.
  std::unique_ptr<TShootDatabase> ReadLegacy(TDbConversionResult &result);
  // Opens the run's transaction, after the caller's BeforeWriting or, when an old database is to be
  // copied in, an automatic backup.
  std::unique_ptr<TSqliteTransaction> BeginWriting(bool converting);
  // Loads the database's forms, shooters and ranges again after a rollback, when they were loaded.
  void ReloadCollections();
  // True when the legacy database was written (or was empty).
  bool WriteLegacy(TShootDatabase &legacy, TDbConversionResult &result);
  // True when what was read is stored.
  bool Populate(TDbConversionResult &result);
  bool IsAvailable(const QString &group) const;

  TShootSqlDatabase &FDatabase;
  TMessage FMessage;
  TLegacySource FSource;
  bool FSourceSet = false;
  QString FRangesFile;
  const TDisciplineList *FDisciplines = nullptr;
  bool FConvert = false;
  bool FPopulate = false;
  std::function<void()> FBeforeWriting;
  TStepHook FStepHook;
};
