/*
 * Draws stickers onto a photo and turns an emoji into a picture that can serve as one. Stickers
 * are painted in list order, so later ones cover earlier ones. Both functions work in raw pixels
 * and set the device pixel ratio only once painting has ended. They share no state, and differ on
 * failure: one hands back the photo unchanged, the other gives nothing.
 */
#include "StickerCompositor.h"

#include "Media/ImageBufferPool.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

QImage StickerCompositor::apply(const QList<Instance>& instances, const QImage& photo) {
    if (instances.isEmpty() || photo.isNull()) return photo;
    const int w = photo.width();
    const int h = photo.height();
    const QImage::Format format =
        photo.format() == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    QImage canvas = ImageBufferPool::image(photo.size(), format);
    if (canvas.isNull()) return photo;
    {
        QPainter painter(&canvas);
        // Source replaces the canvas pixels, alpha included, so nothing already in the buffer
        // shows through a translucent photo.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // In pixels, whatever the photo's pixel ratio.
        painter.drawImage(QRectF(canvas.rect()), photo, QRectF(photo.rect()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Sizes follow the photo's shorter side: at 1000 × 800 a scale of 1 gives 280 pixels, and
        // position (0.5, 0.5) lands at (500, 400).
        const double baseSide = 0.35 * std::min(w, h);
        for (const Instance& instance : instances) {
            if (instance.image.isNull()) continue;
            if (!std::isfinite(instance.scale) || !std::isfinite(instance.rotation) ||
                !std::isfinite(instance.position.x()) || !std::isfinite(instance.position.y()))
                continue;
            // A negative scale draws at its absolute size, without mirroring.
            const double side = std::abs(instance.scale * baseSide);
            const QPointF centre(instance.position.x() * w, instance.position.y() * h);
            // Nothing that far out could show, and the painter's fixed-point
            // arithmetic is not safe there.
            constexpr double stickerLimit = 1e7;
            if (!(side > 0) || side > stickerLimit || std::abs(centre.x()) > stickerLimit ||
                std::abs(centre.y()) > stickerLimit)
                continue;
            // Without save and restore, each sticker's shift and turn would carry over to the
            // next.
            painter.save();
            painter.translate(centre);
            painter.rotate(instance.rotation * 180.0 / std::numbers::pi);   // clockwise on the photo
            painter.drawImage(QRectF(-side / 2, -side / 2, side, side), instance.image);
            painter.restore();
        }
    }
    canvas.setDevicePixelRatio(photo.devicePixelRatio());
    return canvas;
}

std::optional<QImage> StickerCompositor::renderEmoji(const QString& emoji, double pointSize) {
    constexpr double pixelsPerPoint = 2;
    const double side = std::round(pointSize * pixelsPerPoint);
    // Checked before the cast, since converting NaN or an out-of-range double to int is undefined.
    if (!std::isfinite(side) || side < 1 || side > 4096) return std::nullopt;
    const int pixels = static_cast<int>(side);
    QImage image(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    // 72 dots per inch: a point size here is a size in pixels.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamilies({emojiFamily(), font.family()});
    // For 100 points the picture is 200 pixels wide and the font 160, leaving a margin around the
    // glyph.
    font.setPointSizeF(0.8 * pointSize * pixelsPerPoint);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &image);
        const double textWidth = metrics.horizontalAdvance(emoji);
        const double textHeight = metrics.height();
        const double top = (side - textHeight) / 2;
        // drawText takes the baseline, hence the ascent added to the centred top.
        painter.drawText(QPointF((side - textWidth) / 2, top + metrics.ascent()), emoji);
    }
    // Set last, as an earlier ratio would scale the painter's coordinates.
    image.setDevicePixelRatio(pixelsPerPoint);
    return image;
}
