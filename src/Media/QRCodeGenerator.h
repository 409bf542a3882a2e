#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Draws every QR code the application shows or prints: error correction
// level M, one module of quiet zone, modules scaled without smoothing so that
// edges stay sharp on screen and in print. Recent images are cached (24
// entries) by text and whole pixel size: at most about 39 MB with the
// booth's 640-pixel codes. Callable from any thread.
class QRCodeGenerator {
public:
    // A square image `pixelSize` wide (truncated to a whole number), or
    // nothing when the text does not fit in a QR code or the size is not a
    // whole number from 1 to maxPixelSize.
    static std::optional<QImage> image(const QString& text, double pixelSize);

    // Renders the service's web origin at 64 pixels and drops it, so the
    // first guest's code needs no set-up.
    static void warmUp();

    static constexpr int cacheCapacity = 24;
    static constexpr int maxPixelSize = 8192;

    // For tests: whether an image for this key is cached, and emptying it.
    static bool isCached(const QString& text, double pixelSize);
    static void clearCache();
};
