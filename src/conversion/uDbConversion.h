#pragma once

// TDbConversion: the one-off work of the first start. It copies the earlier file database into the
// SQL database and loads the built-in ranges from the ranges data file, reporting every step as a
// log line. The conversion dialog runs it on the task runner; `vantoro-cli convert` runs it in the
// foreground.
//
// The legacy data is written in one transaction: a database error leaves nothing of it written, so
// that the next start can convert again without duplicating anything. Records without a range or a
// form are listed as invalid and left out; they count as errors of the run but not as a failed
// conversion.

#include "conversion/uLegacyReaders.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class TShootSqlDatabase;
class TConversionImportRanges;
class TProviderRange;

struct TDbConversionResult {
  bool Errors = false;    // something to show the user: the log is saved and the dialog waits
  bool Converted = false; // the earlier database is in the SQL database (or there was none)
  bool Populated = false; // the built-in ranges are in the SQL database
};

class TDbConversion {
public:
  // Messages of the work: (number, value).
  static constexpr int MsgLog = 0;    // a log line
  static constexpr int MsgFailed = 1; // errors occurred; the value names the failed step, if any

  static inline const QString TaskName = QStringLiteral("VT-DBConversion");
  static inline const QString ParamConvert = QStringLiteral("Convert");
  static inline const QString ParamPopulate = QStringLiteral("Populate");

  using TMessage = std::function<void(int number, const QVariant &value)>;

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
  void SetDisciplines(const TConversionImportRanges *disciplines) { FDisciplines = disciplines; }

  void SetOptions(bool convert, bool populate);
  // "Convert" and "Populate" of the task's parameters. Raises EVantoroError naming a parameter
  // that is missing or not a Boolean.
  void ReadParameters(const QVariantMap &parameters);

  // The whole run, as the options say.
  TDbConversionResult ConvertDatabase();

  // Adds the ranges of the data file to `target`, or refreshes those it holds already under the same
  // GUID and name. False when the file could not be read whole.
  bool PopulateRanges(TProviderRange &target);

private:
  void Log(const QString &line) const;
  void Failed(const QString &step = QString()) const;
  void LogException(const QString &className, const QString &message) const;
  // True when the legacy database was written (or was empty).
  bool ConvertLegacy(TDbConversionResult &result);
  // True when what was read is stored.
  bool Populate(TDbConversionResult &result);
  bool IsAvailable(const QString &group) const;

  TShootSqlDatabase &FDatabase;
  TMessage FMessage;
  TLegacySource FSource;
  bool FSourceSet = false;
  QString FRangesFile;
  const TConversionImportRanges *FDisciplines = nullptr;
  bool FConvert = false;
  bool FPopulate = false;
};
