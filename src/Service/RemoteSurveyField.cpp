/*
 * Converts one survey question to and from JSON; stage and type are kept as strings, without a
 * check here against known values.
 */
#include "RemoteSurveyField.h"

#include "App/Json.h"

RemoteSurveyField RemoteSurveyField::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    RemoteSurveyField field;
    field.id = r.string(QStringLiteral("id"));
    field.stage = r.string(QStringLiteral("stage"));
    field.type = r.string(QStringLiteral("type"));
    field.label = r.string(QStringLiteral("label"));
    field.required = r.boolean(QStringLiteral("required"));
    // The order is just stored; sorting the questions by it is left to the code that holds them.
    field.order = r.integer(QStringLiteral("order"));
    return field;
}

QJsonObject RemoteSurveyField::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("stage"), stage)
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("label"), label)
        .set(QStringLiteral("required"), required)
        .set(QStringLiteral("order"), order)
        .object();
}
