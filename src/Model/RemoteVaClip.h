#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One clip of the digital host. Only `id` is required; a clip without media
// encodes as an object holding `id` alone.
struct RemoteVaClip {
    QString id;
    std::optional<QString> videoUrl;
    std::optional<QString> audioUrl;

    static RemoteVaClip fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteVaClip&) const = default;
};
