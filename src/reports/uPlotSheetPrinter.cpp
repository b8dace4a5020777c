/*
 * Lets the user pick a range and a form from the database, shows the range's rings in a table
 * whose colour cells can be recoloured by clicking, and prints blank plot sheets for them. Both
 * combo boxes hold names in natural order with each item's primary key as its data, and
 * ChosenRange and ChosenForm look the item back up by that key. ShowRange rebuilds the ring table
 * whenever the range or form changes, and PrintedRange copies the chosen range and gives its rings
 * the colours kept in the table. Print checks the input, asks for a PDF file when one is chosen,
 * builds a TPlotSheet and draws its pages through a TPrintTarget, closing the dialog only when
 * that succeeds.
 */
#include "reports/uPlotSheetPrinter.h"

#include "foundation/NaturalSort.h"
#include "foundation/uErrors.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "reports/uPlotSheetGen.h"
#include "reports/uPrintTarget.h"
#include "shell/uCommandGuard.h"
#include "shell/uDialogs.h"
#include "shell/uHelpTopics.h"
#include "shell/uLongNames.h"
#include "painter/uTargetPaint.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Columns of the ring table in display order; rcCount is their number and sizes the table.
enum TRingColumn : int { rcNumber, rcRadius, rcRingColour, rcBorderColour, rcCount };

// Paints a colour cell in its colour, text and background alike, and keeps the colour.
void SetColourCell(QTableWidget *table, int row, int column, TColor colour) {
  // The text is the colour as six upper-case hex digits, padded with zeros, so 0xFF gives
  // "0000FF"; with the foreground set to the background colour, the text cannot be seen.
  auto *item = new QTableWidgetItem(QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper());
  const QColor shown = ColorToQColor(colour);
  item->setBackground(shown);
  item->setForeground(shown);
  // The colour itself is kept under Qt::UserRole as a quint32, and PrintedRange reads it from
  // there, not from the text.
  item->setData(Qt::UserRole, QVariant::fromValue<quint32>(colour));
  // Enabled only, neither editable nor selectable, so a click goes to CellClicked instead of
  // opening an editor.
  item->setFlags(Qt::ItemIsEnabled);
  item->setToolTip(QStringLiteral("Click to choose another colour"));
  table->setItem(row, column, item);
}

// Sorts the provider's items by name with TNaturalLess; the multimap keeps items with the same
// name as separate entries, and each entry carries its primary key as item data for findData and
// currentData. A null provider leaves the combo untouched.
template <class TProvider> void FillNatural(QComboBox *combo, TProvider *provider) {
  if (!provider)
    return;
  std::multimap<QString, QString, TNaturalLess> names;
  for (int i = 0; i < provider->Count(); ++i)
    names.emplace(provider->Data(i)->Name(), provider->Data(i)->PrimaryKey());
  for (const auto &[name, key] : names)
    combo->addItem(name, key);
}

} // namespace

