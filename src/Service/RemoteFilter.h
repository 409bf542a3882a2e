/*
 * Declares a colour filter record that converts to and from JSON and compares by value, absent
 * optionals included.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A colour filter of the account.
struct RemoteFilter {
    QString id;
    QString name;
    std::optional<QString> builtinKey;
    std::optional<QString> cubeUrl;

    static RemoteFilter fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteFilter&) const = default;
};
