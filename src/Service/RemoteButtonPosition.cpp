/*
 * Converts a button position to and from a JSON object with the number keys x and y.
 */
#include "RemoteButtonPosition.h"

#include "App/Json.h"

RemoteButtonPosition RemoteButtonPosition::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    // Filled by position: x must come first, as swapped doubles would still compile.
    return {r.number(QStringLiteral("x")), r.number(QStringLiteral("y"))};
}

QJsonObject RemoteButtonPosition::toJson() const {
    return Json::Writer().set(QStringLiteral("x"), x).set(QStringLiteral("y"), y).object();
}
