/*
 * Converts a colour filter to and from JSON, with builtinKey and cubeUrl each optional.
 */
#include "RemoteFilter.h"

#include "App/Json.h"

RemoteFilter RemoteFilter::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // The values follow the declaration order id, name, builtinKey, cubeUrl; swapping two of the
    // same type would compile unnoticed.
    return {r.string(QStringLiteral("id")), r.string(QStringLiteral("name")),
            r.optString(QStringLiteral("builtinKey")), r.optString(QStringLiteral("cubeUrl"))};
}

QJsonObject RemoteFilter::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("builtinKey"), builtinKey)
        .set(QStringLiteral("cubeUrl"), cubeUrl)
        .object();
}
