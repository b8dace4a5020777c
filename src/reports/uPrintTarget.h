#pragma once

// Where the pages of a print dialog go. The printer, unless the user chose to print into a PDF
// file: then the pages are written by a PDF writer through the device-safe writer, since the
// printer's own file output would replace a device or a named pipe with a plain file, leave half a
// file behind on a full disk and report nothing.

#include <QPagedPaintDevice>

#include <memory>

class QPdfWriter;
class QPrinter;
class TFileWrite;

class TPrintTarget {
public:
  // Takes the printer as the print dialog left it (its page layout, resolution and document name).
  // Raises EVantoroError when the PDF file cannot be opened.
  explicit TPrintTarget(QPrinter &printer);
  // Without Finish a PDF file is discarded and the target file stays as it was.
  ~TPrintTarget();
  TPrintTarget(const TPrintTarget &) = delete;
  TPrintTarget &operator=(const TPrintTarget &) = delete;

  // What to paint on: the PDF writer or the printer.
  QPagedPaintDevice &Device();
  // Its resolution in dots per inch.
  int Resolution() const;
  // True when the pages go into a PDF file.
  bool ToFile() const { return FPdf != nullptr; }

  // Completes the file once the painter has ended; raises EVantoroError naming the file and the
  // system's reason when it could not be written. Nothing to do for a printer.
  void Finish();

private:
  QPrinter &FPrinter;
  std::unique_ptr<TFileWrite> FFile;
  std::unique_ptr<QPdfWriter> FPdf;
};
