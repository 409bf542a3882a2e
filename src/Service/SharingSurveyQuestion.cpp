/*
 * Converts one survey question with its answer choices to and from JSON, under the same keys in
 * both directions.
 */
#include "SharingSurveyQuestion.h"

#include "App/Json.h"

SharingSurveyQuestion SharingSurveyQuestion::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    SharingSurveyQuestion question;
    question.id = r.string(QStringLiteral("id"));
    question.text = r.string(QStringLiteral("text"));
    question.allowMultipleChoice = r.boolean(QStringLiteral("allowMultipleChoice"));
    // Choices are plain strings without IDs, so what sets one apart is its text or its place in
    // the list.
    question.choices = r.stringList(QStringLiteral("choices"));
    // Read independently of the choices, so a question may combine a list with open answers or
    // have just one of them.
    question.allowOpenEnded = r.boolean(QStringLiteral("allowOpenEnded"));
    return question;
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
