#pragma once

// The reports a running booth sends about its guests, and the service's
// acknowledgements of them.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The answers of one guest to the survey before the session ("pre") or after
// the capture ("post"), keyed by question id; a checkbox answers "true" or
// "false".
struct SurveyResponseBody {
    QString stage;
    QString sessionId;
    QMap<QString, QString> answers;

    QJsonObject toJson() const;
};

// The answer to one sharing-survey question; absent members are left out.
struct SharingSurveyAnswer {
    QString questionId;
    std::optional<QString> choice;
    std::optional<QString> openEnded;

    QJsonObject toJson() const;
};

// One guest's sharing-survey answers, one per question in survey order.
struct SharingSurveyResponseBody {
    QString sessionId;
    QList<SharingSurveyAnswer> answers;

    QJsonObject toJson() const;
};

// One print made at the booth; the booth always reports 1.
struct RegisterPrintBody {
    qint64 count = 1;

    QJsonObject toJson() const;
};

// The service's acknowledgement of a survey post; `ok` is required.
struct SurveyResponseAck {
    bool ok = false;

    static SurveyResponseAck fromJson(const QJsonObject& object);
};

// The service's acknowledgement of a print report; `ok` is required.
struct RegisterPrintAck {
    bool ok = false;

    static RegisterPrintAck fromJson(const QJsonObject& object);
};
