#include "RemoteCaptureButtonCustomization.h"

#include "Core/Json.h"

RemoteCaptureButtonCustomization RemoteCaptureButtonCustomization::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteCaptureButtonCustomization c;
    c.label = r.optString(QStringLiteral("label"));
    c.imageUrl = r.optString(QStringLiteral("imageUrl"));
    return c;
}

QJsonObject RemoteCaptureButtonCustomization::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("imageUrl"), imageUrl)
        .set(QStringLiteral("label"), label)
        .object();
}
