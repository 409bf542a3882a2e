#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One colour filter of the account's list: a built-in look (`builtinKey`) or
// a cube LUT kept on the service (`cubeUrl`). "id", "name" and "isLibrary"
// are required; the two others may be missing or null.
struct FilterItem {
    QString id;
    QString name;
    std::optional<QString> builtinKey;
    std::optional<QString> cubeUrl;
    bool isLibrary = false;

    static FilterItem fromJson(const QJsonObject& object);
    bool operator==(const FilterItem&) const = default;
};

// {"filters": […]}: the list answer; one item that fails fails the list.
struct FiltersEnvelope {
    QList<FilterItem> filters;

    static FiltersEnvelope fromJson(const QJsonObject& object);
};

// {"filter": …}: the answer of an upload or a rename.
struct FilterEnvelope {
    FilterItem filter;

    static FilterEnvelope fromJson(const QJsonObject& object);
};
