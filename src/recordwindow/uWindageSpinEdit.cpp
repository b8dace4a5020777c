/*
 * Implements a spin box whose text is a wind value, and a grid delegate that puts one into a cell.
 * Reading parses the trimmed, upper-cased text, and writing clamps and formats the value. Steps
 * from the arrows, Up/Down and PageUp/PageDown all pass through StepValue, which rewrites the text
 * and emits SpinStep. The delegate copies its range, increment, precision and read-only flag into
 * each new editor. It forwards the editor's steps as SpinClick with the cell's column and row, and
 * writes back only text that validates.
 */
#include "recordwindow/uWindageSpinEdit.h"

#include "foundation/uGlobal.h"
#include "painter/uSightTextValidator.h"
#include "shell/uFieldRefusal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

// ---- TWindageSpinEdit -----------------------------------------------------------------------

TWindageSpinEdit::TWindageSpinEdit(QWidget *parent) : TSightSpinBox(parent) {
  setObjectName(QStringLiteral("QuorvaneSpinEdit"));
  setKeyboardTracking(true);
  // The arrows step whatever the value; the limits are applied by the step itself.
  setAccelerated(false);
}

QString TWindageSpinEdit::Allowed() { return TSightTextValidator::AllowedText(TSightField::Windage, false); }

double TWindageSpinEdit::GetWindFloatValue() const { return StrToWindFloatDef(Text().trimmed().toUpper(), 0.0); }

void TWindageSpinEdit::SetWindFloatValue(double value) { SetText(FloatFormat(value)); }

// Equal limits, for example both 0, turn clamping off; otherwise 150 with limits 0 and 100 gives
// 100.
double TWindageSpinEdit::CheckFloatValue(double value) const {
  if (FMinValue == FMaxValue)
    return value;
  return qBound(FMinValue, value, FMaxValue);
}

QString TWindageSpinEdit::FloatFormat(double value) const {
  const double checked = CheckFloatValue(value);
  if (FPrecision > 0)
    return WindFloatToStr(checked, ffFixed, 15, FPrecision);
  return WindFloatToStr(checked, ffGeneral, 15, 0);
}

QString TWindageSpinEdit::Text() const { return lineEdit()->text(); }

void TWindageSpinEdit::SetText(const QString &text) { lineEdit()->setText(text); }

// The value is clamped before it is written and reported, so the signal carries exactly what the
// text shows; up means a positive delta, so stepBy(-2) reports down.
void TWindageSpinEdit::StepValue(double delta) {
  const double value = CheckFloatValue(GetWindFloatValue() + delta);
  SetWindFloatValue(value);
  emit SpinStep(delta > 0, value);
}

// A read-only field beeps instead of stepping; otherwise steps scale by the increment, so three
// steps of 0.5 add 1.5.
void TWindageSpinEdit::stepBy(int steps) {
  if (isReadOnly()) {
    QApplication::beep();
    return;
  }
  StepValue(steps * FIncrement);
}

QAbstractSpinBox::StepEnabled TWindageSpinEdit::stepEnabled() const {
  // Also when read-only, so that a click beeps rather than doing nothing at all.
  return StepUpEnabled | StepDownEnabled;
}

QValidator::State TWindageSpinEdit::validate(QString &input, int &pos) const {
  Q_UNUSED(pos);
  // Upper-casing in place lets a typed "l" or "r" count as a side and shows it capitalised.
  input = input.toUpper();
  if (input.isEmpty())
    return QValidator::Intermediate;
  const QChar last = input.back();
  double value = 0.0;
  if (last == u'L' || last == u'R') {
    // A side only after a positive number: "3R", never "R" or "-3L".
    const QString number = input.chopped(1);
    if (number.contains(u'L') || number.contains(u'R') || !TryStrToFloat(number, value) || value <= 0.0 ||
        number.trimmed() != number)
      return QValidator::Invalid;
    return QValidator::Acceptable;
  }
  // Otherwise a plain decimal number with an optional sign, as far as it is typed.
  const QString separator = QLocale().decimalPoint();
  bool digits = false;
  bool seenSeparator = false;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input.at(i);
    // Only ASCII digits count, so digits of other scripts make the text Invalid.
    if (c.isDigit() && c.unicode() < 128)
      digits = true;
    else if (c == u'-' && i == 0)
      continue;
    else if (separator == c && !seenSeparator)
      seenSeparator = true;
    else
      return QValidator::Invalid;
  }
  // A sign or the locale's separator alone, such as "-", stays Intermediate so that typing can go
  // on.
  return digits && TryStrToFloat(input, value) ? QValidator::Acceptable : QValidator::Intermediate;
}

