#include "RemoteEventsResponse.h"

#include "Core/Json.h"

RemoteEventsResponse RemoteEventsResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.list<RemoteEvent>(QStringLiteral("events"))};
}

DeviceEventPollResponse DeviceEventPollResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    DeviceEventPollResponse p;
    p.event = r.optRecord<RemoteEvent>(QStringLiteral("event"));
    p.unchanged = r.optBoolean(QStringLiteral("unchanged"));
    return p;
}
