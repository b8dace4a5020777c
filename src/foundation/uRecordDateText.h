#pragma once

// The record's date as every list, caption, report and file shows it: the user's short date
// format, one space and the short time format, both in the default locale.

#include "foundation/uGlobal.h"

#include <QHash>
#include <QLocale>
#include <QString>

QString RecordDateText(TDateTime value);

// The same texts for many records at once (a list of thousands): records share days and minutes,
// so each day and each time of day is formatted only once per formatter.
class TRecordDateTexts {
public:
  QString Text(TDateTime value);

private:
  QLocale FLocale;
  QHash<qint64, QString> FDays;
  QHash<int, QString> FTimes;
};
