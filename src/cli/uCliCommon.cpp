/*
 * Keeps the table of subcommands and the context each run shares. Each TCliRegistrar, built as a
 * static object in a command's file, adds its command to a function-local registry kept in name
 * order, which CliCommands hands out for lookup and for the usage text. TCliContext holds the
 * arguments left after the command's name. Commands take their options with TakeFlag, TakeValue or
 * TakeValues first and call Positionals last, which rejects any option still left over. The
 * database opens on the first call to Database(), so a command that needs only DatabasePath()
 * never opens it.
 */
#include "cli/uCliCommon.h"

#include "foundation/uSettings.h"
#include "interchange/uImportFiles.h"
#include "persistence/uProviderDetailsSql.h"
#include "persistence/uSqlDatabase.h"
#include "persistence/uSqlDatabaseInterfaces.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {
std::vector<TCliCommand> &Registry() {
  // A function-local static is built on its first call, so registrars in other files can add to it
  // during static initialisation in whatever order those files' statics run.
  static std::vector<TCliCommand> commands;
  return commands;
}
} // namespace

TCliRegistrar::TCliRegistrar(TCliCommand command) {
  auto &commands = Registry();
  commands.push_back(std::move(command));
  // Sorting after each insertion keeps the list in name order whatever order the registrars ran
  // in, so the usage text lists commands alphabetically.
  std::sort(commands.begin(), commands.end(), [](const auto &a, const auto &b) { return a.Name < b.Name; });
}

const std::vector<TCliCommand> &CliCommands() { return Registry(); }

// For example, 0.1 prints as "0.1" rather than a long expansion, and 2.5 as "2.5", never "2,5".
QString CliNumber(double value) {
  // Qt's shortest representation reads back to the same double; the C locale keeps the full stop.
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Matches exactly and with letter case, so "MM" or "inches" raise ECliUsage.
TStatOutput ParseStatOutput(const QString &text) {
  if (text == QStringLiteral("mm"))
    return soMillimetres;
  if (text == QStringLiteral("minutes"))
    return soMinutes;
  if (text == QStringLiteral("adjusted"))
    return soAdjustedMinutes;
  if (text == QStringLiteral("in"))
    return soInches;
  throw ECliUsage(QStringLiteral("--output must be mm, in, minutes or adjusted"));
}

// The text is parsed first, so a malformed argument is a usage error (exit code 1) and never
// reaches the database; the query uses the parsed GUID written out again by GuidToText, not the
// argument as typed.
std::unique_ptr<TProviderDetailsSql> RecordOfGuidArgument(TCliContext &context, const QString &argument) {
  const QUuid guid = TextToGuid(argument);
  if (guid.isNull())
    throw ECliUsage(QStringLiteral("%1 is not a GUID").arg(argument));
  std::unique_ptr<TProviderDetailsSql> records =
      context.Database().DetailsInterface().GetRecordset(TSqlWhere::Equals(QStringLiteral("guid"), GuidToText(guid)));
  // No match is a data error, not a usage error: main reports EVantoroError with exit code 2.
  if (records->Count() == 0)
    throw EVantoroError(
        QStringLiteral("No record with the GUID %1 in %2").arg(GuidToText(guid), context.DatabasePath()));
  return records;
}

TCliContext::TCliContext(QString databasePath, QStringList args, QTextStream &out, QTextStream &err)
    : FDatabasePath(std::move(databasePath)), FArgs(std::move(args)), FOut(out), FErr(err) {}

TCliContext::~TCliContext() = default;

QString TCliContext::DatabasePath() const {
  // main passes an empty path when --database is absent, which means the user's own database; main
  // refuses an empty --database value before a context is made.
  return FDatabasePath.isEmpty() ? ProgramConstants().SupportFiles().SqlDatabase : FDatabasePath;
}

TShootSqlDatabase &TCliContext::Database() {
  // Opened once per context; later calls return the same object. The MoA convention from the
  // settings is set, and leftover import files are removed, before the structure check and
  // initialisation run.
  if (!FDatabase) {
    FDatabase = std::make_unique<TShootSqlDatabase>(DatabasePath());
    FDatabase->SetMoAConvention(ProgramSettings().MoAConvention());
    // Working files that a killed import left beside the database go.
    ImportWorkFiles::RemoveLeftovers(FDatabase->FileName());
    FDatabase->StructureCheck();
    FDatabase->Initialise();
  }
  return *FDatabase;
}

bool TCliContext::TakeFlag(const QString &name) {
  const QString option = QStringLiteral("--") + name;
  // Every occurrence is removed, so "--dry-run --dry-run" counts once and leaves nothing for
  // Positionals to reject.
  const bool found = FArgs.contains(option);
  FArgs.removeAll(option);
  return found;
}

std::optional<QString> TCliContext::TakeValue(const QString &name) {
  const QStringList values = TakeValues(name);
  if (values.isEmpty())
    return std::nullopt;
  // The last value wins: "--seed 1 --seed=2" gives "2", and both occurrences are removed.
  return values.last();
}

QStringList TCliContext::TakeValues(const QString &name) {
  const QString option = QStringLiteral("--") + name;
  QStringList values;
  // i advances only when nothing was removed, because a removal moves the next argument into
  // position i. "--name" takes the following argument even when that begins with "--", "--name="
  // gives an empty value, and "--namex" is not a match.
  for (int i = 0; i < FArgs.size();) {
    if (FArgs[i] == option) {
      if (i + 1 >= FArgs.size())
        throw ECliUsage(QStringLiteral("%1 needs a value").arg(option));
      values << FArgs[i + 1];
      FArgs.remove(i, 2);
    } else if (FArgs[i].startsWith(option + u'=')) {
      values << FArgs[i].mid(option.size() + 1);
      FArgs.remove(i);
    } else {
      ++i;
    }
  }
  return values;
}

QStringList TCliContext::Positionals(int expectedMin, int expectedMax) {
  // Checked before the count, so a misspelt option is reported as unknown rather than as a wrong
  // number of arguments; as a result, no positional may begin with "--".
  for (const QString &arg : std::as_const(FArgs))
    if (arg.startsWith(QStringLiteral("--")))
      throw ECliUsage(QStringLiteral("unknown option %1").arg(arg));
  if (FArgs.size() < expectedMin || FArgs.size() > expectedMax)
    throw ECliUsage(QStringLiteral("wrong number of arguments"));
  return FArgs;
}
