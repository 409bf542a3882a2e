/*
 * Converts one timeline clip, a duration in seconds and a speed, to and from a JSON object.
 */
#include "RemoteSlowMoTimelineClip.h"

#include "App/Json.h"

RemoteSlowMoTimelineClip RemoteSlowMoTimelineClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Both numbers are passed by position, so the duration has to stay first.
    return {r.number(QStringLiteral("durationSeconds")), r.number(QStringLiteral("speed"))};
}

QJsonObject RemoteSlowMoTimelineClip::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("durationSeconds"), durationSeconds)
        .set(QStringLiteral("speed"), speed)
        .object();
}
