/*
 * Reads one AI photo style from JSON and writes it back under the same eleven keys. Required texts
 * use the reader's plain calls; the three image addresses and the re-roll count use its optional
 * calls and stay empty when absent.
 */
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
    // An absent count is kept as absent and not replaced by the default, so writing the style back
    // does not add a key.
    p.maxRerolls = r.optInteger(QStringLiteral("maxRerolls"));
    return p;
}

// Equality looks at the id alone, so a change in a style's contents shows in this output and not
// in a comparison of two structs.
QJsonObject RemoteAiPrompt::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("promptText"), promptText)
        .set(QStringLiteral("previewImageUrl"), previewImageUrl)
        .set(QStringLiteral("secondImageUrl"), secondImageUrl)
        .set(QStringLiteral("thirdImageUrl"), thirdImageUrl)
        .set(QStringLiteral("modelKey"), modelKey)
        .set(QStringLiteral("imageSize"), imageSize)
        .set(QStringLiteral("aspectRatio"), aspectRatio)
        .set(QStringLiteral("guestWaitMode"), guestWaitMode)
        .set(QStringLiteral("maxRerolls"), maxRerolls)
        .object();
}
