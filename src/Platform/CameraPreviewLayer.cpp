/*
 * Shows a camera session's newest frame as a textured node in the Qt Quick scene. The session's
 * handler passes frames to receive, which stores one pending frame under a mutex and queues a
 * redraw; updatePaintNode later takes that frame and turns it into a texture. Frames that arrive
 * faster than the scene draws overwrite each other, so no backlog builds up.
 */
#include "Platform/CameraPreviewLayer.h"

#include "Platform/CameraSession.h"

#include <QMetaMethod>
#include <QQuickWindow>
#include <QSGImageNode>

namespace {

// The image node and the one texture it shows; the texture of the previous
// frame is deleted as soon as the next one replaces it.
class PreviewNode : public QSGNode {
public:
    explicit PreviewNode(QSGImageNode* image) : image(image) {
        // The unique_ptr below owns the texture; if the image node owned it as well, it would be
        // deleted twice.
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        appendChildNode(image);
    }
    void show(QSGTexture* next) {
        // The node is pointed at the new texture before reset() deletes the old one, so it never
        // refers to a deleted texture.
        image->setTexture(next);
        texture.reset(next);
    }
    QSGImageNode* image;
    std::unique_ptr<QSGTexture> texture;
};

}  // namespace

CameraPreviewLayer::CameraPreviewLayer(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

CameraPreviewLayer::~CameraPreviewLayer() { detach(); }

void CameraPreviewLayer::setSession(CameraSession* session) {
    if (m_session == session) return;
    // Must come before the assignment, because the handler id belongs to the old session.
    detach();
    m_session = session;
    attach();
    update();
    emit sessionChanged();
}

void CameraPreviewLayer::setMirrored(bool mirrored) {
    if (m_mirrored == mirrored) return;
    m_mirrored = mirrored;
    update();
    emit mirroredChanged();
}

void CameraPreviewLayer::attach() {
    if (!m_session) return;
    m_handlerId = m_session->addPreviewHandler([this](const CameraFrame& frame) { receive(frame); });
}

void CameraPreviewLayer::detach() {
    if (m_session && m_handlerId) m_session->removePreviewHandler(m_handlerId);
    m_handlerId = 0;
    // A frame left from the old session must not be drawn under the new one, and holding it would
    // keep the camera's buffer in use.
    std::lock_guard lock(m_frameMutex);
    m_pending = {};
    m_hasPending = false;
}

// On a GStreamer thread: keep the newest frame (sharing the camera's buffer)
// and ask for one redraw; frames that come before it is drawn replace it.
void CameraPreviewLayer::receive(const CameraFrame& frame) {
    {
        std::lock_guard lock(m_frameMutex);
        m_pending = frame;
        m_hasPending = true;
    }
    if (!m_updateQueued.exchange(true))
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before update(), so a frame arriving from here on queues a redraw of its
            // own.
            m_updateQueued = false;
            update();
        }, Qt::QueuedConnection);
}

QRectF CameraPreviewLayer::sourceRect(QSizeF frameSize, QSizeF itemSize) {
    if (frameSize.isEmpty() || itemSize.isEmpty()) return QRectF(QPointF(0, 0), frameSize);
    const double itemAspect = itemSize.width() / itemSize.height();
    const double frameAspect = frameSize.width() / frameSize.height();
    // A frame wider than the item loses its sides: 1280 x 720 in a square item keeps 720 x 720,
    // starting at x = 280.
    if (frameAspect > itemAspect) {
        const double width = frameSize.height() * itemAspect;
        return QRectF((frameSize.width() - width) / 2, 0, width, frameSize.height());
    }
    // Otherwise top and bottom are cut: 640 x 480 in a 16:9 item keeps 640 x 360, starting at y =
    // 60.
    const double height = frameSize.width() / itemAspect;
    return QRectF(0, (frameSize.height() - height) / 2, frameSize.width(), height);
}

QSGNode* CameraPreviewLayer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    auto* node = static_cast<PreviewNode*>(oldNode);
    CameraFrame frame;
    bool fresh = false;
    {
        std::lock_guard lock(m_frameMutex);
        if (m_hasPending) {
            frame = std::move(m_pending);
            m_pending = {};
            m_hasPending = false;
            fresh = true;
        }
    }
    // Without a session the old picture is removed from the scene, not left standing.
    if (!m_session) {
        delete node;
        return nullptr;
    }
    if (fresh && !frame.image.isNull()) {
        if (!node) node = new PreviewNode(window()->createImageNode());
        // The one copy of the frame: into the texture.
        node->show(window()->createTextureFromImage(frame.image));
        ++m_framesShown;
        // Posted only to someone listening: every post wakes the GUI thread.
        static const QMetaMethod shownSignal = QMetaMethod::fromSignal(&CameraPreviewLayer::framesShownChanged);
        if (isSignalConnected(shownSignal))
            QMetaObject::invokeMethod(this, &CameraPreviewLayer::framesShownChanged, Qt::QueuedConnection);
    }
    // No frame has come yet, so there is nothing to draw. With a node but no fresh frame, the last
    // texture stays and only its geometry and mirroring are renewed.
    if (!node) return nullptr;
    node->image->setRect(boundingRect());
    node->image->setSourceRect(sourceRect(node->texture->textureSize(), size()));
    node->image->setTextureCoordinatesTransform(m_mirrored ? QSGImageNode::MirrorHorizontally
                                                           : QSGImageNode::NoTransform);
    return node;
}

void CameraPreviewLayer::releaseResources() {
    std::lock_guard lock(m_frameMutex);
    m_pending = {};
    m_hasPending = false;
}
