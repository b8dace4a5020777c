// vantoro-cli convert: the one-off work of the program's first start without a window. Copies an
// earlier file database into the database and loads the built-in ranges, printing the log as the
// conversion dialog shows it, line by line as the work goes on; the exit code is non-zero when the run
// had errors, and a folder that holds no old database is named on standard error.

#include "cli/uCliCommon.h"

#include "conversion/uDbConversion.h"
#include "foundation/uSettings.h"
#include "persistence/uSqlDatabase.h"

namespace {

int RunConvert(TCliContext &context) {
  const std::optional<QString> legacy = context.TakeValue(QStringLiteral("legacy"));
  const bool populate = context.TakeFlag(QStringLiteral("populate"));
  context.Positionals(0, 0);

  // Without options the tool does what the settings say is still to do, as the program's start does,
  // and records what it completed.
  const bool asStartup = !legacy && !populate;
  TProgramSettings &settings = ProgramSettings();
  const bool doConvert = asStartup ? !settings.DatabaseConverted() : bool(legacy);
  const bool doPopulate = asStartup ? !settings.DatabasePopulated() : populate;
  if (!doConvert && !doPopulate) {
    context.Out() << "Nothing to do: the database is converted and holds the built-in ranges.\n";
    return 0;
  }

  TDbConversion work(context.Database(), [&context](int number, const QVariant &value) {
    if (number == TDbConversion::MsgLog) {
      context.Out() << value.toString() << "\n";
      context.Out().flush();
    }
  });
  if (legacy)
    work.SetLegacySource(TLegacySource::Beneath(*legacy));
  work.SetOptions(doConvert, doPopulate);
  const TDbConversionResult result = work.ConvertDatabase();
  if (asStartup) {
    if (doConvert && result.Converted)
      settings.SetDatabaseConverted(true);
    if (doPopulate && result.Populated)
      settings.SetDatabasePopulated(true);
    settings.Save();
  }
  if (!result.Failure.isEmpty())
    context.Err() << "vantoro-cli convert: " << result.Failure << "\n";
  if (result.Errors) {
    context.Err() << "vantoro-cli convert: the run had errors (see the log above)\n";
    return 1;
  }
  return 0;
}

const TCliRegistrar registrar({QStringLiteral("convert"), QStringLiteral("convert [--legacy FOLDER] [--populate]"),
                               QStringLiteral("convert an old file database (FOLDER holds Shooters, Forms, Ranges) "
                                              "and/or load the built-in ranges; without options, what is still to do"),
                               RunConvert});

} // namespace
