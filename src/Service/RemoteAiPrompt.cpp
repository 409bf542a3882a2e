/*
 * Converts an AI prompt record from a JSON object and back, using the same eleven keys in both
 * directions, so a field added to one method needs its twin in the other.
 */
#include "RemoteAiPrompt.h"

#include "App/Json.h"

RemoteAiPrompt RemoteAiPrompt::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAiPrompt prompt;
    prompt.id = r.string(QStringLiteral("id"));
    prompt.name = r.string(QStringLiteral("name"));
    prompt.promptText = r.string(QStringLiteral("promptText"));
    prompt.modelKey = r.string(QStringLiteral("modelKey"));
    prompt.imageSize = r.string(QStringLiteral("imageSize"));
    prompt.aspectRatio = r.string(QStringLiteral("aspectRatio"));
    prompt.guestWaitMode = r.string(QStringLiteral("guestWaitMode"));
    // The three image URLs and maxRerolls go through the optional readers, unlike the seven text
    // fields above, so a prompt without them is told apart from one with empty values.
    prompt.previewImageUrl = r.optString(QStringLiteral("previewImageUrl"));
    prompt.secondImageUrl = r.optString(QStringLiteral("secondImageUrl"));
    prompt.thirdImageUrl = r.optString(QStringLiteral("thirdImageUrl"));
    prompt.maxRerolls = r.optInteger(QStringLiteral("maxRerolls"));
    return prompt;
}

QJsonObject RemoteAiPrompt::toJson() const {
    // The keys must stay spelled as in fromJson(), or a written prompt would not read back.
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("promptText"), promptText)
        .set(QStringLiteral("modelKey"), modelKey)
        .set(QStringLiteral("imageSize"), imageSize)
        .set(QStringLiteral("aspectRatio"), aspectRatio)
        .set(QStringLiteral("guestWaitMode"), guestWaitMode)
        .set(QStringLiteral("previewImageUrl"), previewImageUrl)
        .set(QStringLiteral("secondImageUrl"), secondImageUrl)
        .set(QStringLiteral("thirdImageUrl"), thirdImageUrl)
        .set(QStringLiteral("maxRerolls"), maxRerolls)
        .object();
}
