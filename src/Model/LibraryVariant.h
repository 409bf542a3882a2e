#pragma once

#include "Model/RemoteTemplate.h"
#include "Model/RemoteTemplateElement.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One size of a content-library design (an overlay frame or a photo layout),
// as the service's overlay and layout libraries send it. Read-only: decoded,
// never encoded.
//
// Reading: `id` is required; `width` and `height` are exact integers (0 when
// missing or null); the optional texts and `photos` are absent when missing
// or null; a present value of the wrong JSON kind fails the variant, except
// under `elements`, which is lenient: missing, null, not a list, or a list
// holding one element that cannot be read all give an empty element list.
struct LibraryVariant {
    QString id;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> label;
    std::optional<qint64> photos;
    QList<RemoteTemplateElement> elements;
    std::optional<QString> backgroundColor;
    std::optional<QString> backgroundImageUrl;
    std::optional<QString> movUrl;
    std::optional<QString> webmUrl;  // carried, not drawn

    static LibraryVariant fromJson(const QJsonObject& object);

    // A variant with no elements on a black background: what decoding
    // {id, width, height, elements: [], backgroundColor: "#000000"} gives.
    static LibraryVariant blank(const QString& id, qint64 w, qint64 h);

    // The print template of this variant under `name`, every field set: the
    // variant's id, size, background (white when it has none) and elements;
    // the template defaults otherwise, with background removal smoothness
    // and sensitivity both 50. Label, photos and movie addresses stay out.
    RemoteTemplate makeTemplate(const QString& name) const;

    bool operator==(const LibraryVariant& other) const { return id == other.id; }
};
