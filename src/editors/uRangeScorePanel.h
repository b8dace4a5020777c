#pragma once

// The range editor's small floating panel for one score: its display text and its major and minor
// values in tenths. It hides itself, handing back the score, when the focus leaves it or its "X" is
// clicked.

#include "model/uDataTypes.h"

#include <QDoubleSpinBox>
#include <QFrame>

class QLineEdit;
class QToolButton;

// A value in tenths from 0 to 10, shown in the general format with up to three digits. One step up
// from 0 goes straight to 1, the usual smallest score.
class TScoreValueBox : public QDoubleSpinBox {
  Q_OBJECT

public:
  explicit TScoreValueBox(QWidget *parent = nullptr);
  void stepBy(int steps) override;
  QString textFromValue(double value) const override;
  // The value as the panel hands it back: 0 when the text is empty, otherwise truncated to tenths.
  double Tenths() const;
};

class TRangeScorePanel : public QFrame {
  Q_OBJECT

public:
  explicit TRangeScorePanel(QWidget *parent);

  // Fills the fields from the score and shows the panel with its top-left corner at `position`
  // (in the parent's coordinates), moved as needed to stay inside the parent. The focus goes to
  // "Major Val:".
  void Open(const TRingScore &score, QPoint position);
  // Hides the panel and emits Closed; nothing when it is hidden.
  void Close();
  // The score the fields describe.
  TRingScore Score() const;

signals:
  // Every change of a field made by the user.
  void Changed();
  // The panel was closed; Score() holds the result.
  void Closed();

private:
  void FieldChanged();
  void FocusChanged(QWidget *now);

  bool FFilling = false;
  QLineEdit *edtScoreDisplay = nullptr;
  TScoreValueBox *spnMajorVal = nullptr;
  TScoreValueBox *spnMinorVal = nullptr;
  QToolButton *btnScoreClose = nullptr;
};
