#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The operator's override of one start-screen button's caption and image.
// Both members are optional; an empty override encodes as an empty object.
struct RemoteCaptureButtonCustomization {
    std::optional<QString> label;
    std::optional<QString> imageUrl;

    static RemoteCaptureButtonCustomization fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteCaptureButtonCustomization&) const = default;
};
