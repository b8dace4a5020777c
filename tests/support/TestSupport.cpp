/*
 * Builds the per-process sandbox and gives the tests their source and binary paths and a runner
 * for the command-line tool. EnterSandbox makes a temporary folder with one subfolder per location
 * and points HOME, the XDG variables and TMPDIR into it. On the offscreen platform it also writes
 * a 1920 x 1200 screen description and points Qt at that file. SandboxRoot reads the same folder
 * and returns an empty string until EnterSandbox has run. RunCli starts the tool from BinDir and
 * returns its exit code and decoded output.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {
// Owns the sandbox for the whole process; QTemporaryDir removes the folder when it is destroyed at
// exit.
std::unique_ptr<QTemporaryDir> gSandbox;

void SetEnv(const char *name, const QString &value) { ::setenv(name, QFile::encodeName(value).constData(), 1); }
} // namespace

namespace TestSupport {

QString SandboxRoot() { return gSandbox ? gSandbox->path() : QString(); }

void EnterSandbox() {
  gSandbox = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vantoro-test-XXXXXX");
  const QString root = gSandbox->path();
  for (const char *sub : {"home", "data", "config", "cache", "shared", "tmp", "runtime"})
    QDir(root).mkpath(sub);
  // Owner-only access, which is what users of XDG_RUNTIME_DIR expect of that folder.
  QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetEnv("HOME", root + "/home");
  SetEnv("XDG_DATA_HOME", root + "/data");
  SetEnv("XDG_CONFIG_HOME", root + "/config");
  SetEnv("XDG_CACHE_HOME", root + "/cache");
  SetEnv("XDG_DATA_DIRS", root + "/shared");
  SetEnv("TMPDIR", root + "/tmp");
  SetEnv("XDG_RUNTIME_DIR", root + "/runtime");
  // A platform that the caller has already chosen is kept; otherwise the tests run offscreen.
  if (!std::getenv("QT_QPA_PLATFORM"))
    SetEnv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's screen is 800 x 600 unless told otherwise; windows open clamped to
  // their screen, so the tests get a desktop's screen (tests of the clamping set their own area).
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
    QFile screens(root + "/screens.json");
    if (screens.open(QIODevice::WriteOnly))
      screens.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    // Replaces the platform variable with one that carries the config file, so this must come
    // after the check of the variable above.
    SetEnv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName());
  }
}

QString TestDataPath(const QString &relative) { return QStringLiteral(VANTORO_TESTS_DIR) + "/" + relative; }

QString BinDir() { return QStringLiteral(VANTORO_BIN_DIR); }

TCliRun RunCli(const QStringList &args) {
  QProcess process;
  process.start(BinDir() + QStringLiteral("/vantoro-cli"), args);
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

} // namespace TestSupport
