#include "RemoteFilter.h"

#include "Core/Json.h"

RemoteFilter RemoteFilter::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteFilter f;
    f.id = r.string(QStringLiteral("id"));
    f.name = r.string(QStringLiteral("name"));
    f.builtinKey = r.optString(QStringLiteral("builtinKey"));
    f.cubeUrl = r.optString(QStringLiteral("cubeUrl"));
    return f;
}
