/*
 * A modal dialog that asks, before a CSV file is written, whether to include sighters and record
 * statistics and whether to cap the scored shots per record. Execute builds the dialog, primes the
 * limit with the highest shot count, runs it and gathers the answers into a TCSVOptions through
 * the getters. The limit check box drives the number box's enabled state through LimitToggled, and
 * that enabled state is what GetShotLimit reads to choose between the number and -1.
 */
#include "reports/uCSVOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TCsvOptionsDialog::TCsvOptionsDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmCSVOptions"));
  setWindowTitle(QStringLiteral("CSV Output Options"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  cbSighters = new QCheckBox(QStringLiteral("Include &Sighters"));
  cbSighters->setObjectName(QStringLiteral("cbSighters"));
  cbSighters->setChecked(true);
  cbSighters->setToolTip(QStringLiteral("Write columns for the sighting shots"));
  cbStatistics = new QCheckBox(QStringLiteral("Include Record S&tatistics"));
  cbStatistics->setObjectName(QStringLiteral("cbStatistics"));
  cbStatistics->setChecked(true);
  cbStatistics->setToolTip(QStringLiteral("Write the group statistics of each record"));
  cbShotLimit = new QCheckBox(QStringLiteral("&Limit shots per record to:"));
  cbShotLimit->setObjectName(QStringLiteral("cbShotLimit"));
  cbShotLimit->setToolTip(QStringLiteral("Write only the first scored shots of each record"));
  // One box for the number and its up-down.
  edtShotLimit = new QSpinBox;
  edtShotLimit->setObjectName(QStringLiteral("edtShotLimit"));
  edtShotLimit->setRange(0, 1000);
  edtShotLimit->setMinimumWidth(70);
  connect(cbShotLimit, &QCheckBox::toggled, this, &TCsvOptionsDialog::LimitToggled);
  // The check box starts unchecked and toggled fires only on a change, so this direct call is what
  // disables the number box at first; the setChecked(false) in SetShotLimit emits nothing on a box
  // already unchecked.
  LimitToggled(false);

  auto *limit = new QHBoxLayout;
  limit->addWidget(cbShotLimit);
  limit->addWidget(edtShotLimit);
  limit->addStretch();

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(cbSighters);
  layout->addWidget(cbStatistics);
  layout->addLayout(limit);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCsvOptionsDialog::LimitToggled(bool checked) {
  // Disabled, the box takes the button-face look of the style; enabled, the window colour.
  edtShotLimit->setEnabled(checked);
}

bool TCsvOptionsDialog::GetIsSighters() const { return cbSighters->isChecked(); }
bool TCsvOptionsDialog::GetIsStatistics() const { return cbStatistics->isChecked(); }
// Reads the enabled state rather than the check box, as the two move together through
// LimitToggled: checked with 12 in the box gives 12, unchecked gives -1 whatever the box shows.
int TCsvOptionsDialog::GetShotLimit() const { return edtShotLimit->isEnabled() ? edtShotLimit->value() : -1; }

void TCsvOptionsDialog::SetShotLimit(int value) {
  if (value < 0) {
    edtShotLimit->setValue(0);
  } else {
    // The maximum becomes the value, so the user can only lower the limit: with 10 the box offers
    // 0 to 10. Setting the maximum first keeps a value above the old maximum of 1000 from being
    // clamped.
    edtShotLimit->setMaximum(value);
    edtShotLimit->setValue(value);
  }
  cbShotLimit->setChecked(false);
}

TCSVOptions TCsvOptionsDialog::Options() const {
  TCSVOptions options;
  options.Sighters = GetIsSighters();
  options.Statistics = GetIsStatistics();
  options.ShotLimit = GetShotLimit();
  return options;
}

std::optional<TCSVOptions> TCsvOptionsDialog::Execute(QWidget *parent, int highestShotCount) {
  TCsvOptionsDialog dialog(parent);
  dialog.SetShotLimit(highestShotCount);
  // Any result but Accepted, closing the window included, gives no options.
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.Options();
}
