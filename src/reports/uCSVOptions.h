#pragma once

// The options asked before a CSV file is written: sighters, record statistics and a limit on the
// scored shots per record.

#include "reports/uOutputCSV.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QSpinBox;

class TCsvOptionsDialog : public QDialog {
  Q_OBJECT

public:
  explicit TCsvOptionsDialog(QWidget *parent = nullptr);

  // Shows the dialog with the limit set to `highestShotCount` (the most shots a record's form asks
  // for); the options chosen, or none when the user cancels.
  static std::optional<TCSVOptions> Execute(QWidget *parent, int highestShotCount);

  bool GetIsSighters() const;
  bool GetIsStatistics() const;
  // The limit while "Limit shots per record to:" is checked, else -1.
  int GetShotLimit() const;
  // Sets the limit's value and maximum to `value` (for -1: the value 0, the maximum unchanged) and
  // unchecks the limit.
  void SetShotLimit(int value);
  TCSVOptions Options() const;

private:
  void LimitToggled(bool checked);

  QCheckBox *cbSighters = nullptr;
  QCheckBox *cbStatistics = nullptr;
  QCheckBox *cbShotLimit = nullptr;
  QSpinBox *edtShotLimit = nullptr;
};
