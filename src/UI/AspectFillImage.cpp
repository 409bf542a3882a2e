#include "UI/AspectFillImage.h"

#include <QPainter>
#include <QPainterPath>

AspectFillImage::AspectFillImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void AspectFillImage::setImage(const QImage& image) {
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void AspectFillImage::setRadius(qreal radius) {
    if (qFuzzyCompare(m_radius, radius)) return;
    m_radius = radius;
    setAntialiasing(m_radius > 0);
    update();
    Q_EMIT radiusChanged();
}

void AspectFillImage::setFit(bool fit) {
    if (fit == m_fit) return;
    m_fit = fit;
    update();
    Q_EMIT fitChanged();
}

QRectF AspectFillImage::sourceRect(QSizeF imageSize, QSizeF itemSize) {
    if (imageSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF shown = itemSize.scaled(imageSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2), shown);
}

void AspectFillImage::paint(QPainter* painter) {
    if (m_fit) {
        if (m_image.isNull() || size().isEmpty()) return;
        const QSizeF shown = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, m_image);
        return;
    }
    const QRectF source = sourceRect(m_image.size(), size());
    if (source.isEmpty()) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size()), m_radius, m_radius);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(shape);
    }
    painter->drawImage(QRectF(QPointF(0, 0), size()), m_image, source);
}
