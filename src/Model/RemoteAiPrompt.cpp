#include "RemoteAiPrompt.h"

#include "Core/Json.h"

RemoteAiPrompt RemoteAiPrompt::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAiPrompt p;
    p.id = r.string(QStringLiteral("id"));
    p.name = r.string(QStringLiteral("name"));
    p.promptText = r.string(QStringLiteral("promptText"));
    p.previewImageUrl = r.optString(QStringLiteral("previewImageUrl"));
    p.secondImageUrl = r.optString(QStringLiteral("secondImageUrl"));
    p.thirdImageUrl = r.optString(QStringLiteral("thirdImageUrl"));
    p.modelKey = r.string(QStringLiteral("modelKey"));
    p.imageSize = r.string(QStringLiteral("imageSize"));
    p.aspectRatio = r.string(QStringLiteral("aspectRatio"));
    p.guestWaitMode = r.string(QStringLiteral("guestWaitMode"));
    p.maxRerolls = r.optInteger(QStringLiteral("maxRerolls"));
    return p;
}
