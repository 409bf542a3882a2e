#pragma once

#include <QJsonObject>

// One speed segment of the slow-motion 360 timeline. Both keys are required.
struct RemoteSlowMoTimelineClip {
    double durationSeconds = 0;
    double speed = 0;

    static RemoteSlowMoTimelineClip fromJson(const QJsonObject& object);
    bool operator==(const RemoteSlowMoTimelineClip&) const = default;
};
