#pragma once

#include <QJsonObject>
#include <QString>

// The time window in which an event assigned to this device may run. Both
// ends are required and kept as the service's ISO 8601 texts, unparsed.
struct AssignedWindow {
    QString accessStartAt;
    QString accessEndAt;

    static AssignedWindow fromJson(const QJsonObject& object);
    bool operator==(const AssignedWindow&) const = default;
};
