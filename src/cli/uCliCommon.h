#pragma once

// The command-line tool's frame: global options, the database it works on, and the table of
// subcommands. Each subcommand lives in its own file and registers itself with a TCliRegistrar.

#include "statistics/uStatCalc.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

class TProviderDetailsSql;
class TShootSqlDatabase;

class TCliContext {
public:
  TCliContext(QString databasePath, QStringList args, QTextStream &out, QTextStream &err);
  ~TCliContext();

  // The arguments after the subcommand's name.
  const QStringList &Args() const { return FArgs; }
  QTextStream &Out() { return FOut; }
  QTextStream &Err() { return FErr; }

  // The database: the --database file, or the user's database (created from the template like the
  // program does). Opened, structure-checked and initialised on first use.
  TShootSqlDatabase &Database();
  QString DatabasePath() const;

  // Option helpers over Args(): TakeFlag removes "--name" and says whether it was there; TakeValue
  // removes "--name VALUE" (or "--name=VALUE") and returns the value; TakeValues every occurrence.
  bool TakeFlag(const QString &name);
  std::optional<QString> TakeValue(const QString &name);
  QStringList TakeValues(const QString &name);
  // The same for option names written as plain ASCII literals in the commands.
  bool TakeFlag(const char *name) { return TakeFlag(QString::fromLatin1(name)); }
  std::optional<QString> TakeValue(const char *name) { return TakeValue(QString::fromLatin1(name)); }
  QStringList TakeValues(const char *name) { return TakeValues(QString::fromLatin1(name)); }
  // What is left once the options are taken; an unknown option left over is an error.
  QStringList Positionals(int expectedMin, int expectedMax);

private:
  QString FDatabasePath;
  QStringList FArgs;
  QTextStream &FOut;
  QTextStream &FErr;
  std::unique_ptr<TShootSqlDatabase> FDatabase;
};

// A usage error: the message goes to standard error with the command's usage line.
class ECliUsage : public std::runtime_error {
public:
  explicit ECliUsage(const QString &message) : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

struct TCliCommand {
  QString Name;
  QString Usage;   // "generate --shooters N --records N --seed S"
  QString Summary; // one line
  std::function<int(TCliContext &)> Run;
};

class TCliRegistrar {
public:
  explicit TCliRegistrar(TCliCommand command);
};

const std::vector<TCliCommand> &CliCommands();

// The first entity of the collection with exactly that name; names are compared without regard to
// letter case, as the lists of the program sort them. Null when there is none (or no collection).
template <class TProvider> auto FindByName(TProvider *provider, const QString &name) -> decltype(provider->Data(0)) {
  if (provider)
    for (int i = 0; i < provider->Count(); ++i)
      if (provider->Data(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
        return provider->Data(i);
  return nullptr;
}

// Numbers for scripts: the shortest text that reads back to the same double, with a full stop.
QString CliNumber(double value);

// The space of "--output mm|in|minutes|adjusted"; raises ECliUsage for another word.
TStatOutput ParseStatOutput(const QString &text);

// The record whose GUID an argument gives, as a recordset of that one record: raises ECliUsage for
// a text that is not a GUID and EVantoroError when the database has no such record.
std::unique_ptr<TProviderDetailsSql> RecordOfGuidArgument(TCliContext &context, const QString &argument);
