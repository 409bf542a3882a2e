/*
 * Sets the date members of a demo event's JSON document from a single opening time, leaving the
 * caller's document unchanged and returning a changed copy.
 */
#include "DemoSchedule.h"

#include "EventDocument.h"

namespace DemoSchedule {

namespace {

// Written in UTC with milliseconds, so the text does not depend on the machine's time zone.
QString demoIsoTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace

QJsonObject scheduled(const QJsonObject& document, const QDateTime& opensAt, AccessWindow window) {
    // With 12 open hours, an event opening at 10:00 closes at 22:00, and the duration below is 720
    // minutes.
    const QDateTime closesAt = opensAt.addSecs(qint64(openHours) * 3600);
    QJsonObject out = document;
    out.insert(QStringLiteral("eventDate"), demoIsoTime(opensAt));
    out.insert(QStringLiteral("eventAutoStartEnabled"), true);
    out.insert(QStringLiteral("eventAutoStartDurationMinutes"), openHours * 60);
    if (window == AccessWindow::assigned) {
        out.insert(QStringLiteral("assignedWindow"),
                   QJsonObject{{QStringLiteral("accessStartAt"), demoIsoTime(opensAt)},
                               {QStringLiteral("accessEndAt"), demoIsoTime(closesAt)}});
    } else {
        // Written as null rather than left alone, so a window the document carried before does not
        // survive.
        out.insert(QStringLiteral("assignedWindow"), QJsonValue::Null);
    }
    out.insert(QStringLiteral("endedAt"), QJsonValue::Null);
    // Counted from the opening, not from the closing time.
    out.insert(QStringLiteral("galleryExpiresAt"), demoIsoTime(opensAt.addDays(365)));
    out.insert(QStringLiteral("galleryDeletedAt"), QJsonValue::Null);
    // Derived from the stamp the document came with, not from `opensAt`.
    out.insert(QStringLiteral("updatedAt"), EventDocument::nextUpdatedAt(document.value(QStringLiteral("updatedAt")).toString()));
    return out;
}

}  // namespace DemoSchedule
