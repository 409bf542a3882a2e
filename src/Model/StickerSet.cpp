#include "StickerSet.h"

#include "Core/Json.h"

#include <QJsonArray>

namespace {

// All or nothing: a list that cannot be read as a whole is empty.
QList<Sticker> stickersOf(const QJsonValue& value) {
    if (!value.isArray()) return {};
    const QJsonArray array = value.toArray();
    QList<Sticker> stickers;
    stickers.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject()) return {};
        try {
            stickers.append(Sticker::fromJson(element.toObject()));
        } catch (const DecodingError&) {
            return {};
        }
    }
    return stickers;
}

}  // namespace

Sticker Sticker::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("url"))};
}

QJsonObject Sticker::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("url"), url}};
}

StickerSet StickerSet::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    StickerSet set;
    set.id = r.string(QStringLiteral("id"));
    set.name = r.string(QStringLiteral("name"));
    set.stickers = stickersOf(object.value(QStringLiteral("stickers")));
    set.isLibrary = r.boolean(QStringLiteral("isLibrary"));
    return set;
}

StickerSetsEnvelope StickerSetsEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<StickerSet>(QStringLiteral("stickerSets"))};
}

StickerSetEnvelope StickerSetEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<StickerSet>(QStringLiteral("stickerSet"))};
}
