#pragma once

#include "Core/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One rendition of an attract-library album: a video of one size. Every key
// is required.
struct AttractLibraryVariant {
    QString id;
    QString label;
    QString orientation;
    qint64 width = 0;
    qint64 height = 0;
    bool hasText = false;
    QString videoUrl;

    static AttractLibraryVariant fromJson(const QJsonObject& object);
};

// One album of the attract-screen library: `category` may be missing or null;
// the other keys are required, and one variant that fails fails the album.
struct AttractLibraryAlbum {
    QString id;
    QString name;
    std::optional<QString> category;
    QList<AttractLibraryVariant> variants;

    static AttractLibraryAlbum fromJson(const QJsonObject& object);
};

inline AttractLibraryVariant AttractLibraryVariant::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    AttractLibraryVariant v;
    v.id = r.string(QStringLiteral("id"));
    v.label = r.string(QStringLiteral("label"));
    v.orientation = r.string(QStringLiteral("orientation"));
    v.width = r.integer(QStringLiteral("width"));
    v.height = r.integer(QStringLiteral("height"));
    v.hasText = r.boolean(QStringLiteral("hasText"));
    v.videoUrl = r.string(QStringLiteral("videoUrl"));
    return v;
}

inline AttractLibraryAlbum AttractLibraryAlbum::fromJson(const QJsonObject& object) {
    const Json::Reader r(object);
    AttractLibraryAlbum a;
    a.id = r.string(QStringLiteral("id"));
    a.name = r.string(QStringLiteral("name"));
    a.category = r.optString(QStringLiteral("category"));
    a.variants = r.list<AttractLibraryVariant>(QStringLiteral("variants"));
    return a;
}
