#pragma once

// The record statistics dialog: the fifteen group measures of one record in millimetres, raw
// minutes or sight-corrected minutes, with a button that copies them as text.

#include "statistics/uStatCalc.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRecordPrecisionPanel;
class TShootRecord;

class TRecordStatisticsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRecordStatisticsDialog(QWidget *parent = nullptr);

  // Keeps the record (referenced: it must outlive the dialog) and fills the fields.
  void SetData(const TShootRecord &record);
  QLineEdit *Field(TStat stat) const { return FFields[std::size_t(stat)]; }
  // The clipboard text of "Copy".
  QString CopyText() const;
  // The precision group under the measures.
  TRecordPrecisionPanel *Precision() const { return FPrecision; }

  static void Execute(QWidget *parent, const TShootRecord &record);

private:
  void Fill();
  // The record's statistics in the space "Statistics as" shows; the record must be set.
  TRifleStatistics Statistics() const;
  void ToggleCoverCircle();

  const TShootRecord *FRecord = nullptr;
  QComboBox *FStatsAs = nullptr;
  std::array<QLineEdit *, StatCount> FFields{};
  QPushButton *FCoverCircle = nullptr;
  QWidget *FCoverPanel = nullptr;
  QWidget *FCoverPicture = nullptr;
  TRecordPrecisionPanel *FPrecision = nullptr;
};
