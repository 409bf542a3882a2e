#pragma once

#include <QJsonObject>
#include <QString>

// The answer to a profile photo upload: {"ok": Boolean, "avatarUrl": text},
// both required.
struct AvatarUploadResponse {
    bool ok = false;
    QString avatarUrl;
    static AvatarUploadResponse fromJson(const QJsonObject& object);   // throws DecodingError
};
