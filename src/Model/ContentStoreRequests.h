#pragma once

// The bodies the content store sends. Each is only encoded; its keys are its
// member names, and each says which keys it leaves out.

#include "Model/RemoteTemplate.h"
#include "Model/StickerSet.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// POST device/templates: every key written.
struct ContentStoreCreateTemplateRequest {
    QString name;
    qint64 width = 0;
    qint64 height = 0;
    QJsonObject toJson() const;
};

// PATCH device/templates/<id> of the background-removal settings: every key
// written, no backgrounds as an empty list.
struct ContentStoreTemplateBackgroundRemovalUpdate {
    bool backgroundRemovalEnabled = false;
    QString backgroundRemovalMode;
    qint64 backgroundRemovalSmoothness = 0;
    qint64 backgroundRemovalSensitivity = 0;
    QString backgroundSelectionMode;
    QList<RemoteTemplateBackground> backgrounds;
    QJsonObject toJson() const;
};

// POST device/templates copying a library design: both keys written.
struct ContentStoreCopyOverlayRequest {
    QString copyFromLibraryId;
    QString overlayType;
    QJsonObject toJson() const;
};

// PATCH device/filters/<id>: the new name.
struct ContentStoreRenameRequest {
    QString name;
    QJsonObject toJson() const;
};

// POST device/ai-prompts: both keys written.
struct ContentStoreCreateAiPromptRequest {
    QString name;
    QString promptText;
    QJsonObject toJson() const;
};

// POST device/sticker-sets: "stickers" only when a list is given (an empty
// list is written as []), never null.
struct ContentStoreCreateStickerSetRequest {
    QString name;
    std::optional<QList<Sticker>> stickers;
    QJsonObject toJson() const;
};

// POST device/attract-screens: the colour, the video and the live-view flag
// only when given.
struct ContentStoreCreateAttractScreenRequest {
    QString name;
    QString orientation;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QString> backgroundColor;
    std::optional<QString> backgroundVideoUrl;
    std::optional<bool> liveView;
    QJsonObject toJson() const;
};

// PATCH device/attract-screens/<id> setting the background video.
struct ContentStoreUpdateAttractScreenVideoRequest {
    QString backgroundVideoUrl;
    QJsonObject toJson() const;
};

// One image element of an attract screen, every key written, the numbers as
// integers.
struct ContentStoreAttractImageElement {
    QString id;
    QString kind;
    qint64 x = 0;
    qint64 y = 0;
    qint64 w = 0;
    qint64 h = 0;
    qint64 rotation = 0;
    qint64 opacity = 100;  // percent
    bool locked = false;
    QString src;

    // An image covering a `width` × `height` canvas from its top-left corner;
    // its id is "img-" and the whole seconds since 1970 at `now`.
    static ContentStoreAttractImageElement fullCanvasImage(const QString& url, qint64 width, qint64 height,
                                                           const QDateTime& now);
    QJsonObject toJson() const;
};

// PATCH device/attract-screens/<id> setting the elements.
struct ContentStoreUpdateAttractScreenElementsRequest {
    QList<ContentStoreAttractImageElement> elements;
    QJsonObject toJson() const;
};

// POST device/attract-library/use.
struct ContentStoreUseAttractVariantRequest {
    QString variantId;
    QJsonObject toJson() const;
};