TPlotSheetDialog::TPlotSheetDialog(TShootSqlDatabase &database, QWidget *parent)
    : QDialog(parent), FDatabase(database), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PlotSheetPrinter"));
  setWindowTitle(QStringLiteral("Print Plot Sheets"));
  SetHelpContext(this, hcPlotSheets);
  // The database is initialised before its range and form providers are read further down.
  if (!FDatabase.Initialised())
    FDatabase.Initialise();
  FPrinter->setDocName(QStringLiteral("Vantoro: Rifle Shooting Database"));
  // Full-page mode puts the painter's origin at the paper's corner, which is the coordinate system
  // PrintPlotSheetPages expects.
  FPrinter->setFullPage(true);

  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  FRanges = new QComboBox(this);
  FRanges->setObjectName(QStringLiteral("cmbRange"));
  FForms = new QComboBox(this);
  FForms->setObjectName(QStringLiteral("cmbForm"));
  KeepComboNarrow(FRanges);
  KeepComboNarrow(FForms);
  SetHelpContext(FRanges, hcPlotSheetsRange);
  SetHelpContext(FForms, hcPlotSheetsForm);
  form->addRow(QStringLiteral("Range:"), FRanges);
  form->addRow(QStringLiteral("Form:"), FForms);
  layout->addLayout(form);

  FRings = new QTableWidget(0, rcCount, this);
  FRings->setObjectName(QStringLiteral("sgRings"));
  FRings->setHorizontalHeaderLabels({QStringLiteral("Ring"), QStringLiteral("Radius"), QStringLiteral("Ring Colour"),
                                     QStringLiteral("Border Colour")});
  SetHelpContext(FRings, hcPlotSheetsRings);
  FRings->verticalHeader()->hide();
  FRings->horizontalHeader()->setStretchLastSection(true);
  FRings->setSelectionMode(QAbstractItemView::NoSelection);
  FRings->setMinimumHeight(180);
  // Every column in view without scrolling: the ring number, the radius and both colours.
  FRings->setColumnWidth(rcNumber, 46);
  FRings->setColumnWidth(rcRadius, 80);
  FRings->setColumnWidth(rcRingColour, 100);
  // The three fixed columns plus 110 for the stretched last column, the frame on both sides and 20
  // more.
  FRings->setMinimumWidth(46 + 80 + 100 + 110 + 2 * FRings->frameWidth() + 20);
  layout->addWidget(FRings);
  connect(FRings, &QTableWidget::cellClicked, this, &TPlotSheetDialog::CellClicked);

  auto *options = new QFormLayout;
  FPerPage = new QComboBox(this);
  FPerPage->setObjectName(QStringLiteral("cmbSheetsPerPage"));
  // The first item, four sheets, is the default; SheetsPerPage turns the chosen text into the
  // number.
  FPerPage->addItems({QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1")});
  SetHelpContext(FPerPage, hcPlotSheetsPerPage);
  options->addRow(QStringLiteral("Sheets per page:"), FPerPage);
  FCopies = new QLineEdit(QStringLiteral("1"), this);
  FCopies->setObjectName(QStringLiteral("edtCopies"));
  // Digits only, at most three, no leading zero (a lone 0 is corrected on leaving the field).
  FCopies->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("0|[1-9][0-9]{0,2}")), FCopies));
  // Leaving the field replaces an empty text or a lone 0 with 1.
  connect(FCopies, &QLineEdit::editingFinished, this, &TPlotSheetDialog::CopiesEdited);
  SetHelpContext(FCopies, hcPlotSheetsCopies);
  options->addRow(QStringLiteral("Copies:"), FCopies);

  auto *printerRow = new QHBoxLayout;
  FPrinters = new QComboBox(this);
  FPrinters->setObjectName(QStringLiteral("cmbPrinter"));
  FPrinters->setToolTip(QStringLiteral("The printer the sheets go to, or a PDF file"));
  PrinterChoice::Fill(FPrinters);
  PrinterChoice::Apply(*FPrinter, FPrinters);
  // Every change in the printer list is applied to FPrinter at once, so page setup and printing
  // use the printer shown.
  connect(FPrinters, &QComboBox::currentIndexChanged, this, [this] { PrinterChoice::Apply(*FPrinter, FPrinters); });
  auto *setup = new QPushButton(QStringLiteral("Setup..."), this);
  setup->setObjectName(QStringLiteral("btnSetup"));
  setup->setToolTip(QStringLiteral("Paper size, orientation and margins"));
  SetHelpContext(setup, hcPlotSheetsSetup);
  connect(setup, &QPushButton::clicked, this, [this] {
    // Applied again before page setup so the dialog edits the paper of the printer currently
    // listed.
    PrinterChoice::Apply(*FPrinter, FPrinters);
    QPageSetupDialog dialog(FPrinter.get(), this);
    dialog.exec();
  });
  printerRow->addWidget(FPrinters, 1);
  printerRow->addWidget(setup);
  options->addRow(QStringLiteral("Printer:"), printerRow);
  layout->addLayout(options);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *print = new QPushButton(QStringLiteral("Print"), this);
  print->setObjectName(QStringLiteral("btnPrint"));
  SetHelpContext(print, hcPlotSheetsPrint);
  print->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(print);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(print, &QPushButton::clicked, this, &TPlotSheetDialog::Print);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  FillNatural(FRanges, FDatabase.Ranges());
  FillNatural(FForms, FDatabase.Forms());
  // The first form is chosen, or none when there are no forms.
  FForms->setCurrentIndex(FForms->count() > 0 ? 0 : -1);
  // Connected only after filling, so adding the first item does not run ShowRange; it runs once
  // below.
  connect(FRanges, &QComboBox::currentIndexChanged, this, &TPlotSheetDialog::ShowRange);
  connect(FForms, &QComboBox::currentIndexChanged, this, &TPlotSheetDialog::ShowRange);
  ShowRange();
}

