#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

// What the closed screens (operating hours, standby) share: their background
// media and the operating hours as text.
namespace ClosedScreenMedia {

// The address of a background, when it is an http(s) address; any other
// text counts as not parsing, so nothing local is ever read.
std::optional<QUrl> mediaURL(const std::optional<QString>& text);

// A background plays as a looping video when the last extension of its path,
// in any letter case, is mp4, mov or m4v; the query plays no part.
bool isVideo(const QUrl& url);

// Start and end (start plus `minutes`) as "h:mm AM – h:mm PM" in `locale`
// and the local time zone. A duration beyond a hundred years either way is
// held there, so the end is always a real time.
QString hoursRange(const QDateTime& start, qint64 minutes, const QLocale& locale);
QString hoursTime(const QDateTime& time, const QLocale& locale);

constexpr qint64 maxHoursMinutes = 100LL * 366 * 24 * 60;

}  // namespace ClosedScreenMedia
