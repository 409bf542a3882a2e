#include "RemoteSurveyField.h"

#include "Core/Json.h"

RemoteSurveyField RemoteSurveyField::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteSurveyField f;
    f.id = r.string(QStringLiteral("id"));
    f.stage = r.string(QStringLiteral("stage"));
    f.type = r.string(QStringLiteral("type"));
    f.label = r.string(QStringLiteral("label"));
    f.required = r.boolean(QStringLiteral("required"));
    f.order = r.integer(QStringLiteral("order"));
    return f;
}
