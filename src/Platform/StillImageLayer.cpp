#include "Platform/StillImageLayer.h"

#include "Platform/CameraPreviewLayer.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <memory>

namespace {

// The image node and the one texture it shows; the texture of the previous
// picture is deleted as soon as the next one replaces it.
class StillImageNode : public QSGNode {
public:
    explicit StillImageNode(QSGImageNode* image) : image(image) {
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        appendChildNode(image);
    }
    void show(QSGTexture* next) {
        image->setTexture(next);
        texture.reset(next);
    }
    QSGImageNode* image;
    std::unique_ptr<QSGTexture> texture;
};

}  // namespace

StillImageLayer::StillImageLayer(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

StillImageLayer::~StillImageLayer() = default;

void StillImageLayer::setImage(const QImage& image) {
    // The same picture (shared data, or both empty) needs no new texture.
    if (image.cacheKey() == m_image.cacheKey() || (image.isNull() && m_image.isNull())) return;
    m_image = image;
    m_imageDirty = true;
    update();
    Q_EMIT imageChanged();
}

void StillImageLayer::setFillMode(FillMode mode) {
    if (m_fillMode == mode) return;
    m_fillMode = mode;
    update();
    Q_EMIT fillModeChanged();
}

QRectF StillImageLayer::fittedRect(QSizeF imageSize, QSizeF itemSize) {
    if (imageSize.isEmpty() || itemSize.isEmpty()) return {};
    const QSizeF fitted = imageSize.scaled(itemSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((itemSize.width() - fitted.width()) / 2, (itemSize.height() - fitted.height()) / 2),
                  fitted);
}

QSGNode* StillImageLayer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    auto* node = static_cast<StillImageNode*>(oldNode);
    if (m_image.isNull() || size().isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new StillImageNode(window()->createImageNode());
        m_imageDirty = true;
    }
    if (m_imageDirty) {
        // The one copy of the picture: into the texture.
        node->show(window()->createTextureFromImage(m_image));
        m_imageDirty = false;
        ++m_uploads;
        QMetaObject::invokeMethod(this, &StillImageLayer::uploadsChanged, Qt::QueuedConnection);
    }
    const QSizeF textureSize = node->texture->textureSize();
    if (m_fillMode == FillMode::Fill) {
        node->image->setRect(boundingRect());
        node->image->setSourceRect(CameraPreviewLayer::sourceRect(textureSize, size()));
    } else {
        node->image->setRect(fittedRect(textureSize, size()));
        node->image->setSourceRect(QRectF(QPointF(0, 0), textureSize));
    }
    return node;
}

void StillImageLayer::releaseResources() { m_imageDirty = true; }
