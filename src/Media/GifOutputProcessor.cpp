/*
 * Lays GIF frames onto canvases of one shared size by scaling each frame until it covers the
 * canvas and cutting off the overhang. The size comes either from a key or from the first frame's
 * shape, and both ways double points into pixels before one common loop. That loop keeps the
 * original frame wherever the cropping step gives a null image.
 */
#include "GifOutputProcessor.h"

#include "Media/ImageBufferPool.h"

#include <QPainter>

#include <cmath>

QSize GifOutputProcessor::size(const QString& key) {
    if (key == QLatin1String("rect1080p")) return {1920, 1080};
    if (key == QLatin1String("rect1080x720")) return {1080, 720};
    if (key == QLatin1String("square720p")) return {720, 720};
    if (key == QLatin1String("square1080p")) return {1080, 1080};
    return {1280, 720};
}

QImage GifOutputProcessor::fillCropped(const QImage& frame, QSize pixels, bool flip, double devicePixelRatio) {
    if (frame.isNull() || pixels.width() < 1 || pixels.height() < 1) return QImage();
    if (pixels.width() > maximumCanvasSide || pixels.height() > maximumCanvasSide) return QImage();
    QImage canvas = ImageBufferPool::image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return QImage();
    canvas.fill(Qt::transparent);
    const double frameAspect = double(frame.width()) / double(frame.height());
    const double canvasAspect = double(pixels.width()) / double(pixels.height());
    QSizeF fill;
    // The side that would fall short is matched and the other overhangs. A 1000 x 1000 frame on
    // 2560 x 1440 becomes 2560 x 2560 with its top at -560, so source rows 218.75 to 781.25 are
    // drawn.
    if (frameAspect > canvasAspect)
        fill = QSizeF(pixels.height() * frameAspect, pixels.height());
    else
        fill = QSizeF(pixels.width(), pixels.width() / frameAspect);
    const QRectF target(pixels.width() / 2.0 - fill.width() / 2, pixels.height() / 2.0 - fill.height() / 2,
                        fill.width(), fill.height());
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (flip) {
            // Maps x to width - x. The target is centred, so the visible part worked out below is
            // the same with or without the mirror.
            painter.translate(pixels.width(), 0);
            painter.scale(-1, 1);
        }
        // Only the part of the frame that lands on the canvas is drawn.
        const double sx = frame.width() / target.width();
        const double sy = frame.height() / target.height();
        const QRectF visible = target.intersected(QRectF(QPointF(0, 0), QSizeF(pixels)));
        const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                            visible.width() * sx, visible.height() * sy);
        painter.drawImage(visible, frame, source);
    }
    // Set only after painting: with a ratio of 2 in place earlier, the painter would take the
    // coordinates above as points.
    canvas.setDevicePixelRatio(devicePixelRatio);
    return canvas;
}

namespace {

// Every frame onto a canvas of `pixels` at two pixels per point; a frame that
// cannot be laid out passes through.
QList<QImage> laidOutGifFrames(const QList<QImage>& frames, QSize pixels, bool flip) {
    QList<QImage> out;
    out.reserve(frames.size());
    for (const QImage& frame : frames) {
        QImage laid = GifOutputProcessor::fillCropped(frame, pixels, flip, 2.0);
        out.append(laid.isNull() ? frame : laid);
    }
    return out;
}

}  // namespace

QList<QImage> GifOutputProcessor::apply(const QList<QImage>& frames, const QString& outputSize, bool flip) {
    const QSize points = size(outputSize);
    return laidOutGifFrames(frames, QSize(points.width() * 2, points.height() * 2), flip);
}

QList<QImage> GifOutputProcessor::applyKeepingShape(const QList<QImage>& frames, double maxLongEdge, bool flip) {
    if (frames.isEmpty()) return frames;
    const QSizeF first = frames.first().deviceIndependentSize();
    if (!(first.width() > 0) || !(first.height() > 0)) return frames;
    // A first frame of 1000 x 500 points with a limit of 640 gives 0.64, so 640 x 320 points and
    // 1280 x 640 pixels.
    const double s = std::min(maxLongEdge / std::max(first.width(), first.height()), 1.0);
    if (!std::isfinite(s) || !(s > 0)) return frames;
    const double width = std::round(first.width() * s);
    const double height = std::round(first.height() * s);
    // Tested as doubles, before the conversion to int could overflow. A side rounded down to 0
    // gets past this, but fillCropped then gives null and the frames pass through.
    if (!(width * 2 <= maximumCanvasSide) || !(height * 2 <= maximumCanvasSide)) return frames;
    return laidOutGifFrames(frames, QSize(int(width) * 2, int(height) * 2), flip);
}
