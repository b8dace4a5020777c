#pragma once

// "Select a Date and Time": a month calendar and a time picker, used by the record window to
// change a record's date.

#include "foundation/uGlobal.h"

#include <QDialog>

class QCalendarWidget;
class QTimeEdit;

class TDateTimeDialog : public QDialog {
  Q_OBJECT
public:
  explicit TDateTimeDialog(QWidget *parent = nullptr);

  // The calendar takes the date part, the time picker the time of day.
  void SetValue(TDateTime value);
  // The calendar's date plus the time picker's time of day.
  TDateTime GetValue() const;

  // Shows the dialog modally with `value`; true and the chosen date-time in `value` on OK.
  static bool Execute(QWidget *parent, TDateTime &value);

private:
  QCalendarWidget *FCalendar;
  QTimeEdit *FTimePicker;
};
