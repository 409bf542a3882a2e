#pragma once

#include <QJsonObject>
#include <QString>

// One question of an event survey ("pre" or "post" stage).
struct RemoteSurveyField {
    QString id;
    QString stage;
    QString type;
    QString label;
    bool required = false;
    qint64 order = 0;

    static RemoteSurveyField fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteSurveyField&) const = default;
};
