#pragma once

// The windage spin editor: a spin box whose text is a wind value, the absolute number followed by
// "R" for right (positive) or "L" for left (negative). TWindageSpinEdit is the editor itself;
// TWindageGridSpin is the same editor bound to one grid as its in-place editor, and
// TWindageSpinDelegate puts it into a grid's cells and tells the grid about every spin step.

#include "recordwindow/uSightSpinBox.h"

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

class TWindageSpinEdit : public TSightSpinBox {
  Q_OBJECT
public:
  explicit TWindageSpinEdit(QWidget *parent = nullptr);

  double MinValue() const { return FMinValue; }
  void SetMinValue(double value) { FMinValue = value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value) { FMaxValue = value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double value) { FIncrement = value; }
  // Number of decimals of the text form; 0 writes the shortest general form.
  int Precision() const { return FPrecision; }
  void SetPrecision(int value) { FPrecision = value; }

  // The signed value of the text: "L" negates the number before it, "R" keeps it, otherwise the
  // whole text is the number; text that is no number reads as 0.
  double GetWindFloatValue() const;
  // Writes the value in the text form.
  void SetWindFloatValue(double value);
  // The value clamped to the minimum and maximum (unclamped when they are equal).
  double CheckFloatValue(double value) const;
  // The text form: the absolute clamped value, then "R", "L" or nothing for 0.
  QString FloatFormat(double value) const;
  // The text as typed; SetText puts a cell's text in unchanged.
  QString Text() const;
  void SetText(const QString &text);

  // What the field takes, shown beside it when a text is refused.
  static QString Allowed();
  QString AllowedText() const override { return Allowed(); }

  void stepBy(int steps) override;
  QValidator::State validate(QString &input, int &pos) const override;

signals:
  // After each step: up or down, and the new signed value.
  void SpinStep(bool up, double value);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  StepEnabled stepEnabled() const override;

private:
  // Adds `delta` to the signed value, rewrites the text and reports the step.
  void StepValue(double delta);

  double FMinValue = 0.0;
  double FMaxValue = 100.0;
  double FIncrement = 1.0;
  int FPrecision = 0;
};

// The editor bound to its grid (not owned); the grid's delegate creates one per edit.
class TWindageGridSpin : public TWindageSpinEdit {
  Q_OBJECT
public:
  TWindageGridSpin(QAbstractItemView *grid, QWidget *parent);
  QAbstractItemView *Grid() const { return FGrid; }

private:
  QPointer<QAbstractItemView> FGrid;
};

// Puts a TWindageGridSpin into the cells it is set on (whole grid or one column). The editor takes
// the cell's text when editing starts and writes back its text form when the edit ends; Esc keeps
// the cell's previous text.
class TWindageSpinDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TWindageSpinDelegate(QAbstractItemView *grid);

  // Applied to every editor this delegate creates.
  void SetRange(double minValue, double maxValue) {
    FMinValue = minValue;
    FMaxValue = maxValue;
  }
  void SetIncrement(double value) { FIncrement = value; }
  void SetPrecision(int value) { FPrecision = value; }
  void SetReadOnly(bool value) { FReadOnly = value; }

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

signals:
  // After each spin step of the editor in the cell (column, row): up or down and the new value.
  void SpinClick(int column, bool up, double value, int row);

private:
  QAbstractItemView *FGrid;
  double FMinValue = 0.0;
  double FMaxValue = 100.0;
  double FIncrement = 1.0;
  int FPrecision = 0;
  bool FReadOnly = false;
};
