// Still overlay pictures: loading them and drawing them over frames.

#include "Media/ModeOverlayCompositor.h"

#include "Core/WebURL.h"
#include "Media/RemoteImageCache.h"

#include <QPainter>

QCoro::Task<std::optional<QImage>> ModeOverlayCompositor::loadOverlay(std::optional<QString> url) {
    // A missing, empty or non-web address ends here, before the cache or the network is asked.
    if (!url || url->isEmpty() || !webURL(*url)) co_return std::nullopt;
    if (std::optional<QImage> cached = cachedImage(*url)) co_return cached;
    std::optional<QImage> image = co_await RemoteImageCache::shared().image(*url);
    // Only a usable picture is stored here, so a failed load does not fill the cache with a null
    // image.
    if (image && !image->isNull()) cacheImage(*url, *image);
    co_return image;
}

QList<QImage> ModeOverlayCompositor::apply(const QImage& overlay, const QList<QImage>& frames) {
    if (overlay.isNull()) return frames;
    QList<QImage> out;
    out.reserve(frames.size());
    for (const QImage& frame : frames) {
        if (frame.isNull()) {
            // Null frames pass through, so the result has one entry per input at the same index.
            out.append(frame);
            continue;
        }
        QImage drawn = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const qreal ratio = frame.devicePixelRatio();
        // At ratio 1 the painter's units are pixels. At ratio 2 the rectangle below would cover
        // twice the frame's width and height, leaving only the overlay's top left quarter visible.
        drawn.setDevicePixelRatio(1);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, drawn.width(), drawn.height()), overlay);
        }
        drawn.setDevicePixelRatio(ratio);
        out.append(std::move(drawn));
    }
    return out;
}
