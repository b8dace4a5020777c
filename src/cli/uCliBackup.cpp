// vantoro-cli backup, backups and restore: the database's automatic backups from the command line,
// as the database window's File menu offers them.

#include "cli/uCliCommon.h"

#include "persistence/uDatabaseBackups.h"
#include "persistence/uSqlDatabase.h"

#include <QFileInfo>

namespace {

// The reason is taken before Positionals, which would otherwise reject "--reason" as an unknown
// option; without it the reason is BackupReasons::Manual, and with several the last wins.
int RunBackup(TCliContext &context) {
  const QString reason = context.TakeValue(QStringLiteral("reason")).value_or(BackupReasons::Manual);
  context.Positionals(0, 0);
  // Database() opens, checks and initialises the database before Make copies it; Make's result
  // goes to standard output on one line.
  context.Out() << TDatabaseBackups::Make(context.Database(), reason) << "\n";
  return 0;
}

int RunBackups(TCliContext &context) {
  context.Positionals(0, 0);
  // Only the path is used, so listing does not open or initialise the database. Each backup is one
  // tab-separated line, and a negative record count prints as "damaged" instead of a number.
  for (const TDatabaseBackup &backup : TDatabaseBackups::List(context.DatabasePath()))
    context.Out() << backup.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << backup.Reason << '\t'
                  << (backup.Records < 0 ? QStringLiteral("damaged") : QString::number(backup.Records)) << '\t'
                  << backup.FileName << "\n";
  return 0;
}

int RunRestore(TCliContext &context) {
  QString file = context.Positionals(1, 1).first();
  // A name as "backups" lists it is found in the backups folder.
  if (!QFileInfo::exists(file) && !file.contains(QLatin1Char('/'))) {
    // Tried only for a bare name that does not exist as given: "x.db" missing from the working
    // folder becomes FolderOf(path) + "/x.db" if that file exists; otherwise the name goes to
    // Restore unchanged.
    const QString listed = TDatabaseBackups::FolderOf(context.DatabasePath()) + QLatin1Char('/') + file;
    if (QFileInfo::exists(listed))
      file = listed;
  }
  // Restore returns the backup it made of the database as it was, which the "before" line prints
  // next to the absolute path of the file restored.
  const QString before = TDatabaseBackups::Restore(context.Database(), file);
  context.Out() << "restored\t" << QFileInfo(file).absoluteFilePath() << "\n"
                << "before\t" << before << "\n";
  return 0;
}

const TCliRegistrar backup({QStringLiteral("backup"), QStringLiteral("backup [--reason TEXT]"),
                            QStringLiteral("copy the database into the backups folder beside it and print the "
                                           "file made"),
                            RunBackup});
const TCliRegistrar backups({QStringLiteral("backups"), QStringLiteral("backups"),
                             QStringLiteral("list the backups of the database, newest first: date, reason, "
                                            "records, file"),
                             RunBackups});
const TCliRegistrar restore({QStringLiteral("restore"), QStringLiteral("restore FILE"),
                             QStringLiteral("replace the database by a backup (a file, or a name that backups "
                                            "lists), backing up the database as it is first"),
                             RunRestore});

} // namespace
