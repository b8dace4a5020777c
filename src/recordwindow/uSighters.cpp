/*
 * Builds the sighter dialog: a wrapped explanation, a combo box filled by SighterOptions for the
 * sighter count with the first item chosen, and a single default OK button. Ask builds the dialog
 * on the stack and runs it through TDialogs::Exec, passing a callback only while a test hook is
 * set. It then returns the combo's current index, or none when the dialog did not end accepted.
 */
#include "recordwindow/uSighters.h"

#include "painter/uTargetRules.h"
#include "shell/uDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static, so the hook exists from first use and is shared by every Ask until
// SetTestHook replaces it; an empty hook means a normal modal run.
TSightersDialog::TTestHook &TestHook() {
  static TSightersDialog::TTestHook hook;
  return hook;
}
} // namespace

TSightersDialog::TSightersDialog(int sighters, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSighterBox"));
  setWindowTitle(QStringLiteral("Sighter Options"));
  // A fixed dialog without title-bar buttons: the question has to be answered.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *layout = new QVBoxLayout(this);
  auto *text = new QLabel(QStringLiteral("The shooter has completed their sighter rounds. Their details are visible in "
                                         "the lower-right of the main screen beneath this window."),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(new QLabel(QStringLiteral("Is the shooter going to:"), this));
  FChoices = new QComboBox(this);
  FChoices->setObjectName(QStringLiteral("cmbSighters"));
  FChoices->addItems(SighterOptions(sighters));
  FChoices->setCurrentIndex(0);
  layout->addWidget(FChoices);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog takes the layout's size hint and cannot be resized; 320 pixels is its least width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(320);
}

std::optional<int> TSightersDialog::Ask(QWidget *parent, int sighters) {
  TSightersDialog box(sighters, parent);
  const int result = TDialogs::Exec(box, TestHook() ? std::function<void()>([&box] { TestHook()(box); }) : nullptr);
  if (result != QDialog::Accepted)
    return std::nullopt;
  return box.FChoices->currentIndex();
}

void TSightersDialog::SetTestHook(TTestHook hook) { TestHook() = std::move(hook); }
