#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One element of an attract-screen design, in design-canvas units. The box,
// rotation and opacity are required; the text members are optional and hold
// no defaults (the attract screen applies its own when drawing).
struct RemoteAttractElement {
    QString id;
    QString kind;  // "image", "text"; any other kind draws nothing
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double rotation = 0;
    double opacity = 0;
    std::optional<QString> src;
    std::optional<QString> text;
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;
    std::optional<double> fontWeight;
    std::optional<QString> align;
    std::optional<QString> style;
    std::optional<QString> color;

    static RemoteAttractElement fromJson(const QJsonObject& object);
    bool operator==(const RemoteAttractElement& other) const { return id == other.id; }
};

// One attract-screen design: what plays on an idle booth. Every key but
// `backgroundVideoUrl` is required; one element that fails fails the design.
// Designs are the same design when their ids are equal.
struct RemoteAttractScreen {
    QString id;
    QString name;
    qint64 width = 0;
    qint64 height = 0;
    bool liveView = false;
    QString backgroundColor;
    std::optional<QString> backgroundVideoUrl;
    QList<RemoteAttractElement> elements;

    static RemoteAttractScreen fromJson(const QJsonObject& object);
    bool operator==(const RemoteAttractScreen& other) const { return id == other.id; }
};
