#pragma once

// The fixture of the command-line tests: a temporary folder for the databases and files of a test,
// and the built tool run the way a script would.

#include "support/TestSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::RunCli;
using TRun = TestSupport::TCliRun;

class CliTest : public ::testing::Test {
protected:
  QString Db(const QString &name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
};
