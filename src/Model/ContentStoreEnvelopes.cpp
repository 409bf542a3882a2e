#include "ContentStoreEnvelopes.h"

#include "Core/Json.h"

ContentStoreAttractScreenEnvelope ContentStoreAttractScreenEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<RemoteAttractScreen>(QStringLiteral("attractScreen"))};
}

ContentStoreAiPromptEnvelope ContentStoreAiPromptEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<RemoteAiPrompt>(QStringLiteral("prompt"))};
}
