#pragma once

// Where the pages of a print dialog go. The printer, unless the user chose to print into a PDF
// file: then the pages are written by a PDF writer through the device-safe writer, since the
// printer's own file output would replace a device or a named pipe with a plain file, leave half a
// file behind on a full disk and report nothing.

#include <QPagedPaintDevice>

#include <memory>

class QComboBox;
class QPdfWriter;
class QPrinter;
class QWidget;
class TFileWrite;

// The printer list of the print dialogs: the installed printers and, last, "Print to PDF file", so
// that a machine without a printer still prints. The system's default printer is chosen, or the
// PDF file when there is none.
namespace PrinterChoice {
QString PdfEntry();
void Fill(QComboBox *printers);
bool PdfChosen(const QComboBox *printers);
// Points the printer at the chosen printer, or at a PDF file `pdfFile` (which TPrintTarget then
// writes through the device-safe writer).
void Apply(QPrinter &printer, const QComboBox *printers, const QString &pdfFile = QString());
// Asks for the PDF file, starting in the folder of `previous` or the pictures folder; empty when
// the user cancels.
QString AskPdfFile(QWidget *parent, const QString &previous);
} // namespace PrinterChoice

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
