#pragma once

#include <QJsonObject>

namespace Json {
class ByteWriter;
}

// Free position of one start-screen button, as fractions of the screen's
// width (x, 0 left) and height (y, 0 top). Both keys are required.
struct RemoteButtonPosition {
    double x = 0;
    double y = 0;

    static RemoteButtonPosition fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // The same object as compact JSON text.
    void writeJson(Json::ByteWriter& out) const;
    bool operator==(const RemoteButtonPosition&) const = default;
};
