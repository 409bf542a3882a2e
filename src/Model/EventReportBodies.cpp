#include "EventReportBodies.h"

#include "Core/Json.h"

QJsonObject SurveyResponseBody::toJson() const {
    QJsonObject answerObject;
    for (auto it = answers.begin(); it != answers.end(); ++it) answerObject.insert(it.key(), it.value());
    return Json::Writer()
        .set(QStringLiteral("stage"), stage)
        .set(QStringLiteral("sessionId"), sessionId)
        .set(QStringLiteral("answers"), answerObject)
        .object();
}

QJsonObject SharingSurveyAnswer::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("questionId"), questionId)
        .set(QStringLiteral("choice"), choice)
        .set(QStringLiteral("openEnded"), openEnded)
        .object();
}

QJsonObject SharingSurveyResponseBody::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("sessionId"), sessionId)
        .set(QStringLiteral("answers"), answers)
        .object();
}

QJsonObject RegisterPrintBody::toJson() const {
    return Json::Writer().set(QStringLiteral("count"), count).object();
}

SurveyResponseAck SurveyResponseAck::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).boolean(QStringLiteral("ok"))};
}

RegisterPrintAck RegisterPrintAck::fromJson(const QJsonObject& object) {
    return {Json::Reader(object).boolean(QStringLiteral("ok"))};
}
