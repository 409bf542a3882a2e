#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Json {
class ByteWriter;
}

// The operator's override of one start-screen button's caption and image.
// Both members are optional; an empty override encodes as an empty object.
struct RemoteCaptureButtonCustomization {
    std::optional<QString> label;
    std::optional<QString> imageUrl;

    static RemoteCaptureButtonCustomization fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The same object as compact JSON text.
    void writeJson(Json::ByteWriter& out) const;
    bool operator==(const RemoteCaptureButtonCustomization&) const = default;
};
