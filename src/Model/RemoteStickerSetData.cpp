#include "RemoteStickerSetData.h"

#include "Core/Json.h"

RemoteSticker RemoteSticker::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("url"))};
}

RemoteStickerSetData RemoteStickerSetData::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteStickerSetData s;
    s.id = r.string(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.stickers = r.list<RemoteSticker>(QStringLiteral("stickers"));
    return s;
}
