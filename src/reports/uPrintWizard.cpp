/*
 * Builds the four pages of the print wizard (setup, confirmation, progress, completion) on
 * TReportWizard and runs the printing as a worker task. NextFromPage moves between them: leaving
 * setup applies the printer choice and orientation, asks for the PDF file when that entry is
 * chosen and fills the confirmation labels. Reaching the progress page starts SaveData through
 * NotebookPageChanged. SaveData captures the choices by value and the report and printer by
 * pointer, then paints either on the printer or on a PDF writer into a TFileWrite that is
 * committed only when every item was printed. Its end callback shows the completion page on
 * success and returns to confirmation otherwise.
 */
#include "reports/uPrintWizard.h"

#include "foundation/uErrors.h"
#include "foundation/uFileWrite.h"
#include "foundation/uGlobal.h"
#include "reports/uPrintTarget.h"
#include "shell/uDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These values must follow the order of the AddPage calls below; the numbering starts at 4, so
// four pages come before the first one added here.
enum TPrintPage : int { ppSetup = 4, ppConfirm, ppGenerating, ppComplete };

// Paper keeps this much white round its edge, so that no printer cuts into a picture or a table.
const QMarginsF PrintMargins(12, 12, 12, 12);

} // namespace

TPrintWizard::TPrintWizard(QWidget *parent)
    : TReportWizard(wkPrint, parent), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("TPrintFrm"));
  FPrinter->setPageMargins(PrintMargins, QPageLayout::Millimeter);

  // "Printer Setup"
  QWidget *setup = AddPage(QStringLiteral("Printer Setup"));
  auto *setupLayout = new QVBoxLayout(setup);
  auto *printerRow = new QHBoxLayout;
  printerRow->addWidget(new QLabel(QStringLiteral("Printer:"), setup));
  FPrinters = new QComboBox(setup);
  FPrinters->setObjectName(QStringLiteral("cmbPrinters"));
  FPrinters->setToolTip(QStringLiteral("The printer the pages go to, or a PDF file"));
  // The list is filled before the connect, so filling does not run PrinterChosen; the constructor
  // calls it once at its end instead.
  PrinterChoice::Fill(FPrinters);
  connect(FPrinters, &QComboBox::currentIndexChanged, this, &TPrintWizard::PrinterChosen);
  printerRow->addWidget(FPrinters, 1);
  auto *properties = new QPushButton(QStringLiteral("Properties..."), setup);
  properties->setObjectName(QStringLiteral("btnProperties"));
  connect(properties, &QPushButton::clicked, this, &TPrintWizard::Properties);
  printerRow->addWidget(properties);
  setupLayout->addLayout(printerRow);

  auto *image = new QGroupBox(QStringLiteral("Image Options"), setup);
  auto *imageLayout = new QVBoxLayout(image);
  auto *maintain = new QRadioButton(QStringLiteral("Maintain image size (shrink to fit one page if necessary)"), image);
  maintain->setObjectName(QStringLiteral("rbMaintainSize"));
  maintain->setChecked(true);
  FStretch = new QRadioButton(QStringLiteral("Stretch images to fit page (maintaining proportions)"), image);
  FStretch->setObjectName(QStringLiteral("rbStretch"));
  imageLayout->addWidget(maintain);
  imageLayout->addWidget(FStretch);
  setupLayout->addWidget(image);

  auto *orientation = new QGroupBox(QStringLiteral("Orientation Options"), setup);
  auto *orientationLayout = new QVBoxLayout(orientation);
  // The texts must be in the order of the TPrintOrientation values, since the buttons are later
  // looked up by poAuto, poPortrait and poLandscape.
  const std::pair<const char *, const char *> orientations[] = {
      {"rbAutoOrientation", "Allow Print Wizard to select orientation"},
      {"rbPortrait", "Force portrait printing"},
      {"rbLandscape", "Force landscape printing"}};
  for (std::size_t i = 0; i < FOrientation.size(); ++i) {
    FOrientation[i] = new QRadioButton(QString::fromLatin1(orientations[i].second), orientation);
    FOrientation[i]->setObjectName(QString::fromLatin1(orientations[i].first));
    orientationLayout->addWidget(FOrientation[i]);
  }
  FOrientation[poAuto]->setChecked(true);
  setupLayout->addWidget(orientation);

  auto *misc = new QGroupBox(QStringLiteral("Miscellaneous"), setup);
  auto *miscLayout = new QHBoxLayout(misc);
  miscLayout->addWidget(new QLabel(QStringLiteral("Copies:"), misc));
  FCopies = new QLineEdit(QStringLiteral("1"), misc);
  FCopies->setObjectName(QStringLiteral("edtCopies"));
  FCopies->setMaximumWidth(60);
  // Digits only, 1 to 999: no leading 0, and so no 0 typed over the whole text either.
  FCopies->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,2}")), FCopies));
  // The validator still lets the text be emptied while typing; leaving the field puts back 1.
  connect(FCopies, &QLineEdit::editingFinished, this, [this] {
    if (FCopies->text().isEmpty() || FCopies->text() == QStringLiteral("0"))
      FCopies->setText(QStringLiteral("1"));
  });
  miscLayout->addWidget(FCopies);
  miscLayout->addSpacing(20);
  FCollate = new QCheckBox(QStringLiteral("Collate"), misc);
  FCollate->setObjectName(QStringLiteral("cbCollate"));
  miscLayout->addWidget(FCollate);
  miscLayout->addStretch();
  setupLayout->addWidget(misc);
  setupLayout->addStretch();

  // "Confirm Printing Items"
  QWidget *confirm = AddPage(QStringLiteral("Confirm Printing Items"));
  auto *confirmLayout = new QVBoxLayout(confirm);
  auto *intro = new QLabel(
      QStringLiteral("The following items will be printed on one page each using the specified settings:"), confirm);
  intro->setWordWrap(true);
  confirmLayout->addWidget(intro);
  // One label per report item; CalculateBoxes sets their text and hides those whose rows are not
  // shown.
  for (int item = 0; item < riCount; ++item) {
    auto *label = new QLabel(confirm);
    label->setObjectName(QStringLiteral("lblItem%1").arg(item + 1));
    label->setContentsMargins(12, 0, 0, 0);
    FItemLabels[std::size_t(item)] = label;
    confirmLayout->addWidget(label);
  }
  confirmLayout->addSpacing(12);
  auto *printedOn = new QLabel(QStringLiteral("Printed On:"), confirm);
  QFont bold = printedOn->font();
  bold.setBold(true);
  printedOn->setFont(bold);
  confirmLayout->addWidget(printedOn);
  FPrinterName = new QLabel(confirm);
  FPrinterName->setObjectName(QStringLiteral("lblPrinter"));
  FPrinterName->setWordWrap(true);
  FPrinterName->setContentsMargins(12, 0, 0, 0);
  confirmLayout->addWidget(FPrinterName);
  confirmLayout->addStretch();

  // "Generating Reports"
  QWidget *generating = AddPage(QStringLiteral("Generating Reports"));
  auto *generatingLayout = new QVBoxLayout(generating);
  generatingLayout->addWidget(new QLabel(
      QStringLiteral("Reports are being generated. Please wait, or click \"Cancel\" to print nothing."), generating));
  FProgress = new QProgressBar(generating);
  FProgress->setObjectName(QStringLiteral("pbPrint"));
  FProgress->setRange(0, 500);
  generatingLayout->addWidget(FProgress);
  generatingLayout->addStretch();

  // "Print Wizard Complete"
  QWidget *complete = AddPage(QStringLiteral("Print Wizard Complete"));
  auto *completeLayout = new QVBoxLayout(complete);
  auto *done = new QLabel(QStringLiteral("Your reports have been printed. Click \"Finished\" to close "
                                         "the wizard."),
                          complete);
  done->setObjectName(QStringLiteral("lblComplete"));
  done->setWordWrap(true);
  completeLayout->addWidget(done);
  completeLayout->addStretch();
  // Puts the initially selected entry onto the printer, since Fill ran before the signal was
  // connected.
  PrinterChosen();
}

