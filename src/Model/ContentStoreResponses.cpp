#include "ContentStoreResponses.h"

#include "Core/Json.h"

ErrorPayload ErrorPayload::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).string(QStringLiteral("error"))};
}

OKFlag OKFlag::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).boolean(QStringLiteral("ok"))};
}
