/*
 * Builds the options dialog's two group boxes and button row, and moves a TOptionsData in and out
 * of them. SetData loads each widget, clamping list indexes to the entries offered, and Data reads
 * them back field by field. The colour lists are filled from NamedColours, each item with a swatch
 * icon and the colour stored as item data. Both selecting and reading a colour go by that data,
 * not by the visible name. Execute runs SetData, the modal loop and Data on a stack dialog centred
 * on its parent.
 */
#include "recordwindow/uOptions.h"

#include "shell/uAppManager.h"
#include "shell/uHelpTopics.h"
#include "painter/uTargetPaint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The colours the lists offer (packed red in the low byte), with their names.
struct TNamedColour {
  const char *Name;
  TColor Colour;
};
constexpr TNamedColour NamedColours[] = {
    {"Black", RGBToColor(0, 0, 0)},       {"Maroon", RGBToColor(128, 0, 0)},    {"Green", RGBToColor(0, 128, 0)},
    {"Olive", RGBToColor(128, 128, 0)},   {"Navy", RGBToColor(0, 0, 128)},      {"Purple", RGBToColor(128, 0, 128)},
    {"Teal", RGBToColor(0, 128, 128)},    {"Gray", RGBToColor(128, 128, 128)},  {"Silver", RGBToColor(192, 192, 192)},
    {"Red", RGBToColor(255, 0, 0)},       {"Lime", RGBToColor(0, 255, 0)},      {"Yellow", RGBToColor(255, 255, 0)},
    {"Blue", RGBToColor(0, 0, 255)},      {"Fuchsia", RGBToColor(255, 0, 255)}, {"Aqua", RGBToColor(0, 255, 255)},
    {"White", RGBToColor(255, 255, 255)},
};

// The hint of the minute convention list; its line breaks are written as #13#10.
const QString MoACalculationHint =
    QStringLiteral("By convention, 1 minute is defined at 1 inch at 100 yards. #13#10This is different to a true "
                   "minute of angle by around 4.5%. #13#10#13#10Vantoro can operate using either definition of a "
                   "minute.|");

// Leaving the spin box with anything but an integer in it puts its minimum back.
class TIntegerSpin : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  void focusOutEvent(QFocusEvent *event) override {
    // Tests the raw editor text, since value() would still hold the last valid number.
    bool ok = false;
    lineEdit()->text().toInt(&ok);
    if (!ok)
      setValue(minimum());
    QSpinBox::focusOutEvent(event);
  }
  // Invalid text typed while editing is replaced by the minimum; for example, "abc" in the
  // line-width box becomes "1".
  void fixup(QString &input) const override { input = QString::number(minimum()); }
};
} // namespace

TTargetOptionsDialog::TTargetOptionsDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TOptionsForm"));
  setWindowTitle(QStringLiteral("Vantoro Options"));
  SetHelpContext(this, hcOptions);
  auto *layout = new QVBoxLayout(this);

  auto *general = new QGroupBox(QStringLiteral("General Options"), this);
  general->setObjectName(QStringLiteral("gbGeneral"));
  SetHelpContext(general, hcOptions);
  auto *form = new QFormLayout(general);
  FHintDelay = new TIntegerSpin(general);
  FHintDelay->setObjectName(QStringLiteral("udHintDelay"));
  // Range is 0 to 10000 ms in steps of 100; values from SetData outside it are clamped by
  // QSpinBox.
  FHintDelay->setRange(0, 10000);
  FHintDelay->setSingleStep(100);
  // The delay is chosen with the arrows only.
  FHintDelay->findChild<QLineEdit *>()->setReadOnly(true);
  SetHelpContext(FHintDelay, hcOptionsHintPause);
  form->addRow(QStringLiteral("Time to wait before showing shot info (ms):"), FHintDelay);
  FPlotOffTarget = new QCheckBox(QStringLiteral("Allow shots to land outside the target border"), general);
  FPlotOffTarget->setObjectName(QStringLiteral("cbPlotOffTarget"));
  SetHelpContext(FPlotOffTarget, hcOptionsPlotOffTarget);
  form->addRow(FPlotOffTarget);
  FMoAMode = new QComboBox(general);
  FMoAMode->setObjectName(QStringLiteral("cmbMoAMode"));
  // The item order is the MoADisplayMode stored in TOptionsData: 0, 1 and 2.
  FMoAMode->addItems({QStringLiteral("Raw Fall of Shot"), QStringLiteral("Corrected Fall of Shot"),
                      QStringLiteral("Corrected Sights")});
  form->addRow(QStringLiteral("Computed MoA shows:"), FMoAMode);
  FMoACalculation = new QComboBox(general);
  FMoACalculation->setObjectName(QStringLiteral("cmbMoACalculation"));
  // Index 0 stands for mmTrueMinutes and index 1 for mmConventionalMinutes; SetData and Data map
  // between them in both directions.
  FMoACalculation->addItems({QStringLiteral("True Minutes"), QStringLiteral("Conventional Minutes")});
  QString hint = MoACalculationHint;
  // Turns the hint's written line breaks into real ones and keeps only the text before the '|' as
  // the tooltip.
  hint.replace(QStringLiteral("#13#10"), QStringLiteral("\n"));
  FMoACalculation->setToolTip(hint.section(u'|', 0, 0));
  form->addRow(QStringLiteral("MoA Calculation:"), FMoACalculation);
  FDefaultZoom = new QComboBox(general);
  FDefaultZoom->setObjectName(QStringLiteral("cmbDefaultZoom"));
  // The index is DefaultZoom, 0 to 4 in this order, so "75%" sits last at 4 rather than next to
  // "100%".
  FDefaultZoom->addItems({QStringLiteral("Aiming Mark"), QStringLiteral("Bullseye"), QStringLiteral("100%"),
                          QStringLiteral("200%"), QStringLiteral("75%")});
  form->addRow(QStringLiteral("Default target zoom:"), FDefaultZoom);
  layout->addWidget(general);

  auto *graphs = new QGroupBox(QStringLiteral("Graphs"), this);
  graphs->setObjectName(QStringLiteral("gbGraphs"));
  SetHelpContext(graphs, hcOptions);
  auto *graphForm = new QFormLayout(graphs);
  FLineWidth = new TIntegerSpin(graphs);
  FLineWidth->setObjectName(QStringLiteral("udLineWidth"));
  FLineWidth->setRange(1, 9);
  SetHelpContext(FLineWidth, hcOptionsLineWidth);
  graphForm->addRow(QStringLiteral("Series Line Width (pixels):"), FLineWidth);
  FColourFallOfShot = ColourList(QStringLiteral("cmbColourFallOfShot"));
  graphForm->addRow(QStringLiteral("Fall of Shot Series Colour:"), FColourFallOfShot);
  FColourSightCorrected = ColourList(QStringLiteral("cmbColourSightCorrected"));
  graphForm->addRow(QStringLiteral("Sight Corrected Series Colour:"), FColourSightCorrected);
  layout->addWidget(graphs);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->setObjectName(QStringLiteral("bbButtons"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Help shows the options topic through the application manager without closing the dialog.
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] { TAppManager::GetInstance().ShowHelp(hcOptions); });
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Both colour lists share one help topic and the same named entries; each item's data is the
// colour as an unsigned integer, the key that SetColour and Colour use.
QComboBox *TTargetOptionsDialog::ColourList(const QString &name) {
  auto *list = new QComboBox(this);
  list->setObjectName(name);
  SetHelpContext(list, hcOptionsElevationColour);
  for (const TNamedColour &entry : NamedColours) {
    QPixmap swatch(16, 12);
    swatch.fill(ColorToQColor(entry.Colour));
    list->addItem(QIcon(swatch), QString::fromLatin1(entry.Name), QVariant::fromValue(uint(entry.Colour)));
  }
  return list;
}

