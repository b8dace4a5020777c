/*
 * Fills and reads the printer list of the print dialogs, and sends painted pages either to the
 * printer or into a PDF file. The constructor picks the route once: a writer is made only when the
 * printer is set to PDF output with a file name, and Device and Resolution then answer from that
 * writer, otherwise from the printer. Finish first drops the writer so it ends its document, then
 * commits the file; a target destroyed without Finish drops the writer and never commits.
 */
#include "reports/uPrintTarget.h"

#include "foundation/uFileWrite.h"
#include "foundation/uGlobal.h"
#include "shell/uDialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrinterChoice {

QString PdfEntry() { return QStringLiteral("Print to PDF file"); }

// The PDF entry is added after the installed printers, so it is always last; an empty default
// name, or one not in the list, gives -1 and the PDF entry is chosen. For example, printers "A"
// and "B" with no default select index 2.
void Fill(QComboBox *printers) {
  printers->clear();
  printers->addItems(QPrinterInfo::availablePrinterNames());
  // Many machines have no printer at all: a PDF file always takes the pages.
  printers->addItem(PdfEntry());
  printers->setItemData(printers->count() - 1, QStringLiteral("Write the pages into a PDF file you name"),
                        Qt::ToolTipRole);
  const QString standard = QPrinterInfo::defaultPrinterName();
  const int index = standard.isEmpty() ? -1 : printers->findText(standard);
  printers->setCurrentIndex(index >= 0 ? index : printers->count() - 1);
}

// The PDF choice is recognised by the entry's text, not by its index.
bool PdfChosen(const QComboBox *printers) { return printers->currentText() == PdfEntry(); }

// With an empty pdfFile the printer gets PDF format but no file name, so a TPrintTarget made from
// it paints on the printer itself.
void Apply(QPrinter &printer, const QComboBox *printers, const QString &pdfFile) {
  if (PdfChosen(printers)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(printers->currentText());
  }
}

QString AskPdfFile(QWidget *parent, const QString &previous) {
  const QString folder = previous.isEmpty() ? GetMyPicturesFolder() : QFileInfo(previous).path();
  return TDialogs::SaveFile(parent, QStringLiteral("Print to PDF File"), folder, QStringLiteral("PDF Files (*.pdf)"),
                            QStringLiteral("pdf"));
}

} // namespace PrinterChoice

TPrintTarget::TPrintTarget(QPrinter &printer) : FPrinter(printer) {
  // Anything but PDF output with a named file leaves FFile and FPdf null, so every later call goes
  // to the printer.
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
    return;
  FFile = std::make_unique<TFileWrite>(printer.outputFileName());
  // The writer takes title, creator, resolution and page layout from the printer, so the pages
  // match what the dialog set.
  FPdf = std::make_unique<QPdfWriter>(&FFile->Device());
  FPdf->setTitle(printer.docName());
  FPdf->setCreator(printer.creator());
  FPdf->setResolution(printer.resolution());
  FPdf->setPageLayout(printer.pageLayout());
}

TPrintTarget::~TPrintTarget() {
  // The writer finishes its document into the file before the file goes.
  FPdf.reset();
}

QPagedPaintDevice &TPrintTarget::Device() {
  if (FPdf)
    return *FPdf;
  return FPrinter;
}

int TPrintTarget::Resolution() const { return FPdf ? FPdf->resolution() : FPrinter.resolution(); }

void TPrintTarget::Finish() {
  if (!FPdf)
    return;
  // The reset comes before Commit, so the committed file holds the finished document.
  FPdf.reset();
  FFile->Commit();
}
