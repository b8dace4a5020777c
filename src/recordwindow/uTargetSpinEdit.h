#pragma once

// The float spin editor of the record window's grids: a spin box over the cell's text. The text is
// kept as typed; a key that can never belong to the cell's value is refused with a message, and an
// unfinished text is put back to the last good one when the edit ends. The arrows and the Up and
// Down keys read the number, step it within the limits and write it back in the editor's format.

#include "painter/uSightTextValidator.h"
#include "recordwindow/uSightSpinBox.h"

#include <QStyledItemDelegate>

#include <functional>

class TFloatSpinEdit : public TSightSpinBox {
  Q_OBJECT
public:
  explicit TFloatSpinEdit(QWidget *parent = nullptr);

  void SetRange(double minValue, double maxValue) {
    FMinValue = minValue;
    FMaxValue = maxValue;
  }
  void SetIncrement(double value) { FIncrement = value; }
  // Decimals of the stepped text; -1 writes the shortest general form.
  void SetDecimals(int value) { FDecimals = value; }
  // Appended to the stepped text and ignored when the text is read ("mm", "'").
  void SetSuffixText(const QString &value) { FSuffix = value; }

  // What the cell takes: the characters and the reading of a whole text (none: any text).
  void SetSightText(TSightField field, std::function<bool(const QString &)> reads);
  QString AllowedText() const override { return FValidator ? FValidator->Allowed() : QString(); }

  double Value() const;
  // The text as typed, and setting it unchanged.
  QString Text() const;
  void SetText(const QString &text);
  QString Format(double value) const;
  void stepBy(int steps) override;
  QValidator::State validate(QString &input, int &pos) const override;

signals:
  // After each step, with the new value.
  void Stepped(double value);

protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
  TSightTextValidator *FValidator = nullptr;
  double FMinValue = -99.0;
  double FMaxValue = 99.0;
  double FIncrement = 0.25;
  int FDecimals = 2;
  QString FSuffix;
};

// Puts a TFloatSpinEdit into cells: the editor takes the cell's text and gives back its text.
class TFloatSpinDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TFloatSpinDelegate(double minValue, double maxValue, double increment, int decimals, QObject *parent);
  void SetSuffixText(const QString &value) { FSuffix = value; }
  // What the cells take (see TFloatSpinEdit::SetSightText).
  void SetSightText(TSightField field, std::function<bool(const QString &)> reads) {
    FField = field;
    FReads = std::move(reads);
  }

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
  // A spin step in the cell's editor, with the new value.
  void SpinClick(const QModelIndex &index, double value) const;

private:
  double FMinValue;
  double FMaxValue;
  double FIncrement;
  int FDecimals;
  QString FSuffix;
  TSightField FField = TSightField::Elevation;
  std::function<bool(const QString &)> FReads;
};