TPlotSheetDialog::~TPlotSheetDialog() = default;

void TPlotSheetDialog::Execute(TShootSqlDatabase &database, const TShootRecord *record, QWidget *parent) {
  // The dialog lives on the stack for the modal exec only.
  TPlotSheetDialog dialog(database, parent);
  if (record)
    dialog.SetData(*record);
  dialog.exec();
}

void TPlotSheetDialog::SetData(const TShootRecord &record) {
  if (record.Range()) {
    // Found by primary key; a range that is not listed leaves the current choice unchanged.
    const int index = FRanges->findData(record.Range()->PrimaryKey());
    if (index >= 0)
      FRanges->setCurrentIndex(index);
  }
  if (record.Form()) {
    const int index = FForms->findData(record.Form()->PrimaryKey());
    if (index >= 0)
      FForms->setCurrentIndex(index);
  }
  // Runs even when neither index changed, so the table is always rebuilt from the range, dropping
  // colours picked earlier.
  ShowRange();
}

const TRange *TPlotSheetDialog::ChosenRange() const {
  if (!FDatabase.Ranges() || FRanges->currentIndex() < 0)
    return nullptr;
  const TProviderRangeItem *item = FDatabase.Ranges()->ByGuid(FRanges->currentData().toString());
  return item ? item->Data() : nullptr;
}

const TShootForm *TPlotSheetDialog::ChosenForm() const {
  if (!FDatabase.Forms() || FForms->currentIndex() < 0)
    return nullptr;
  const TProviderFormItem *item = FDatabase.Forms()->ByGuid(FForms->currentData().toString());
  return item ? item->Data() : nullptr;
}

void TPlotSheetDialog::ShowRange() {
  // Cleared first, so the table is left empty when no range is chosen.
  FRings->setRowCount(0);
  const TRange *range = ChosenRange();
  if (!range)
    return;
  FRings->setRowCount(range->Rings().Count());
  for (int i = 0; i < range->Rings().Count(); ++i) {
    const TRangeRing &ring = *range->Rings()[i];
    auto *number = new QTableWidgetItem(QString::number(i + 1));
    number->setFlags(Qt::ItemIsEnabled);
    FRings->setItem(i, rcNumber, number);
    // The radius is shown in the user's locale number format.
    auto *radius = new QTableWidgetItem(QLocale().toString(ring.Radius()));
    radius->setFlags(Qt::ItemIsEnabled);
    FRings->setItem(i, rcRadius, radius);
    // Colours pass through PlotSheetRingColour, so a black ring shows the grey replacement and is
    // printed that way unless the user picks another colour.
    SetColourCell(FRings, i, rcRingColour, PlotSheetRingColour(ring.RingColour()));
    SetColourCell(FRings, i, rcBorderColour, PlotSheetRingColour(ring.BorderColour()));
  }
}

