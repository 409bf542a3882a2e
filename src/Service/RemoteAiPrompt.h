/*
 * Holds one AI style as a plain value that is built from a JSON object, written back to one and
 * compared member by member, so an unset image URL differs from an empty one.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// An AI style of the account.
struct RemoteAiPrompt {
    QString id;
    QString name;
    QString promptText;
    QString modelKey;
    QString imageSize;
    QString aspectRatio;
    QString guestWaitMode;
    std::optional<QString> previewImageUrl;
    std::optional<QString> secondImageUrl;
    std::optional<QString> thirdImageUrl;
    std::optional<qint64> maxRerolls;

    static RemoteAiPrompt fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteAiPrompt&) const = default;
};
