#pragma once

// Only the QML registration and AspectFillImage.cpp include this header.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// An in-memory picture (a shot the session holds) drawn to fill the item with
// its proportions kept, cut at the edges that overflow, centred; with `fit`
// the whole picture is drawn inside the item instead, centred. A null image
// draws nothing.
class AspectFillImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage (held in a variant for QML, which has no image type).
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
    // Corner radius of the rounded rectangle the picture is cut to (0: none).
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool fit READ fit WRITE setFit NOTIFY fitChanged)

public:
    explicit AspectFillImage(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageVariant() const { return QVariant::fromValue(m_image); }
    void setImageVariant(const QVariant& image) { setImage(image.value<QImage>()); }
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool fit() const { return m_fit; }
    void setFit(bool fit);

    // The part of an image of `imageSize` shown in an item of `itemSize`.
    static QRectF sourceRect(QSizeF imageSize, QSizeF itemSize);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();
    void fitChanged();

private:
    QImage m_image;
    qreal m_radius = 0;
    bool m_fit = false;
};
