#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// The service's branding of the sign-in screen. The fields without "Light"
// belong to a dark variant that is not drawn here; they are still required.
struct AppBranding {
    QString mode;
    bool showImage = false;
    bool showText = false;
    QString text;
    QString textColor;
    std::optional<QString> imageUrl;
    std::optional<QString> imageUrlLight;
    double imageSize = 0;
    double imageSizeLight = 0;
    QString borderColorLight;
    double borderWidthLight = 0;
    double cornerRadiusLight = 0;

    // Every key but the two image addresses is required. Throws DecodingError.
    static AppBranding fromJson(const QJsonObject& object);

    // The logo to load on the sign-in screen: `imageUrlLight` when
    // `showImage` is on and it is an http(s) address; otherwise nothing, and
    // the built-in logo shows.
    std::optional<QUrl> logoImageURL() const;

    bool operator==(const AppBranding&) const = default;
};
