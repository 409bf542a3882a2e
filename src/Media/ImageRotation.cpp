#include "Media/ImageRotation.h"

#include <QPainter>
#include <QTransform>

namespace ImageRotation {

QImage rotated(const QImage& image, int degrees) {
    if (degrees == 0 || image.isNull()) return image;
    const int quarter = ((degrees % 360) + 360) % 360;
    if (quarter % 90 == 0) {
        // Qt turns clockwise for positive angles on a y-down picture.
        QImage turned = image.transformed(QTransform().rotate(-quarter));
        if (turned.isNull()) return image;
        return std::move(turned).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return image;
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(out.width() / 2.0, out.height() / 2.0);
    painter.rotate(-degrees);
    painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    painter.end();
    return out;
}

}  // namespace ImageRotation
