// vantoro-cli: the command-line tool over the same core as the program, for scripts and for
// checking the data from outside. Output uses the C locale's full stop; errors go to standard error
// with a non-zero exit code.

#include "cli/uCliCommon.h"

#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "painter/uTargetPaint.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace {

void PrintUsage(QTextStream &stream) {
  stream << "usage: vantoro-cli [--database PATH] COMMAND [ARGS]\n\ncommands:\n";
  for (const TCliCommand &command : CliCommands())
    stream << "  " << command.Usage << "\n      " << command.Summary << "\n";
}

// The offscreen platform complains about a missing runtime folder it does not need; keep the
// tool's standard error for its own messages.
void MessageFilter(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
    return;
  qt_message_output(type, context, message);
}

// Flushes the text stream and the C stream under it: 0 when all output arrived, else the error.
int OutputError(QTextStream &out) {
  errno = 0;
  out.flush();
  int error = out.status() == QTextStream::Ok ? 0 : (errno != 0 ? errno : EIO);
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && error == 0)
    error = errno != 0 ? errno : EIO;
  return error;
}

} // namespace

int main(int argc, char **argv) {
  // Drawing pictures needs fonts, which need a GUI application; the offscreen platform makes one
  // without a display.
  if (!std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(MessageFilter);
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());

  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = QCoreApplication::arguments().mid(1);

  std::optional<QString> databasePath;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--database") && i + 1 < args.size()) {
      databasePath = args[i + 1];
      args.remove(i, 2);
      break;
    }
    if (args[i].startsWith(QStringLiteral("--database="))) {
      databasePath = args[i].mid(11);
      args.remove(i);
      break;
    }
  }
  // An empty name is a mistake (an unset shell variable, say), not a request for the user's own
  // database, which it would otherwise change.
  if (databasePath && databasePath->isEmpty()) {
    err << "vantoro-cli: --database needs a file name\n";
    return 1;
  }
  if (args.isEmpty() || args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("help")) {
    PrintUsage(args.isEmpty() ? err : out);
    return args.isEmpty() ? 1 : 0;
  }

  const QString name = args.takeFirst();
  const auto &commands = CliCommands();
  const auto it = std::find_if(commands.begin(), commands.end(), [&](const auto &c) { return c.Name == name; });
  if (it == commands.end()) {
    err << "vantoro-cli: unknown command " << name << "\n";
    PrintUsage(err);
    return 1;
  }

  try {
    // Like the program, the first run creates the user's folders and copies the templates.
    const TProgramFoundationScope foundation;
    SetDefaultShotColours(ProgramSettings().ShotColours());
    TCliContext context(databasePath.value_or(QString()), args, out, err);
    const int result = it->Run(context);
    // A full disk or a closed pipe shows only here: output that did not arrive is a failure.
    if (const int error = OutputError(out)) {
      err << "vantoro-cli " << name << ": cannot write to standard output: " << std::strerror(error) << "\n";
      return 2;
    }
    return result;
  } catch (const ECliUsage &e) {
    err << "vantoro-cli " << name << ": " << e.Message << "\nusage: vantoro-cli " << it->Usage << "\n";
    return 1;
  } catch (const EVantoroError &e) {
    out.flush();
    err << "vantoro-cli " << name << ": " << e.Message() << "\n";
    return 2;
  } catch (const std::bad_alloc &) {
    // Little memory may be left: a fixed text straight to the stream.
    std::fputs("vantoro-cli: not enough memory for this command\n", stderr);
    return 2;
  } catch (const std::exception &e) {
    out.flush();
    err << "vantoro-cli " << name << ": " << e.what() << "\n";
    return 2;
  } catch (...) {
    std::fputs("vantoro-cli: the command failed with an unexpected error\n", stderr);
    return 2;
  }
}
