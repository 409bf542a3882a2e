/*
 * Converts one clip to and from JSON; the video and audio URLs are optional independently of each
 * other.
 */
#include "RemoteVaClip.h"

#include "App/Json.h"

RemoteVaClip RemoteVaClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Both URLs have the same type, so videoUrl has to stay before audioUrl.
    return {r.string(QStringLiteral("id")), r.optString(QStringLiteral("videoUrl")),
            r.optString(QStringLiteral("audioUrl"))};
}

QJsonObject RemoteVaClip::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("videoUrl"), videoUrl)
        .set(QStringLiteral("audioUrl"), audioUrl)
        .object();
}
