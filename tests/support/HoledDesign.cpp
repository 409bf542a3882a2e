/*
 * Both encodings start from the same picture(), painted afresh on each call. Its holes are cut
 * from the list that holes() gives to callers, so the expected rectangles and the pixels stay in
 * step.
 */
#include "HoledDesign.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace HoledDesign {

namespace {

QImage picture() {
    QImage image(1200, 1800, QImage::Format_ARGB32);
    image.fill(QColor(QStringLiteral("#F6EFE6")));
    // 300 dots per inch, in dots per metre.
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A strip along the bottom edge, clear of the holes, the lowest of which end at y = 1600.
    painter.fillRect(QRect(0, 1700, 1200, 100), QColor(QStringLiteral("#8C6A4F")));
    // Clear mode sets covered pixels to zero alpha, so the black given to fillPath never shows.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const Hole& hole : holes()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(hole.rect), hole.radius, hole.radius);
        painter.fillPath(path, Qt::black);
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

const QList<Hole>& holes() {
    static const QList<Hole> list = {
        {QRect(100, 100, 1000, 700), 0},
        {QRect(100, 900, 480, 700), 60},
        {QRect(620, 900, 480, 700), 120},
    };
    return list;
}

QByteArray png() { return encoded(picture(), "PNG"); }

// RGB32 drops the alpha channel before the JPEG is written.
QByteArray jpeg() { return encoded(picture().convertToFormat(QImage::Format_RGB32), "JPEG"); }

}  // namespace HoledDesign
