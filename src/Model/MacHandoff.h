#pragma once

#include <QJsonObject>
#include <QString>

// The sign-in hand-off of the web surfaces: the body {"next": path} asks the
// service for a one-time link that signs a web session in and leads to
// `path`; the answer {"url": link} carries it (other keys are ignored).
struct MacHandoffBody {
    QString next;
    QJsonObject toJson() const { return QJsonObject{{QStringLiteral("next"), next}}; }
};

struct MacHandoffResponse {
    QString url;
    // Throws DecodingError when `url` is missing or not a string.
    static MacHandoffResponse fromJson(const QJsonObject& object);
};
