#include "StickerSet.h"

#include "Core/Json.h"
#include "Core/JsonSlicedList.h"

#include <QJsonArray>

#include <optional>

namespace {

// One element of a set's list, by Sticker::fromJson's rules, or none. A
// large answer holds thousands of stickers of two keys each: both are looked
// up directly, without the general reader's key index (which would copy
// every sticker's keys first).
std::optional<Sticker> listedSticker(const QJsonValue& element) {
    if (!element.isObject()) return std::nullopt;
    const QJsonObject object = element.toObject();
    const QJsonValue id = object.value(QLatin1StringView("id"));
    const QJsonValue url = object.value(QLatin1StringView("url"));
    if (!id.isString() || !url.isString()) return std::nullopt;
    return Sticker{id.toString(), url.toString()};
}

// All or nothing: a list that cannot be read as a whole is empty.
QList<Sticker> stickersOf(const QJsonValue& value) {
    if (!value.isArray()) return {};
    const QJsonArray array = value.toArray();
    QList<Sticker> stickers;
    stickers.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<Sticker> sticker = listedSticker(element);
        if (!sticker) return {};
        stickers.append(std::move(*sticker));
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

StickerSetsEnvelope StickerSetsEnvelope::fromBytes(const QByteArray& bytes) {
    if (auto sliced = JsonSlicedList::decodeText<StickerSet>(bytes, QLatin1StringView("stickerSets"),
                                                             &StickerSet::fromJson))
        return {std::move(sliced->records)};
    return fromJson(Json::parseObject(bytes));
}

StickerSetEnvelope StickerSetEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<StickerSet>(QStringLiteral("stickerSet"))};
}
