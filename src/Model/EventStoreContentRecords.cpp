#include "EventStoreContentRecords.h"

#include "Core/Json.h"

StationCodeInfo StationCodeInfo::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.optString(QStringLiteral("code")), r.optString(QStringLiteral("display")), r.optString(QStringLiteral("url"))};
}

QJsonObject CreateTemplateRequest::toJson() const {
    Json::Writer w;
    w.set(QStringLiteral("name"), name)
        .set(QStringLiteral("width"), width)
        .set(QStringLiteral("height"), height)
        .set(QStringLiteral("backgroundColor"), backgroundColor)
        .set(QStringLiteral("backgroundImageUrl"), backgroundImageUrl);
    if (elements) w.set(QStringLiteral("elements"), *elements);
    w.set(QStringLiteral("overlayType"), overlayType);
    return w.object();
}

TemplateOutputEvent TemplateOutputEvent::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("name")), r.string(QStringLiteral("gifOutputSize")),
            r.string(QStringLiteral("videoOutputSize"))};
}

TemplateUploadSlot TemplateUploadSlot::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.number(QStringLiteral("x")), r.number(QStringLiteral("y")), r.number(QStringLiteral("w")),
            r.number(QStringLiteral("h")), r.optNumber(QStringLiteral("radius")).value_or(0.0)};
}

TemplateUploadResult TemplateUploadResult::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("url")), r.list<TemplateUploadSlot>(QStringLiteral("detectedSlots"))};
}

TemplateLibraryPage TemplateLibraryPage::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.list<RemoteTemplate>(QStringLiteral("templates")), r.optString(QStringLiteral("nextCursor"))};
}
