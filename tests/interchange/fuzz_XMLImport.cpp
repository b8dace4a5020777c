// libFuzzer target: any bytes given to the XML reader end in a result or in EVantoroError, never in
// a crash, a hang or another exception; and what was read keeps one attribute list per record.

#include "foundation/uErrors.h"
#include "interchange/uXMLImport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static TXMLImport reader;
  reader.SetImportOptions(TSerializeOptions{soForms, soRanges, soShooters});
  try {
    reader.ExecuteBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
  } catch (const EVantoroError &) {
    // A stated error for a broken document; what was read before it stays.
  }
  for (int i = 0; i < reader.Details().Count(); ++i)
    if (reader.AttributesForRecord(i).size() != qsizetype(reader.AttributePairsForRecord(i).size()))
      std::abort();
  return 0;
}
