/*
 * Edits a course of fire: a name plus two linked number boxes for sighters and scored shots.
 * Stepping one box drags the other along so that sighters do not exceed shots after a step, while
 * typed values are left alone. On OK the typed texts go through FormSanityCheck first. Only then
 * are the values written to the database's forms collection, either by marking the existing form
 * edited or by adding a new one. Execute runs SetForm, exec and Form in that order, and the caller
 * commits.
 */
#include "editors/uForm.h"

#include "editors/uFormInput.h"
#include "foundation/uSettings.h"
#include "model/uDataTypes.h"
#include "persistence/uProviderBase.h"
#include "persistence/uSqlDatabase.h"
#include "shell/uAppManager.h"
#include "shell/uDialogs.h"
#include "shell/uLongNames.h"
#include "shell/uHelpTopics.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// A number box that tells when the user stepped it (arrows, keys, wheel), as opposed to typing: only
// steps move the other number along.
class TFormSpinBox : public QSpinBox {
public:
  using QSpinBox::QSpinBox;
  // This is called after the base class has stepped, so the callback reads the new value.
  std::function<void()> OnStepped;
  QLineEdit *Edit() const { return lineEdit(); }

  // Qt routes arrow buttons, arrow keys, page keys and the wheel through stepBy, but not typing.
  // That is why only steps move the other box.
  void stepBy(int steps) override {
    QSpinBox::stepBy(steps);
    if (OnStepped)
      OnStepped();
  }
};

TFormEditorDialog::TFormEditorDialog(QWidget *parent, TShootSqlDatabase *database)
    : QDialog(parent), FDatabase(database ? *database : TShootSqlDatabase::GetInstance()) {
  setObjectName(QStringLiteral("TCreateForm"));
  setWindowTitle(QStringLiteral("Form Editor"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  SetHelpContext(this, hcFormEditor);

  auto *group = new QGroupBox(QStringLiteral("Form"));
  auto *fields = new QFormLayout(group);
  edtName = new QLineEdit;
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setMinimumWidth(220);
  LimitNameLength(edtName);
  SetHelpContext(edtName, hcFormEditorName);
  fields->addRow(QStringLiteral("&Name: "), edtName);

  const TProgramMaxima &maxima = ProgramConstants().Maximums();
  edtSighters = new TFormSpinBox;
  edtSighters->setObjectName(QStringLiteral("edtSighters"));
  // Sighters may be zero, while shots start at one.
  edtSighters->setRange(0, maxima.MaxSighters);
  edtSighters->setValue(0);
  edtSighters->setToolTip(QStringLiteral("Sighting shots before the scored shots"));
  SetHelpContext(edtSighters, hcFormEditorSighters);
  fields->addRow(QStringLiteral("&Sighters: "), edtSighters);

  edtShots = new TFormSpinBox;
  edtShots->setObjectName(QStringLiteral("edtShots"));
  edtShots->setRange(1, maxima.MaxShots);
  edtShots->setValue(1);
  edtShots->setToolTip(QStringLiteral("Scored shots"));
  SetHelpContext(edtShots, hcFormEditorShots);
  fields->addRow(QStringLiteral("S&hots: "), edtShots);

  // The callbacks use setValue, which does not go through stepBy, so one step cannot bounce back
  // and forth between the two boxes.
  edtSighters->OnStepped = [this] { SightersStepped(); };
  edtShots->OnStepped = [this] { ShotsStepped(); };

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TFormEditorDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TFormEditorDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { TAppManager::GetInstance().DoHelp(this); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormEditorDialog::SetForm(TShootForm *form) {
  FForm = form;
  if (!form)
    return;
  FLoading = true;
  edtName->setText(form->Name());
  edtSighters->setValue(form->Sighters());
  edtShots->setValue(form->Shots());
  FLoading = false;
}

// Example: with shots at 3, stepping sighters from 3 to 4 sets shots to 4 as well. Stepping
// sighters down never touches shots.
void TFormEditorDialog::SightersStepped() {
  if (!FLoading && edtSighters->value() > edtShots->value())
    edtShots->setValue(edtSighters->value());
}

// Example: with sighters at 5, stepping shots from 5 to 4 pulls sighters down to 4.
void TFormEditorDialog::ShotsStepped() {
  if (!FLoading && edtShots->value() < edtSighters->value())
    edtSighters->setValue(edtShots->value());
}

void TFormEditorDialog::accept() {
  // The texts are checked rather than value(), so an empty or unreadable box is reported instead
  // of silently falling back to a number.
  const TFormCheck check = FormSanityCheck(edtName->text(), edtSighters->cleanText(), edtShots->cleanText());
  if (!check.Passed()) {
    // A name failure has no number box, so focus goes to the name field instead.
    TFormSpinBox *box = check.Field == fcfSighters ? edtSighters : check.Field == fcfShots ? edtShots : nullptr;
    // Only the not-an-integer failures carry a reset text; for an empty box the text is left as it
    // is.
    if (box && !check.ResetText.isNull())
      box->Edit()->setText(check.ResetText);
    TDialogs::Message(this, windowTitle(), check.Message, QString(), diInformation, dbOK);
    if (box)
      box->setFocus();
    else
      edtName->setFocus();
    return;
  }
  FDatabase.Initialise();
  TProviderForm &forms = *FDatabase.Forms();
  if (FForm) {
    // Mark the form edited so that the caller's commit writes it.
    if (TProviderFormItem *item = forms.ByGuid(FForm->Guid()); item && item->Data() == FForm)
      forms.Load(item->Index());
  } else {
    // The new form lives in the collection, so Form() returns it only after this point.
    FForm = forms.AddNew()->Data();
  }
  FForm->SetName(edtName->text());
  FForm->SetSighters(edtSighters->value());
  FForm->SetShots(edtShots->value());
  QDialog::accept();
}

// The dialog lives on the stack, and the returned pointer refers to the collection's form, not to
// the dialog.
TShootForm *TFormEditorDialog::Execute(QWidget *parent, TShootForm *form, TShootSqlDatabase *database) {
  TFormEditorDialog dialog(parent, database);
  dialog.SetForm(form);
  if (dialog.exec() != QDialog::Accepted)
    return nullptr;
  return dialog.Form();
}
