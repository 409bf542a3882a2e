#include "FilterItem.h"

#include "Core/Json.h"

FilterItem FilterItem::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    FilterItem item;
    item.id = r.string(QStringLiteral("id"));
    item.name = r.string(QStringLiteral("name"));
    item.builtinKey = r.optString(QStringLiteral("builtinKey"));
    item.cubeUrl = r.optString(QStringLiteral("cubeUrl"));
    item.isLibrary = r.boolean(QStringLiteral("isLibrary"));
    return item;
}

FiltersEnvelope FiltersEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).list<FilterItem>(QStringLiteral("filters"))};
}

FilterEnvelope FilterEnvelope::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).record<FilterItem>(QStringLiteral("filter"))};
}