void TTargetOptionsDialog::SetColour(QComboBox *list, TColor colour) {
  int index = list->findData(QVariant::fromValue(uint(colour)));
  // An unlisted colour adds one "Custom" entry at the end; a later SetColour with the same value
  // finds that entry rather than adding another.
  if (index < 0) {
    // A colour written by hand into the settings is kept and offered as it is.
    QPixmap swatch(16, 12);
    swatch.fill(ColorToQColor(colour));
    list->addItem(QIcon(swatch), QStringLiteral("Custom"), QVariant::fromValue(uint(colour)));
    index = list->count() - 1;
  }
  list->setCurrentIndex(index);
}

// Reads the selected item's data back as a colour; the visible name plays no part.
TColor TTargetOptionsDialog::Colour(const QComboBox *list) { return TColor(list->currentData().toUInt()); }

void TTargetOptionsDialog::SetColourFallOfShot(TColor colour) { SetColour(FColourFallOfShot, colour); }
TColor TTargetOptionsDialog::GetColourFallOfShot() const { return Colour(FColourFallOfShot); }
void TTargetOptionsDialog::SetColourSightCorrected(TColor colour) { SetColour(FColourSightCorrected, colour); }
TColor TTargetOptionsDialog::GetColourSightCorrected() const { return Colour(FColourSightCorrected); }

void TTargetOptionsDialog::SetData(const TOptionsData &values) {
  FHintDelay->setValue(values.HintPause);
  FPlotOffTarget->setChecked(values.PlotOffTarget);
  // Clamped to the three modes offered: a stored 5 shows as "Corrected Sights" (index 2), and a
  // negative value as "Raw Fall of Shot".
  FMoAMode->setCurrentIndex(std::clamp(values.MoADisplayMode, 0, 2));
  // Any convention other than mmConventionalMinutes shows as True Minutes.
  FMoACalculation->setCurrentIndex(values.MoAConvention == mmConventionalMinutes ? 1 : 0);
  // Clamped to the five zoom entries, so a stored 9 shows as "75%".
  FDefaultZoom->setCurrentIndex(std::clamp(values.DefaultZoom, 0, 4));
  // QSpinBox clamps this to 1..9, so a stored 0 becomes 1, and Data then returns 1.
  FLineWidth->setValue(values.LineWidth);
  SetColourFallOfShot(values.ColourFallOfShot);
  SetColourSightCorrected(values.ColourSightCorrected);
}

TOptionsData TTargetOptionsDialog::Data() const {
  TOptionsData values;
  values.HintPause = FHintDelay->value();
  values.PlotOffTarget = FPlotOffTarget->isChecked();
  values.MoADisplayMode = FMoAMode->currentIndex();
  values.MoAConvention = FMoACalculation->currentIndex() == 1 ? mmConventionalMinutes : mmTrueMinutes;
  values.DefaultZoom = FDefaultZoom->currentIndex();
  values.LineWidth = FLineWidth->value();
  values.ColourFallOfShot = GetColourFallOfShot();
  values.ColourSightCorrected = GetColourSightCorrected();
  return values;
}

std::optional<TOptionsData> TTargetOptionsDialog::Execute(QWidget *parent, const TOptionsData &values) {
  TTargetOptionsDialog dialog(parent);
  dialog.SetData(values);
  // Sizes the dialog first so that rect() below gives its final size for centring.
  dialog.adjustSize();
  if (parent)
    dialog.move(parent->geometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.Data();
}
