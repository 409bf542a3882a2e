#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One colour filter a guest can choose: a built-in look named by
// `builtinKey` or a ".cube" table at `cubeUrl`. Filters are the same filter
// when their ids are equal.
struct RemoteFilter {
    QString id;
    QString name;
    std::optional<QString> builtinKey;
    std::optional<QString> cubeUrl;

    static RemoteFilter fromJson(const QJsonObject& object);
    bool operator==(const RemoteFilter& other) const { return id == other.id; }
};
