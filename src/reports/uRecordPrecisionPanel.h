#pragma once

// The "Precision" group of the record statistics dialog: each precision value of the record with
// its interval, and under it a plain-language line saying what it means for the shooter. The
// lines scroll inside the group, so the dialog stays on a laptop screen.

#include "statistics/uStatCalc.h"

#include <QGroupBox>

#include <vector>

class QLabel;
class QLineEdit;
class TShootRecord;

class TRecordPrecisionPanel : public QGroupBox {
  Q_OBJECT
public:
  explicit TRecordPrecisionPanel(QWidget *parent = nullptr);

  // Fills every line from the record in the output space.
  void Fill(const TShootRecord &record, TStatOutput output);

  // The value and the reading of the line with the code ("SIGMA", "CEP", ...; null when none).
  QLineEdit *Value(const QString &code) const;
  QLabel *Reading(const QString &code) const;

private:
  struct TRow {
    QString Code;
    QLabel *Caption = nullptr;
    QLineEdit *Value = nullptr;
    QLabel *Reading = nullptr;
  };
  std::vector<TRow> FRows;
  QWidget *FContent = nullptr;
};