// The printing uses the printer: it ends before the printer goes.
TPrintWizard::~TPrintWizard() { AbandonWork(); }

void TPrintWizard::Execute(const TRecordReport &report, QWidget *parent) {
  TPrintWizard wizard(parent);
  wizard.SetReport(report);
  wizard.exec();
}

QString TPrintWizard::PdfEntry() { return PrinterChoice::PdfEntry(); }

bool TPrintWizard::PdfChosen() const { return PrinterChoice::PdfChosen(FPrinters); }

// The wizard writes its PDF file itself (on the worker thread), so the printer takes no file name.
void TPrintWizard::PrinterChosen() { PrinterChoice::Apply(*FPrinter, FPrinters); }

// The list choice goes onto the printer first, so the page setup dialog edits the chosen printer;
// afterwards, for a native printer, the list follows the printer the dialog left, when it is
// listed. Setting the index then applies the choice again through the signal.
void TPrintWizard::Properties() {
  PrinterChosen();
  QPageSetupDialog dialog(FPrinter.get(), this);
  dialog.exec();
  if (FPrinter->outputFormat() == QPrinter::NativeFormat) {
    const int index = FPrinters->findText(FPrinter->printerName());
    if (index >= 0)
      FPrinters->setCurrentIndex(index);
  }
}

