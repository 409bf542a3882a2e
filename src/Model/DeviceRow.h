#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One device signed in to the account (GET device/devices). `lastSeenAt` is
// optional; every other member is required.
struct DeviceRow {
    QString id;
    QString name;
    std::optional<QString> lastSeenAt;
    QString createdAt;
    bool isThisDevice = false;

    // The service was last heard from this device under 60 s before `now`
    // (a time in the future counts); false without a readable `lastSeenAt`.
    bool isOnline(const QDateTime& now) const;
    // The last-seen day as "MMMM d, yyyy" in the current locale and time
    // zone, else "Never connected".
    QString lastActivityText() const;

    static DeviceRow fromJson(const QJsonObject& object);   // throws DecodingError
    QJsonObject toJson() const;
    bool operator==(const DeviceRow&) const = default;
};

// {"devices": [DeviceRow]}, in the service's order.
struct DevicesEnvelope {
    QList<DeviceRow> devices;
    static DevicesEnvelope fromJson(const QJsonObject& object);
};
