// Writes the ranges data file "Vantoro-ranges.vtdbxml" from the table of built-in ranges. Run by the
// build whenever the table changes: vantoro-makeranges TABLE OUTPUT.

#include "conversion/uBuiltInRanges.h"
#include "foundation/uErrors.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: vantoro-makeranges TABLE OUTPUT\n");
    return 2;
  }
  try {
    const std::vector<TBuiltInFace> faces = ReadBuiltInRangeTable(args[1]);
    WriteBuiltInRangesDocument(faces, args[2]);
    std::printf("%d built-in ranges written to %s\n", int(faces.size()), qPrintable(args[2]));
  } catch (const EVantoroError &error) {
    std::fprintf(stderr, "vantoro-makeranges: %s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
