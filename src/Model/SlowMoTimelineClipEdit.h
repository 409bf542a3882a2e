#pragma once

#include <QJsonObject>
#include <QUuid>

// One slow-motion timeline segment while the modes tab edits it. `id` tells
// segments apart during the edit: every segment made, read from JSON
// included, takes a new random one, and it is never written. The JSON form
// is {"durationSeconds", "speed"}, both numbers and both required.
struct SlowMoTimelineClipEdit {
    QUuid id = QUuid::createUuid();
    double durationSeconds = 0;
    double speed = 1;

    SlowMoTimelineClipEdit() = default;
    SlowMoTimelineClipEdit(double durationSeconds, double speed)
        : durationSeconds(durationSeconds), speed(speed) {}

    // Throws DecodingError naming the key when either is missing or not a number.
    static SlowMoTimelineClipEdit fromJson(const QJsonObject& object);
    // A number that is not finite is left out (JSON would carry it as null).
    QJsonObject toJson() const;
    bool operator==(const SlowMoTimelineClipEdit&) const = default;
};
