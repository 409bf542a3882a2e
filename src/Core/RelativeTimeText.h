#pragma once

#include <QDateTime>
#include <QString>

// How long ago `then` was, seen from `now`, in the short relative style of
// the locale named `localeName` ("en_US", "fr_FR"…): ICU's relative
// date-time formatter with the largest whole unit that fits (years, months,
// weeks, days, hours, minutes, seconds), "5 min. ago" in English. A time at
// or after `now` reads as now. An invalid time gives "".
QString shortRelativeTimeText(const QDateTime& then, const QDateTime& now, const QString& localeName);
