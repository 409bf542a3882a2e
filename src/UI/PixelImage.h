#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An image made in C++ (a QR code) drawn over the item's whole frame with
// nearest-neighbour scaling, so that every module keeps sharp edges at any
// size. A null image (or anything but an image) draws nothing. The property
// is a variant because QML has no type of its own for a QImage.
class PixelImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
public:
    explicit PixelImage(QQuickItem* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageValue() const { return m_image; }
    void setImageValue(const QVariant& image) { setImage(image.value<QImage>()); }

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};
