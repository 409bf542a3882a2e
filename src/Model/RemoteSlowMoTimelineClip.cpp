#include "RemoteSlowMoTimelineClip.h"

#include "Core/Json.h"

RemoteSlowMoTimelineClip RemoteSlowMoTimelineClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteSlowMoTimelineClip c;
    c.durationSeconds = r.number(QStringLiteral("durationSeconds"));
    c.speed = r.number(QStringLiteral("speed"));
    return c;
}
