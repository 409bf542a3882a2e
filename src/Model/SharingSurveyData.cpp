#include "SharingSurveyData.h"

#include "Core/Json.h"

SharingSurveyQuestion SharingSurveyQuestion::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    SharingSurveyQuestion q;
    q.id = r.string(QStringLiteral("id"));
    q.text = r.string(QStringLiteral("text"));
    q.allowMultipleChoice = r.boolean(QStringLiteral("allowMultipleChoice"));
    q.choices = r.stringList(QStringLiteral("choices"));
    q.allowOpenEnded = r.boolean(QStringLiteral("allowOpenEnded"));
    return q;
}

QJsonObject SharingSurveyQuestion::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("allowMultipleChoice"), allowMultipleChoice)
        .set(QStringLiteral("choices"), choices)
        .set(QStringLiteral("allowOpenEnded"), allowOpenEnded)
        .object();
}

SharingSurveyData SharingSurveyData::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    SharingSurveyData s;
    s.enabled = r.boolean(QStringLiteral("enabled"));
    s.title = r.optString(QStringLiteral("title"));
    s.questions = r.list<SharingSurveyQuestion>(QStringLiteral("questions"));
    return s;
}

QJsonObject SharingSurveyData::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("enabled"), enabled)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("questions"), questions)
        .object();
}
