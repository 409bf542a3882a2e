#pragma once

#include <QDateTime>
#include <QJsonObject>

// Dates of the demo events, relative to the time the service seeds them, so
// the demo works on the day it is run: an event opens at `opensAt` (its date
// and the start of its automatic opening hours) for `openHours`; it has not
// ended, and its gallery lasts a year.
//
// An access window is what a rented device is handed: the booth runs such an
// event as a fleet session, which has no operator corner, no way out to the
// events list and a start screen that waits for the window. Only the event
// that shows that wait carries one; the operator's own booths carry none.
namespace DemoSchedule {

inline constexpr int openHours = 12;
// "Demo: opens soon" opens this long after seeding.
inline constexpr qint64 opensSoonAfterSeconds = 3 * 60;

enum class AccessWindow { none, assigned };

// `document` with its schedule members set from `opensAt` (every key stays,
// cleared optionals as null) and a fresh "updatedAt"; with `assigned`, an
// access window over the same hours, otherwise none.
QJsonObject scheduled(const QJsonObject& document, const QDateTime& opensAt, AccessWindow window);

}  // namespace DemoSchedule
