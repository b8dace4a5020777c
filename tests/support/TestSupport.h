#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Test helpers shared by every test binary.
namespace TestSupport {

// The temporary folder that this test process uses as its home; HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_DIRS and TMPDIR all point inside it.
QString SandboxRoot();

// Points the process at a fresh sandbox. Called by the test mains before Qt starts.
void EnterSandbox();

// A path below tests/ in the source tree (test data lives beside the tests).
QString TestDataPath(const QString &relative);

// The folder of the built executables and the data files copied beside them.
QString BinDir();

// Runs the built command-line tool with the arguments and waits for it (two minutes at most).
struct TCliRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};
TCliRun RunCli(const QStringList &args);

// Sets the default locale (and so the decimal separator and the collation) for the lifetime of the
// object and restores the previous one after.
class TDefaultLocale {
public:
  explicit TDefaultLocale(const QLocale &locale) : FSaved(QLocale()) { QLocale::setDefault(locale); }
  ~TDefaultLocale() { QLocale::setDefault(FSaved); }
  TDefaultLocale(const TDefaultLocale &) = delete;
  TDefaultLocale &operator=(const TDefaultLocale &) = delete;

private:
  QLocale FSaved;
};

} // namespace TestSupport