void TPlotSheetDialog::CellClicked(int row, int column) {
  if (column != rcRingColour && column != rcBorderColour)
    return;
  QTableWidgetItem *item = FRings->item(row, column);
  if (!item)
    return;
  // The colour dialog opens at the cell's current colour; an invalid result means it was
  // cancelled, and the cell stays as it is.
  const QColor chosen = QColorDialog::getColor(item->background().color(), this);
  if (chosen.isValid())
    SetColourCell(FRings, row, column, RGBToColor(chosen.red(), chosen.green(), chosen.blue()));
}

void TPlotSheetDialog::CopiesEdited() {
  // An empty text or a value below 1 becomes 1.
  if (FCopies->text().isEmpty() || FCopies->text().toInt() < 1)
    FCopies->setText(QStringLiteral("1"));
}

std::unique_ptr<TRange> TPlotSheetDialog::PrintedRange() const {
  const TRange *range = ChosenRange();
  if (!range)
    return nullptr;
  auto printed = std::make_unique<TRange>();
  // A copy, so the colours set here never reach the range held by the database.
  printed->AssignContents(*range);
  // Bounded by both counts; a ring without a table row keeps its own colours.
  for (int i = 0; i < printed->Rings().Count() && i < FRings->rowCount(); ++i) {
    TRangeRing &ring = *printed->Rings()[i];
    ring.SetRingColour(FRings->item(i, rcRingColour)->data(Qt::UserRole).value<quint32>());
    ring.SetBorderColour(FRings->item(i, rcBorderColour)->data(Qt::UserRole).value<quint32>());
  }
  return printed;
}

int TPlotSheetDialog::SheetsPerPage() const { return FPerPage->currentText().toInt(); }

// Clamped to 1 to 999, the range the three-digit validator allows.
int TPlotSheetDialog::Copies() const { return std::clamp(FCopies->text().toInt(), 1, 999); }

void TPlotSheetDialog::Print() {
  // The copies text is corrected first, as editingFinished may not have fired before Print was
  // clicked.
  CopiesEdited();
  const std::unique_ptr<TRange> range = PrintedRange();
  const TShootForm *form = ChosenForm();
  if (!range || !form) {
    TDialogs::Error(this, windowTitle(), QStringLiteral("Choose a range and a form to print plot sheets for."),
                    QString());
    return;
  }
  // Into a PDF file when chosen: the file is asked for now, and written through the device-safe
  // writer only once every page is drawn.
  QString pdfFile;
  // Cancelling the file dialog stops printing with the dialog still open; a chosen name is
  // remembered as the next default.
  if (PrinterChoice::PdfChosen(FPrinters)) {
    pdfFile = PrinterChoice::AskPdfFile(this, FPdfFile);
    if (pdfFile.isEmpty())
      return;
    FPdfFile = pdfFile;
  }
  // pdfFile is empty when a printer is chosen.
  PrinterChoice::Apply(*FPrinter, FPrinters, pdfFile);
  const TPlotSheet sheet(*range, *form, ProgramSettings().MoAConvention());
  const int copies = Copies();
  FPrinter->setCopyCount(copies);
  // A printer that makes the copies itself is sent one page; otherwise every copy is a page.
  const int pages = FPrinter->supportsMultipleCopies() ? 1 : copies;
  // When RunCommand reports a failure, the dialog stays open; errors thrown inside are shown under
  // the given message.
  if (!RunCommand(this, {QString(), QStringLiteral("The plot sheets cannot be printed.")}, [&] {
        TPrintTarget target(*FPrinter);
        QPainter painter;
        // A painter that will not start is turned into an error for RunCommand to report.
        if (!painter.begin(&target.Device()))
          throw EVantoroError(QStringLiteral("The printer could not be started."));
        // The whole paper in device pixels at the target's resolution, which matches the full-page
        // origin set in the constructor.
        const QSize page = target.Device().pageLayout().fullRectPixels(target.Resolution()).size();
        PrintPlotSheetPages(painter, target.Device(), page, sheet, SheetsPerPage(), pages);
        painter.end();
        // The target is finished only after the painter has ended, so every page is complete
        // before the output is finished.
        target.Finish();
      }))
    return;
  // Reached only when printing succeeded.
  accept();
}
