#pragma once

#include <QJsonObject>
#include <QString>

// One question of an event survey. `stage` is "pre" (before the session) or
// "post" (after the capture); other stages belong to neither survey. Answers
// are keyed by `id`. Every key is required.
struct RemoteSurveyField {
    QString id;
    QString stage;
    QString type;
    QString label;
    bool required = false;
    qint64 order = 0;

    static RemoteSurveyField fromJson(const QJsonObject& object);
    bool operator==(const RemoteSurveyField&) const = default;
};
