#include "reports/uPrintTarget.h"

#include "foundation/uFileWrite.h"

#include <QPdfWriter>
#include <QPrinter>

TPrintTarget::TPrintTarget(QPrinter &printer) : FPrinter(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
    return;
  FFile = std::make_unique<TFileWrite>(printer.outputFileName());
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
  FPdf.reset();
  FFile->Commit();
}
