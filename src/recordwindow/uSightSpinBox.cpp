/*
 * Remembers each text that validate() fully accepts. When editing ends on an unfinished text,
 * fixup() puts the last such text back and shows the same refusal message as a rejected key.
 */
#include "recordwindow/uSightSpinBox.h"

#include "shell/uFieldRefusal.h"

#include <QLineEdit>

TSightSpinBox::TSightSpinBox(QWidget *parent) : QAbstractSpinBox(parent) {
  connect(lineEdit(), &QLineEdit::inputRejected, this, [this] { ShowRefusal(this, AllowedText()); });
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
    QString input = text;
    int position = 0;
    // validate() works on a copy, so the edit's own text is left untouched; Intermediate text is
    // never remembered.
    if (validate(input, position) == QValidator::Acceptable)
      FLastGoodText = text;
  });
}

void TSightSpinBox::fixup(QString &input) const {
  input = FLastGoodText;
  ShowRefusal(const_cast<TSightSpinBox *>(this), AllowedText());
}
