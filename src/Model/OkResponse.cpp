#include "OkResponse.h"

#include "Core/Json.h"

OkResponse OkResponse::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).boolean(QStringLiteral("ok"))};
}
