#pragma once

#include "Model/LibraryVariant.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One design of the content library: a name, an optional category and one
// variant per canvas size. `name` and `variants` are required; a variant that
// fails fails the design (and so the whole library answer).
struct LibraryDesign {
    QString name;
    std::optional<QString> category;
    std::optional<QStringList> categories;
    QList<LibraryVariant> variants;

    static LibraryDesign fromJson(const QJsonObject& object);

    // "<category or empty>|<name>": "Wedding|Floral", "|Floral".
    QString id() const;
};

// The overlay library's answer; both keys required.
struct OverlayLibraryResponse {
    QList<LibraryDesign> overlays;
    QStringList categories;

    static OverlayLibraryResponse fromJson(const QJsonObject& object);
};

// The layout library's answer; both keys required.
struct LayoutLibraryResponse {
    QList<LibraryDesign> layouts;
    QStringList categories;

    static LayoutLibraryResponse fromJson(const QJsonObject& object);
    // The same from the answer's text: the designs are parsed and read in
    // slices on worker threads at once; an answer not as the service writes
    // it, or one that does not read, is parsed whole, so that every outcome
    // and failure is `fromJson(Json::parseObject(bytes))`'s.
    static LayoutLibraryResponse fromBytes(const QByteArray& bytes);
};