// toInt gives 0 for empty or unreadable text, which the clamp turns into 1; "" becomes 0 and then
// 1.
int TPrintWizard::Copies() const { return std::clamp(FCopies->text().toInt(), 1, 999); }

TPrintChoice TPrintWizard::PrintChoice() const {
  TPrintChoice choice;
  choice.Report = Choice();
  choice.Stretch = FStretch->isChecked();
  // Portrait is tested first, then landscape; when neither is checked the choice is poAuto.
  choice.Orientation = FOrientation[poPortrait]->isChecked()    ? poPortrait
                       : FOrientation[poLandscape]->isChecked() ? poLandscape
                                                                : poAuto;
  choice.Copies = Copies();
  choice.Collate = FCollate->isChecked();
  return choice;
}

void TPrintWizard::CalculateBoxes() {
  const TReportRows rows = Rows();
  for (int item = 0; item < riCount; ++item) {
    QLabel *label = FItemLabels[std::size_t(item)];
    // A label without a partner shows "&&" as it stands; the caption means one ampersand.
    label->setText(QStringLiteral("\u2022  ") +
                   ReportRowCaption(TReportItem(item), rows).replace(QStringLiteral("&&"), QStringLiteral("&")));
    label->setVisible(rows.Shown[std::size_t(item)]);
  }
  // A PDF choice shows the chosen file with the system's path separators; otherwise the printer's
  // name.
  FPrinterName->setText(PdfChosen() ? QStringLiteral("PDF file %1").arg(QDir::toNativeSeparators(FPdfFile))
                                    : FPrinter->printerName());
}

void TPrintWizard::NextFromPage(int index) {
  switch (index) {
  case ppSetup: {
    // The copies field may still be empty here when its editing never finished.
    if (FCopies->text().isEmpty())
      FCopies->setText(QStringLiteral("1"));
    PrinterChosen();
    // With automatic orientation the printer's orientation is left as it stands.
    if (FOrientation[poPortrait]->isChecked())
      FPrinter->setPageOrientation(QPageLayout::Portrait);
    else if (FOrientation[poLandscape]->isChecked())
      FPrinter->setPageOrientation(QPageLayout::Landscape);
    if (PdfChosen()) {
      const QString file = PrinterChoice::AskPdfFile(this, FPdfFile);
      // When the file dialog is cancelled the wizard stays on the setup page and keeps the
      // previous file.
      if (file.isEmpty())
        return;
      FPdfFile = file;
    }
    CalculateBoxes();
    GoTo(ppConfirm);
    return;
  }
  case ppConfirm:
    GoTo(ppGenerating);
    return;
  // Next does nothing while printing; this page is left only through the end callback of SaveData.
  case ppGenerating:
    return;
  case ppComplete:
    SetClosing(true);
    accept();
    return;
  default:
    // Pages before the setup page simply step forward.
    GoTo(index + 1);
  }
}

