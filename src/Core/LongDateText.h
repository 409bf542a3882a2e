#pragma once

#include <QDateTime>
#include <QString>

// The day of `date` in the long date style of the user's locale (QLocale()'s
// name), without the weekday and without a time of day, in the local time
// zone: "June 1, 2025", "1. Juni 2025", "2025年6月1日". ICU's long style is
// used because Qt's LongFormat adds the weekday. An invalid date gives "".
QString longDateText(const QDateTime& date);
