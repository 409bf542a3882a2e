#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// The overlays of the GIF, boomerang and video modes.
//
// For now it holds the process-wide overlay image cache (downloaded overlay
// pictures under their URL text) and the entry point that renders an overlay
// template by id; rendering arrives with the overlay compositing.
class ModeOverlayCompositor {
public:
    ModeOverlayCompositor() = delete;

    // The image cache; safe from any thread.
    static std::optional<QImage> cachedImage(const QString& key);
    static void cacheImage(const QString& key, const QImage& image);

    // The overlay template `id` rendered as a picture, or nothing.
    static QCoro::Task<std::optional<QImage>> renderFrame(QString id);
};
