#include "RemoteVaClip.h"

#include "Core/Json.h"

RemoteVaClip RemoteVaClip::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteVaClip c;
    c.id = r.string(QStringLiteral("id"));
    c.videoUrl = r.optString(QStringLiteral("videoUrl"));
    c.audioUrl = r.optString(QStringLiteral("audioUrl"));
    return c;
}

QJsonObject RemoteVaClip::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("videoUrl"), videoUrl)
        .set(QStringLiteral("audioUrl"), audioUrl)
        .object();
}
