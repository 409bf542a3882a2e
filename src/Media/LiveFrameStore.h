#pragma once

#include "Core/Published.h"

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The latest live camera frame shared by every template thumbnail of one
// screen. It starts empty and keeps the last frame until another replaces it;
// every frame that is set is shown (no pacing here). Created, set and read on
// the GUI thread.
class LiveFrameStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A null image means no frame yet.
    VQ_PUBLISHED(QImage, image, setImage)

public:
    explicit LiveFrameStore(QObject* parent = nullptr);

    // A copy of `image` no wider than `maxWidth` pixels, never enlarged: the
    // scale s = min(maxWidth / width, 1), each side truncated and at least 1,
    // drawn in RGBA premultiplied (sRGB) with smooth sampling. Nothing for a
    // null image. Keeps no state; any thread.
    static std::optional<QImage> small(const QImage& image, double maxWidth);
};
