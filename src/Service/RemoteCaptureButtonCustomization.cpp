/*
 * Converts a button's caption and image override to and from JSON, keeping both parts optional so
 * either can be given alone.
 */
#include "RemoteCaptureButtonCustomization.h"

#include "App/Json.h"

RemoteCaptureButtonCustomization RemoteCaptureButtonCustomization::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Both values have the same type, so their order must follow the declaration: label, then
    // imageUrl.
    return {r.optString(QStringLiteral("label")), r.optString(QStringLiteral("imageUrl"))};
}

QJsonObject RemoteCaptureButtonCustomization::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("label"), label)
        .set(QStringLiteral("imageUrl"), imageUrl)
        .object();
}
