#pragma once

#include <QJsonObject>
#include <QString>

// A notice the service returns beside a successful event change, shown to
// the operator. Both members are required when decoding.
struct EventMutationWarning {
    QString code;
    QString message;

    static EventMutationWarning fromJson(const QJsonObject& object);
    bool operator==(const EventMutationWarning&) const = default;
};
