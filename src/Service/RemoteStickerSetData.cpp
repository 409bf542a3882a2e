/*
 * Converts a sticker set to and from JSON, with each sticker a nested record that has its own id
 * and url.
 */
#include "RemoteStickerSetData.h"

#include "App/Json.h"

RemoteSticker RemoteSticker::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("url"))};
}

QJsonObject RemoteSticker::toJson() const {
    return Json::Writer().set(QStringLiteral("id"), id).set(QStringLiteral("url"), url).object();
}

RemoteStickerSetData RemoteStickerSetData::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Filled in declaration order; id and name are both strings, so the compiler would not notice
    // if they changed places.
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("name")),
            r.list<RemoteSticker>(QStringLiteral("stickers"))};
}

QJsonObject RemoteStickerSetData::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("stickers"), stickers)
        .object();
}
