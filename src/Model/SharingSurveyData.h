#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One question of an event's sharing survey. Every key is required.
struct SharingSurveyQuestion {
    QString id;
    QString text;
    bool allowMultipleChoice = false;  // offers `choices` to pick from
    QStringList choices;
    bool allowOpenEnded = false;       // the guest may write an own answer

    static SharingSurveyQuestion fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const SharingSurveyQuestion&) const = default;
};

// The short questionnaire guests may answer before the share screen; one per
// event, read and stored whole. `title` is left out when absent.
struct SharingSurveyData {
    bool enabled = false;
    std::optional<QString> title;
    QList<SharingSurveyQuestion> questions;

    static SharingSurveyData fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const SharingSurveyData&) const = default;
};
