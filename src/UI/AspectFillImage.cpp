#include "UI/AspectFillImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace {

// A picture up to this many times its place's pixels on each side goes to
// the texture as it is; a larger one is scaled down to its place first.
constexpr qreal textureOversize = 2;

QSize pixelSize(QSizeF size, qreal pixelRatio) {
    return QSize(std::max(1, int(std::ceil(size.width() * pixelRatio))),
                 std::max(1, int(std::ceil(size.height() * pixelRatio))));
}

}  // namespace

AspectFillImage::AspectFillImage(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void AspectFillImage::setImage(const QImage& image) {
    m_image = image;
    redraw();
    Q_EMIT imageChanged();
}

void AspectFillImage::setRadius(qreal radius) {
    if (qFuzzyCompare(m_radius, radius)) return;
    m_radius = radius;
    redraw();
    Q_EMIT radiusChanged();
}

void AspectFillImage::setFit(bool fit) {
    if (fit == m_fit) return;
    m_fit = fit;
    redraw();
    Q_EMIT fitChanged();
}

void AspectFillImage::redraw() {
    m_textureStale = true;
    update();
}

void AspectFillImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) redraw();
}

QRectF AspectFillImage::sourceRect(QSizeF imageSize, QSizeF itemSize) {
    if (imageSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF shown = itemSize.scaled(imageSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2), shown);
}

AspectFillImage::Drawing AspectFillImage::drawing(const QImage& image, QSizeF itemSize, qreal radius, bool fit,
                                                  qreal pixelRatio) {
    if (image.isNull() || itemSize.isEmpty()) return {};
    QRectF source(QPointF(0, 0), QSizeF(image.size()));
    QRectF target(QPointF(0, 0), itemSize);
    if (fit) {
        const QSizeF shown = QSizeF(image.size()).scaled(itemSize, Qt::KeepAspectRatio);
        target = QRectF(QPointF((itemSize.width() - shown.width()) / 2, (itemSize.height() - shown.height()) / 2),
                        shown);
    } else {
        source = sourceRect(image.size(), itemSize);
    }
    if (source.isEmpty() || target.isEmpty()) return {};
    if (radius > 0 && !fit) {
        // Cut once into a picture of the item's size.
        QImage cut(pixelSize(itemSize, pixelRatio), QImage::Format_ARGB32_Premultiplied);
        cut.setDevicePixelRatio(pixelRatio);
        cut.fill(Qt::transparent);
        QPainter painter(&cut);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(target, radius, radius);
        painter.setClipPath(shape);
        painter.drawImage(target, image, source);
        painter.end();
        cut.setDevicePixelRatio(1);
        return {cut, QRectF(QPointF(0, 0), QSizeF(cut.size())), target};
    }
    const QSize place = pixelSize(target.size(), pixelRatio);
    if (source.width() > textureOversize * place.width() || source.height() > textureOversize * place.height()) {
        const QImage part = image.copy(source.toAlignedRect());
        const QImage scaled = part.scaled(place, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {scaled, QRectF(QPointF(0, 0), QSizeF(scaled.size())), target};
    }
    return {image, source, target};
}

QSGNode* AspectFillImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    QQuickWindow* shownIn = window();
    if (!shownIn || m_image.isNull() || size().isEmpty()) {
        delete node;
        m_textureStale = true;
        return nullptr;
    }
    if (node && !m_textureStale) return node;
    const Drawing drawn = drawing(m_image, size(), m_radius, m_fit, shownIn->effectiveDevicePixelRatio());
    if (drawn.picture.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = shownIn->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(shownIn->createTextureFromImage(drawn.picture));
    node->setSourceRect(drawn.source);
    node->setRect(drawn.target);
    m_textureStale = false;
    return node;
}
