#pragma once

// Only the QML registration and StillImageLayer.cpp include this header.

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One still picture held as a QImage (a DSLR live-view frame, a shot just
// taken), drawn with linear filtering either scaled to fill the item and cut
// to it (`fill`) or scaled to fit inside it whole (`fit`), centred in both
// cases. A new image is uploaded once, into one texture, on the next frame
// the window draws; setting the same image again uploads nothing. A null or
// empty image draws nothing, so whatever lies below shows through.
//
// GUI thread only, as every item.
class StillImageLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // Images put into a texture so far (for diagnostics and measurement).
    Q_PROPERTY(int uploads READ uploads NOTIFY uploadsChanged)

public:
    enum class FillMode { Fill, Fit };
    Q_ENUM(FillMode)

    explicit StillImageLayer(QQuickItem* parent = nullptr);
    ~StillImageLayer() override;

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    int uploads() const { return m_uploads; }

    // Where a picture of `imageSize` lands in an item of `itemSize` when
    // fitted whole: the largest centred rectangle of the picture's aspect.
    // Empty when either size is empty.
    static QRectF fittedRect(QSizeF imageSize, QSizeF itemSize);

Q_SIGNALS:
    void imageChanged();
    void fillModeChanged();
    void uploadsChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void releaseResources() override;

private:
    QImage m_image;
    FillMode m_fillMode = FillMode::Fill;
    bool m_imageDirty = false;
    int m_uploads = 0;
};
