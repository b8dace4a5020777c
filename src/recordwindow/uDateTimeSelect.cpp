/*
 * Wraps a calendar and a time picker in a fixed-size OK/Cancel dialog. SetValue splits a TDateTime
 * between the two widgets, and GetValue joins their current values back. The static Execute runs
 * SetValue, the modal loop and GetValue in that order on a dialog that lives on the stack.
 */
#include "recordwindow/uDateTimeSelect.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TDateTimeDialog::TDateTimeDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDateTimeSelect"));
  setWindowTitle(QStringLiteral("Select a Date and Time"));
  // Clears the context-help button from the title bar.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  // Created without a parent; adding it to the layout set on the dialog below makes the dialog its
  // owner.
  FCalendar = new QCalendarWidget;
  FCalendar->setObjectName(QStringLiteral("MonthCalendar"));
  FCalendar->setGridVisible(true);
  FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

  FTimePicker = new QTimeEdit;
  FTimePicker->setObjectName(QStringLiteral("TimePicker"));
  // The user's own short time format; seconds are kept by GetValue even when not shown.
  FTimePicker->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *timeRow = new QHBoxLayout;
  auto *timeLabel = new QLabel(QStringLiteral("&Time:"));
  timeLabel->setBuddy(FTimePicker);
  timeRow->addWidget(timeLabel);
  timeRow->addWidget(FTimePicker, 1);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FCalendar);
  layout->addLayout(timeRow);
  layout->addWidget(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDateTimeDialog::SetValue(TDateTime value) {
  QDate date;
  QTime time;
  DecodeDateTime(value, date, time);
  FCalendar->setSelectedDate(date);
  FTimePicker->setTime(time);
}

TDateTime TDateTimeDialog::GetValue() const {
  const QDate date = FCalendar->selectedDate();
  const QTime time = FTimePicker->time();
  // Built from the separate numeric fields, so the time picker's display format has no effect on
  // the result.
  return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
}

bool TDateTimeDialog::Execute(QWidget *parent, TDateTime &value) {
  TDateTimeDialog dialog(parent);
  dialog.SetValue(value);
  // On Cancel or close, `value` is left exactly as it was passed in.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  value = dialog.GetValue();
  return true;
}
