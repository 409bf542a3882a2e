#include "DeviceRow.h"

#include "Core/Json.h"
#include "Model/BoothEvent.h"

#include <QCoreApplication>
#include <QLocale>

bool DeviceRow::isOnline(const QDateTime& now) const {
    const std::optional<QDateTime> seen = BoothEvent::parseISODate(lastSeenAt);
    return seen && seen->msecsTo(now) < 60 * 1000;
}

QString DeviceRow::lastActivityText() const {
    const std::optional<QDateTime> seen = BoothEvent::parseISODate(lastSeenAt);
    if (!seen) return QCoreApplication::translate("DeviceRow", "Never connected");
    return QLocale().toString(seen->toLocalTime(), QStringLiteral("MMMM d, yyyy"));
}

DeviceRow DeviceRow::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    DeviceRow row;
    row.id = r.string(QStringLiteral("id"));
    row.name = r.string(QStringLiteral("name"));
    row.lastSeenAt = r.optString(QStringLiteral("lastSeenAt"));
    row.createdAt = r.string(QStringLiteral("createdAt"));
    row.isThisDevice = r.boolean(QStringLiteral("isThisDevice"));
    return row;
}

QJsonObject DeviceRow::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("lastSeenAt"), lastSeenAt)
        .set(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("isThisDevice"), isThisDevice)
        .object();
}

DevicesEnvelope DevicesEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<DeviceRow>(QStringLiteral("devices"))};
}