void TPrintWizard::NotebookPageChanged() {
  // SaveData is deferred to the event loop so the page change completes first; SaveData checks the
  // page and the work again, since both may have changed by then.
  if (PageIndex() == ppGenerating && !Working())
    QTimer::singleShot(0, this, &TPrintWizard::SaveData);
}

void TPrintWizard::CancelPrinting() {
  if (Working())
    StopWork();
}

void TPrintWizard::SaveData() {
  if (PageIndex() != ppGenerating || Working())
    return;
  BackButton()->setEnabled(false);
  NextButton()->setEnabled(false);
  CancelButton()->setEnabled(true);
  const TPrintChoice choice = PrintChoice();
  // A zero or negative logical DPI falls back to 96.
  const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  FPrinter->setDocName(FReport.ApplicationName);
  // The pages are painted on the worker thread (painting on a printer or a PDF writer needs no
  // widget); the wizard leaves the printer alone until the work has ended.
  const QString pdfFile = PdfChosen() ? FPdfFile : QString();
  // The PDF page gets the printer's size and orientation in millimetres, but always the fixed
  // print margins, whatever the page setup dialog left on the printer.
  QPageLayout pdfLayout = FPrinter->pageLayout();
  pdfLayout.setUnits(QPageLayout::Millimeter);
  pdfLayout.setMargins(PrintMargins);
  StartWork(
      FProgress,
      [report = &FReport, printer = FPrinter.get(), choice, screenDpi, pdfFile, pdfLayout](TTaskContext &context) {
        // Reports progress and returns true to go on; once a stop is requested it returns false,
        // and for printer output it also aborts the print job.
        const auto beforeItem = [&context, printer, pdf = !pdfFile.isEmpty()](int done, int total) {
          context.Progress(done, total);
          if (!context.StopRequested())
            return true;
          if (!pdf)
            printer->abort();
          return false;
        };
        if (pdfFile.isEmpty())
          return PrintRecordReport(*printer, *report, choice, screenDpi, beforeItem);
        TFileWrite file(pdfFile);
        bool complete = false;
        {
          // The writer lives in its own block so it is destroyed, and its document finished,
          // before Commit runs.
          QPdfWriter writer(&file.Device());
          writer.setTitle(report->ApplicationName);
          writer.setCreator(report->ApplicationName);
          // The PDF resolution is fixed at 300 dots per inch, whatever the printer's resolution
          // is.
          writer.setResolution(300);
          writer.setPageLayout(pdfLayout);
          complete = PrintRecordReport(writer, *report, choice, screenDpi, beforeItem);
        }
        // A cancelled file is not kept half written: without the commit the target stays as it was.
        if (complete)
          file.Commit();
        return complete;
      },
      [this](TWorkEnd end, const QString &error) {
        SetButtons();
        if (end == weDone) {
          GoTo(ppComplete);
          return;
        }
        if (end == weFailed)
          TDialogs::Error(this, QStringLiteral("Print Wizard - Error"),
                          QStringLiteral("The reports could not be printed."), error);
        else
          TDialogs::Message(this, QStringLiteral("Print Wizard"), QStringLiteral("The printing was cancelled."),
                            QStringLiteral("Nothing was printed."), diInformation, dbOK);
        GoTo(ppConfirm);
      });
}
