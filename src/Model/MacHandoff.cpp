#include "MacHandoff.h"

#include "Core/Json.h"

MacHandoffResponse MacHandoffResponse::fromJson(const QJsonObject& object) {
    return MacHandoffResponse{Json::Reader(object).string(QStringLiteral("url"))};
}
