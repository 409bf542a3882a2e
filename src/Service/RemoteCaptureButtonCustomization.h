#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The override of a start-screen capture button's caption and image.
struct RemoteCaptureButtonCustomization {
    std::optional<QString> label;
    std::optional<QString> imageUrl;

    static RemoteCaptureButtonCustomization fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteCaptureButtonCustomization&) const = default;
};
