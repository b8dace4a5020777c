#pragma once

// The form editor: the name of a course of fire and its numbers of sighters and scored shots. On OK
// it writes into the database's forms collection (a new form is added there); the caller commits.

#include <QDialog>

class QLineEdit;
class QSpinBox;
class TShootForm;
class TShootSqlDatabase;
class TFormSpinBox;

class TFormEditorDialog : public QDialog {
  Q_OBJECT

public:
  // Without a database, the program's own.
  explicit TFormEditorDialog(QWidget *parent = nullptr, TShootSqlDatabase *database = nullptr);

  // Loads a form of the database's forms collection; without it the dialog creates a new form on OK.
  void SetForm(TShootForm *form);
  // The form edited or created; null before a successful OK of a new form.
  TShootForm *Form() const { return FForm; }

  // Edits the form (null: a new one) and returns the form written, or null when the user cancels.
  static TShootForm *Execute(QWidget *parent, TShootForm *form = nullptr, TShootSqlDatabase *database = nullptr);

  void accept() override;

private:
  void SightersStepped();
  void ShotsStepped();

  TShootSqlDatabase &FDatabase;
  TShootForm *FForm = nullptr;
  // Set while SetForm writes the values, so that the linked steps stay out of it.
  bool FLoading = false;

  QLineEdit *edtName = nullptr;
  TFormSpinBox *edtSighters = nullptr;
  TFormSpinBox *edtShots = nullptr;
};
