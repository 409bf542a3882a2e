#include "EventEffectsPatch.h"

#include "ContentStore.h"

#include <QJsonArray>

#include <optional>

namespace EventEffectsPatch {

namespace {

const QString filterIdsKey = QStringLiteral("filterIds");
const QString stickerSetIdKey = QStringLiteral("stickerSetId");

// A record by id: the account's, the library's, else the one the event held.
std::optional<QJsonObject> lookUp(const ContentStore& content, const QString& kind, const QString& libraryKind,
                                  const QString& accountId, const QString& id, const QJsonArray& held) {
    if (std::optional<QJsonObject> own = content.document(kind, accountId, id)) return own;
    if (std::optional<QJsonObject> library = content.document(libraryKind, {}, id)) return library;
    for (const QJsonValue& value : held)
        if (value.toObject().value(QStringLiteral("id")).toString() == id) return value.toObject();
    return std::nullopt;
}

}  // namespace

QJsonObject applied(QJsonObject document, const QJsonObject& changes, const ContentStore& content,
                    const QString& accountId, const QJsonObject& stored) {
    if (changes.contains(filterIdsKey)) {
        const QJsonArray held = stored.value(QStringLiteral("filters")).toArray();
        QJsonArray filters;
        QStringList seen;
        for (const QJsonValue& id : changes.value(filterIdsKey).toArray()) {
            if (!id.isString() || seen.contains(id.toString())) continue;
            seen << id.toString();
            std::optional<QJsonObject> filter =
                lookUp(content, QStringLiteral("filter"), QStringLiteral("library-filter"), accountId, id.toString(), held);
            if (!filter) continue;
            filter->remove(QStringLiteral("isLibrary"));
            filters.append(*filter);
        }
        document.insert(QStringLiteral("filters"), filters);
        // The whole effects body (it always carries the glam switch) names
        // the set when there is one; a body of changed keys alone does not.
        if (changes.contains(QStringLiteral("glamFilterEnabled")) && !changes.contains(stickerSetIdKey))
            document.remove(QStringLiteral("stickerSet"));
    }
    if (changes.contains(stickerSetIdKey)) {
        const QJsonValue id = changes.value(stickerSetIdKey);
        const QJsonObject current = stored.value(QStringLiteral("stickerSet")).toObject();
        std::optional<QJsonObject> set;
        if (id.isString())
            set = lookUp(content, QStringLiteral("sticker-set"), QStringLiteral("library-sticker-set"), accountId,
                         id.toString(), QJsonArray{current});
        if (set) {
            set->remove(QStringLiteral("isLibrary"));
            document.insert(QStringLiteral("stickerSet"), *set);
        } else {
            document.remove(QStringLiteral("stickerSet"));
        }
    }
    if (changes.contains(QStringLiteral("galleryHeaderColorHex")) &&
        changes.contains(QStringLiteral("galleryBackgroundColorHex")) && !changes.contains(QStringLiteral("galleryLogoUrl")))
        document.remove(QStringLiteral("galleryLogoUrl"));
    return document;
}

}  // namespace EventEffectsPatch