void TWindageSpinEdit::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Up:
    stepBy(1);
    break;
  case Qt::Key_Down:
    stepBy(-1);
    break;
  // Page keys step by a fixed 1.0, whatever the increment is.
  case Qt::Key_PageUp:
    if (isReadOnly())
      QApplication::beep();
    else
      StepValue(1.0);
    break;
  case Qt::Key_PageDown:
    if (isReadOnly())
      QApplication::beep();
    else
      StepValue(-1.0);
    break;
  // End goes to the minimum and Home to the maximum; a read-only field ignores them without
  // beeping.
  case Qt::Key_End:
    if (!isReadOnly())
      SetWindFloatValue(FMinValue);
    break;
  case Qt::Key_Home:
    if (!isReadOnly())
      SetWindFloatValue(FMaxValue);
    break;
  default:
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  // Only the handled keys reach this point, because the default branch returns after passing the
  // event on.
  event->accept();
}

// Unacceptable text goes through fixup first; the value is then read and written again, so the
// text is left in its formatted, clamped form before the base class handles the focus loss.
void TWindageSpinEdit::focusOutEvent(QFocusEvent *event) {
  if (!hasAcceptableInput()) {
    QString text = Text();
    fixup(text);
    SetText(text);
  }
  SetWindFloatValue(GetWindFloatValue());
  QAbstractSpinBox::focusOutEvent(event);
}

// ---- TWindageGridSpin --------------------------------------------------------------------------

TWindageGridSpin::TWindageGridSpin(QAbstractItemView *grid, QWidget *parent) : TWindageSpinEdit(parent), FGrid(grid) {
  setObjectName(QStringLiteral("QuorvaneGridSpin"));
  setFrame(false);
}

// ---- TWindageSpinDelegate ------------------------------------------------------------------

TWindageSpinDelegate::TWindageSpinDelegate(QAbstractItemView *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

QWidget *TWindageSpinDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
  Q_UNUSED(option);
  auto *editor = new TWindageGridSpin(FGrid, parent);
  editor->SetMinValue(FMinValue);
  editor->SetMaxValue(FMaxValue);
  editor->SetIncrement(FIncrement);
  editor->SetPrecision(FPrecision);
  editor->setReadOnly(FReadOnly);
  // A persistent index follows the cell when rows move and becomes invalid when the cell is
  // removed, and then the step is not reported.
  const QPersistentModelIndex cell(index);
  connect(editor, &TWindageSpinEdit::SpinStep, this, [this, cell](bool up, double value) {
    if (cell.isValid())
      emit const_cast<TWindageSpinDelegate *>(this)->SpinClick(cell.column(), up, value, cell.row());
  });
  return editor;
}

void TWindageSpinDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  auto *spin = qobject_cast<TWindageSpinEdit *>(editor);
  if (!spin) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  // The cell's text goes in without reformatting, so an out-of-range value stays as it is until a
  // step or a focus loss rewrites it.
  spin->SetText(index.data(Qt::EditRole).toString());
}

void TWindageSpinDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
  auto *spin = qobject_cast<TWindageSpinEdit *>(editor);
  if (!spin) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // An unfinished text keeps the cell as it was.
  if (!spin->hasAcceptableInput()) {
    ShowRefusal(spin->parentWidget(), TWindageSpinEdit::Allowed());
    return;
  }
  // The stored text is the formatted, clamped value rather than the typed text; a model that
  // refuses it gets the same refusal as unfinished text.
  if (!model->setData(index, spin->FloatFormat(spin->GetWindFloatValue()), Qt::EditRole))
    ShowRefusal(spin->parentWidget(), TWindageSpinEdit::Allowed());
}

void TWindageSpinDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const {
  Q_UNUSED(index);
  // The editor covers exactly the cell's rectangle, and the grid editor's missing frame keeps it
  // inside.
  editor->setGeometry(option.rect);
}
