#pragma once

#include <QDateTime>
#include <QJsonObject>

// Dates of the demo events, relative to the time the service seeds them, so
// the demo works on the day it is run: an event opens at `opensAt` (its date,
// the start of its automatic opening hours and of its access window) for
// `openHours`; it has not ended, and its gallery lasts a year.
namespace DemoSchedule {

inline constexpr int openHours = 12;
// "Demo: opens soon" opens this long after seeding.
inline constexpr qint64 opensSoonAfterSeconds = 3 * 60;

// `document` with its schedule members set from `opensAt` (every key stays,
// cleared optionals as null) and a fresh "updatedAt".
QJsonObject scheduled(const QJsonObject& document, const QDateTime& opensAt);

}  // namespace DemoSchedule
