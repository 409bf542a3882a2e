#pragma once

// Only the QML registration and AspectFillImage.cpp include this header.

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An in-memory picture (a shot the session holds) drawn to fill the item with
// its proportions kept, cut at the edges that overflow, centred; with `fit`
// the whole picture is drawn inside the item instead, centred. A null image
// draws nothing.
//
// The picture goes to the scene graph as a texture, made again only when the
// picture, the item's size, the radius or `fit` changes: a picture much
// larger than its place is scaled down to it first, and a rounded one is cut
// once into a picture of the item's size. Nothing is painted per frame.
class AspectFillImage : public QQuickItem {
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

    // What the item shows: `picture` is the texture's image, drawn from its
    // `source` part into `target` (item coordinates). `pixelRatio` is the
    // window's device pixel ratio.
    struct Drawing {
        QImage picture;
        QRectF source;
        QRectF target;
    };
    static Drawing drawing(const QImage& image, QSizeF itemSize, qreal radius, bool fit, qreal pixelRatio);

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();
    void fitChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void redraw();

    QImage m_image;
    qreal m_radius = 0;
    bool m_fit = false;
    bool m_textureStale = true;
};
