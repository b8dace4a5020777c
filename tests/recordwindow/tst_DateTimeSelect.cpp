/*
 * Checks that the date-and-time dialog shows a value set on it in its month calendar and time
 * picker and gives the same value back, and that picking another date on the calendar alone keeps
 * the time already set.
 */
#include "recordwindow/uDateTimeSelect.h"

#include <QCalendarWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

TEST(DateTimeSelect, ValueRoundTripsThroughCalendarAndTimePicker) {
  TDateTimeDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Select a Date and Time");
  const TDateTime value = EncodeDateTime(2023, 7, 14, 9, 41, 27);
  dialog.SetValue(value);
  EXPECT_EQ(dialog.findChild<QCalendarWidget *>("MonthCalendar")->selectedDate(), QDate(2023, 7, 14));
  EXPECT_EQ(dialog.findChild<QTimeEdit *>("TimePicker")->time(), QTime(9, 41, 27));
  EXPECT_NEAR(dialog.GetValue(), value, 1e-9);
  // 29 February 2024 is a leap day; only the date changes here, so the result must still carry
  // 9:41:27.
  dialog.findChild<QCalendarWidget *>("MonthCalendar")->setSelectedDate(QDate(2024, 2, 29));
  EXPECT_NEAR(dialog.GetValue(), EncodeDateTime(2024, 2, 29, 9, 41, 27), 1e-9);
}
