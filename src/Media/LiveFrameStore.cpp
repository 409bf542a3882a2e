/*
 * Shrinks a frame by drawing it smoothly onto a transparent sRGB canvas of the reduced size.
 */
#include "Media/LiveFrameStore.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>

LiveFrameStore::LiveFrameStore(QObject* parent) : QObject(parent) {}

std::optional<QImage> LiveFrameStore::small(const QImage& image, double maxWidth) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    // A zero, negative, infinite or NaN limit means no limit, so the scale is 1.
    const double scale = std::isfinite(maxWidth) && maxWidth > 0 ? std::min(maxWidth / image.width(), 1.0) : 1.0;
    const int width = std::max(1, int(image.width() * scale));
    // A 1000×10 image limited to 50 gives 10 × 0.05 = 0.5, truncated to 0 and raised to 1.
    const int height = std::max(1, int(image.height() * scale));
    QImage target(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (target.isNull()) return image;
    target.setColorSpace(QColorSpace::SRgb);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    painter.end();
    return target;
}
