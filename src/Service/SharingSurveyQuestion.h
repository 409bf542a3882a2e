/*
 * Declares a survey question as a plain value that converts to and from JSON; equality also
 * depends on the order of the choices.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// One question of the sharing survey.
struct SharingSurveyQuestion {
    QString id;
    QString text;
    bool allowMultipleChoice = false;
    QStringList choices;
    bool allowOpenEnded = false;

    static SharingSurveyQuestion fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const SharingSurveyQuestion&) const = default;
};
