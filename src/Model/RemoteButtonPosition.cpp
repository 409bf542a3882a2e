#include "RemoteButtonPosition.h"

#include "Core/Json.h"

RemoteButtonPosition RemoteButtonPosition::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteButtonPosition p;
    p.x = r.number(QStringLiteral("x"));
    p.y = r.number(QStringLiteral("y"));
    return p;
}

QJsonObject RemoteButtonPosition::toJson() const {
    return Json::Writer().set(QStringLiteral("x"), x).set(QStringLiteral("y"), y).object();
}
