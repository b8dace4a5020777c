#include "foundation/uRecordDateText.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs with the process in a time zone that moves its clocks, so that a stored wall-clock time inside
// the gap of the spring change exists in no local time.
class RecordDateText : public ::testing::Test {
protected:
  void SetUp() override {
    FOldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    if (FOldZone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", FOldZone);
    tzset();
  }

private:
  QByteArray FOldZone;
};

TEST_F(RecordDateText, ShortDateAndTimeAsStoredAlsoInsideAClockChange) {
  // 01:30 on the last Sunday of March 2021 is skipped by the clocks in London; a card stored at
  // that time still shows it.
  const struct {
    TDateTime Value;
    const char *Text;
  } cases[] = {{EncodeDateTime(2021, 3, 28, 1, 30), "28/03/2021 01:30"},
               {EncodeDateTime(2021, 3, 28, 3, 5, 59), "28/03/2021 03:05"},
               {EncodeDateTime(1999, 12, 31, 23, 59), "31/12/1999 23:59"}};
  TRecordDateTexts many;
  for (const auto &c : cases) {
    EXPECT_EQ(::RecordDateText(c.Value), QString::fromLatin1(c.Text));
    EXPECT_EQ(many.Text(c.Value), QString::fromLatin1(c.Text));
  }
  EXPECT_EQ(many.Text(cases[0].Value), QString::fromLatin1(cases[0].Text)); // a second time, from its store
}

} // namespace
