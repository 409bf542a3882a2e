#include "ContentStoreEnvelopes.h"

#include "Core/Json.h"

ContentStoreAttractScreenEnvelope ContentStoreAttractScreenEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<RemoteAttractScreen>(QStringLiteral("attractScreen"))};
}

ContentStoreAttractScreensEnvelope ContentStoreAttractScreensEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<RemoteAttractScreen>(QStringLiteral("attractScreens"))};
}

ContentStoreAttractScreenUploadResponse ContentStoreAttractScreenUploadResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("url")), r.string(QStringLiteral("kind"))};
}

ContentStoreAttractLibraryResponse ContentStoreAttractLibraryResponse::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.list<AttractLibraryAlbum>(QStringLiteral("albums")), r.stringList(QStringLiteral("categories"))};
}

ContentStoreAiPromptEnvelope ContentStoreAiPromptEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<RemoteAiPrompt>(QStringLiteral("prompt"))};
}

ContentStoreAiPromptsEnvelope ContentStoreAiPromptsEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<RemoteAiPrompt>(QStringLiteral("prompts"))};
}

ContentStoreTemplateEnvelope ContentStoreTemplateEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<RemoteTemplate>(QStringLiteral("template"))};
}

ContentStoreTemplatesEnvelope ContentStoreTemplatesEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<RemoteTemplate>(QStringLiteral("templates"))};
}

ContentStoreLibraryTemplatesEnvelope ContentStoreLibraryTemplatesEnvelope::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.list<RemoteTemplate>(QStringLiteral("templates")), r.optString(QStringLiteral("nextCursor"))};
}
