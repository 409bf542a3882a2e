#include "AvatarUploadResponse.h"

#include "Core/Json.h"

AvatarUploadResponse AvatarUploadResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.boolean(QStringLiteral("ok")), r.string(QStringLiteral("avatarUrl"))};
}
