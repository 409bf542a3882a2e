#include "AppBranding.h"

#include "Core/Json.h"
#include "Core/WebURL.h"

AppBranding AppBranding::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    AppBranding b;
    b.mode = r.string(QStringLiteral("mode"));
    b.showImage = r.boolean(QStringLiteral("showImage"));
    b.showText = r.boolean(QStringLiteral("showText"));
    b.text = r.string(QStringLiteral("text"));
    b.textColor = r.string(QStringLiteral("textColor"));
    b.imageUrl = r.optString(QStringLiteral("imageUrl"));
    b.imageUrlLight = r.optString(QStringLiteral("imageUrlLight"));
    b.imageSize = r.number(QStringLiteral("imageSize"));
    b.imageSizeLight = r.number(QStringLiteral("imageSizeLight"));
    b.borderColorLight = r.string(QStringLiteral("borderColorLight"));
    b.borderWidthLight = r.number(QStringLiteral("borderWidthLight"));
    b.cornerRadiusLight = r.number(QStringLiteral("cornerRadiusLight"));
    return b;
}

std::optional<QUrl> AppBranding::logoImageURL() const {
    if (!showImage || !imageUrlLight) return std::nullopt;
    return webURL(*imageUrlLight);
}
