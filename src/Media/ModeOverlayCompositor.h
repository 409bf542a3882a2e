#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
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

    // The overlay picture at `url` (downloaded once through the remote image
    // cache and kept here under its address), or nothing for an absent,
    // empty or non-http(s) address or a failed download. GUI thread.
    static QCoro::Task<std::optional<QImage>> loadOverlay(std::optional<QString> url);
    // Every frame with `overlay` stretched over its whole area; frames keep
    // their pixel size and device pixel ratio. Any thread.
    static QList<QImage> apply(const QImage& overlay, const QList<QImage>& frames);
};
