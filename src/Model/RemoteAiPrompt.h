#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One AI photo style. `guestWaitMode` "wait" (exactly) lets a waiting guest
// ask for re-rolls, `maxRerolls` of them (2 when absent). Styles are the same
// style when their ids are equal.
struct RemoteAiPrompt {
    QString id;
    QString name;
    QString promptText;
    std::optional<QString> previewImageUrl;
    std::optional<QString> secondImageUrl;
    std::optional<QString> thirdImageUrl;
    QString modelKey;
    QString imageSize;
    QString aspectRatio;
    QString guestWaitMode;
    std::optional<qint64> maxRerolls;

    static RemoteAiPrompt fromJson(const QJsonObject& object);
    // The same keys back, absent optionals left out.
    QJsonObject toJson() const;
    bool operator==(const RemoteAiPrompt& other) const { return id == other.id; }
};
