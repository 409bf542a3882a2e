/*
 * Declares the plain values for an attract-screen design and its elements; a screen owns its
 * elements by value. Both types convert to and from JSON and compare member by member, so two
 * screens with the same elements in a different order are not equal.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One element of an attract-screen design.
struct RemoteAttractElement {
    QString id;
    QString kind;
    // The zeros keep a default-built element from holding indeterminate numbers; fromJson
    // overwrites all six.
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double rotation = 0;
    double opacity = 0;
    std::optional<QString> src;
    std::optional<QString> text;
    std::optional<QString> fontFamily;
    std::optional<QString> align;
    std::optional<QString> style;
    std::optional<QString> color;
    std::optional<double> fontSize;
    std::optional<double> fontWeight;

    static RemoteAttractElement fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteAttractElement&) const = default;
};

// An attract-screen design of the account.
struct RemoteAttractScreen {
    QString id;
    QString name;
    qint64 width = 0;
    qint64 height = 0;
    bool liveView = false;
    QString backgroundColor;
    QList<RemoteAttractElement> elements;
    std::optional<QString> backgroundVideoUrl;

    static RemoteAttractScreen fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteAttractScreen&) const = default;
};
