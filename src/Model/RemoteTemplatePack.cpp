/*
 * Decodes template packs and their asset records from JSON objects. Each decoder wraps its object
 * in a Json::Reader and takes the members out by key; the detail decoder also has the reader turn
 * nested arrays into lists of the records decoded here and of RemoteTemplate. The list form of a
 * pack is lenient about all but its id, while the detail form needs its name and arrays too.
 */
#include "RemoteTemplatePack.h"

#include "Core/Json.h"

RemoteTemplatePack RemoteTemplatePack::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteTemplatePack p;
    p.id = r.string(QStringLiteral("id"));
    // The fallback is the value `p` already holds, so the default text stands only in the struct.
    p.name = r.optString(QStringLiteral("name")).value_or(p.name);
    p.category = r.optString(QStringLiteral("category"));
    p.coverImageUrl = r.optString(QStringLiteral("coverImageUrl"));
    // Only the length is taken: three entries give 3 even if one of them could not be decoded as a
    // template. Without the array the count stays 0.
    if (auto templates = r.optJsonArray(QStringLiteral("templates"))) p.templateCount = templates->size();
    return p;
}

RemoteAttractVideoAsset RemoteAttractVideoAsset::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteAttractVideoAsset a;
    a.id = r.string(QStringLiteral("id"));
    a.label = r.string(QStringLiteral("label"));
    a.orientation = r.string(QStringLiteral("orientation"));
    a.hasText = r.boolean(QStringLiteral("hasText"));
    a.url = r.string(QStringLiteral("url"));
    a.overlayText = r.optString(QStringLiteral("overlayText"));
    a.overlayAnimation = r.optString(QStringLiteral("overlayAnimation"));
    return a;
}

RemoteStartImageAsset RemoteStartImageAsset::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Filled by position: the order must follow the member declarations. All three are QString, so
    // swapped values would still compile.
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("orientation")),
            r.string(QStringLiteral("url"))};
}

RemoteCaptureButtonAsset RemoteCaptureButtonAsset::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // By position as well, with captureType as the second member.
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("captureType")),
            r.string(QStringLiteral("url"))};
}

RemoteOverlayVideoAsset RemoteOverlayVideoAsset::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("orientation")),
            r.string(QStringLiteral("url"))};
}

RemoteTemplatePackDetail RemoteTemplatePackDetail::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteTemplatePackDetail d;
    d.id = r.string(QStringLiteral("id"));
    d.name = r.string(QStringLiteral("name"));
    d.category = r.optString(QStringLiteral("category"));
    d.coverImageUrl = r.optString(QStringLiteral("coverImageUrl"));
    d.attractScreenVideos = r.list<RemoteAttractVideoAsset>(QStringLiteral("attractScreenVideos"));
    d.startScreenImages = r.list<RemoteStartImageAsset>(QStringLiteral("startScreenImages"));
    d.captureButtons = r.list<RemoteCaptureButtonAsset>(QStringLiteral("captureButtons"));
    d.overlayVideos = r.list<RemoteOverlayVideoAsset>(QStringLiteral("overlayVideos"));
    d.templates = r.list<RemoteTemplate>(QStringLiteral("templates"));
    return d;
}
