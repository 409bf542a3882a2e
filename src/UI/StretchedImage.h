#pragma once

// Only the QML registration includes this header.

#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An in-memory picture (a decoded overlay) stretched smoothly over the whole
// item, proportions not kept, alpha kept. A null image draws nothing.
class StretchedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage (held in a variant for QML, which has no image type).
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
public:
    explicit StretchedImage(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) {
        if (image.cacheKey() == m_image.cacheKey()) return;
        m_image = image;
        Q_EMIT imageChanged();
        update();
    }
    QVariant imageValue() const { return m_image.isNull() ? QVariant() : QVariant(m_image); }
    void setImageValue(const QVariant& image) { setImage(image.value<QImage>()); }

    void paint(QPainter* painter) override {
        if (m_image.isNull()) return;
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRectF(0, 0, width(), height()), m_image);
    }

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
};
