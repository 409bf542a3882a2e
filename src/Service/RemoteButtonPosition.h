#pragma once

#include <QJsonObject>

// The free position of one start-screen capture button.
struct RemoteButtonPosition {
    double x = 0;
    double y = 0;

    static RemoteButtonPosition fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteButtonPosition&) const = default;
};
