/*
 * Keeps the image it is given and requests a repaint, which stretches it to the item's width and
 * height whatever its own proportions.
 */
#include "PixelImage.h"

#include <QPainter>

PixelImage::PixelImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setMipmap(false);
}

void PixelImage::setImage(const QImage& image) {
    m_image = image;
    emit imageChanged();
    update();
}

void PixelImage::paint(QPainter* painter) {
    if (m_image.isNull()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
