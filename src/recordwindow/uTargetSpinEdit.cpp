/*
 * Implements the grid's float spin editor and the delegate that puts it into cells. The delegate
 * builds each editor with its limits, step, decimals, suffix and optional text rule, fills it once
 * from the cell's edit text, and writes the typed text back, showing a refusal if the text is
 * unfinished or the model rejects it. Each step clamps the read value and emits Stepped, which the
 * delegate forwards as SpinClick for its cell.
 */
#include "recordwindow/uTargetSpinEdit.h"

#include "foundation/uGlobal.h"
#include "shell/uFieldRefusal.h"

#include <QLineEdit>

#include <algorithm>
#include <utility>

TFloatSpinEdit::TFloatSpinEdit(QWidget *parent) : TSightSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setFrame(false);
}

void TFloatSpinEdit::SetSightText(TSightField field, std::function<bool(const QString &)> reads) {
  // The old validator is deleted before its replacement, and the current text becomes the last
  // good one, so an unfinished edit falls back to it.
  delete FValidator;
  FValidator = new TSightTextValidator(field, false, std::move(reads), this);
  SetLastGoodText(Text());
}

QValidator::State TFloatSpinEdit::validate(QString &input, int &pos) const {
  // Without a validator every text is Acceptable.
  return FValidator ? FValidator->validate(input, pos) : QValidator::Acceptable;
}

QString TFloatSpinEdit::Text() const { return lineEdit()->text(); }

void TFloatSpinEdit::SetText(const QString &text) {
  SetLastGoodText(text);
  lineEdit()->setText(text);
  lineEdit()->selectAll();
}

double TFloatSpinEdit::Value() const {
  QString text = lineEdit()->text().trimmed();
  // The suffix is dropped only where it ends the trimmed text, and unreadable text reads as 0.0.
  if (!FSuffix.isEmpty() && text.endsWith(FSuffix))
    text.chop(FSuffix.size());
  return StrToFloatDef(text, 0.0);
}

QString TFloatSpinEdit::Format(double value) const {
  return (FDecimals < 0 ? FloatToStr(value) : FloatToStrF(value, ffFixed, 15, FDecimals)) + FSuffix;
}

void TFloatSpinEdit::stepBy(int steps) {
  // Example: text "1.00", increment 0.25 and two steps up give 1.5, which lies inside the default
  // limits of -99 to 99.
  const double value = std::clamp(Value() + steps * FIncrement, FMinValue, FMaxValue);
  lineEdit()->setText(Format(value));
  emit Stepped(value);
}

TFloatSpinDelegate::TFloatSpinDelegate(double minValue, double maxValue, double increment, int decimals,
                                       QObject *parent)
    : QStyledItemDelegate(parent), FMinValue(minValue), FMaxValue(maxValue), FIncrement(increment),
      FDecimals(decimals) {}

QWidget *TFloatSpinDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const {
  auto *editor = new TFloatSpinEdit(parent);
  editor->SetRange(FMinValue, FMaxValue);
  editor->SetIncrement(FIncrement);
  editor->SetDecimals(FDecimals);
  editor->SetSuffixText(FSuffix);
  if (FReads)
    editor->SetSightText(FField, FReads);
  // The lambda holds a persistent index, so it keeps naming this cell if rows move while the
  // editor is open.
  const QPersistentModelIndex cell(index);
  connect(editor, &TFloatSpinEdit::Stepped, this, [this, cell](double value) { emit SpinClick(cell, value); });
  return editor;
}

void TFloatSpinDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *spin = static_cast<TFloatSpinEdit *>(editor);
  // Set once when the editor opens; later model changes (a spin step written back) must not reset
  // what is being typed.
  if (spin->property("loaded").toBool())
    return;
  spin->setProperty("loaded", true);
  spin->SetText(index.data(Qt::EditRole).toString());
}

void TFloatSpinDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  auto *spin = static_cast<TFloatSpinEdit *>(editor);
  // An unfinished text keeps the cell as it was; so does a text the grid does not take.
  if (!spin->hasAcceptableInput() || !model->setData(index, spin->Text(), Qt::EditRole))
    ShowRefusal(spin->parentWidget(), spin->AllowedText());
}
