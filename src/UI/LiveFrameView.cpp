/*
 * Draws a store's current image, cropped to fill the item, through the scene graph. A store change
 * only schedules a repaint; the image is fetched in updatePaintNode, so several changes before one
 * repaint cost at most one upload. Nodes of the same window share a texture through a table keyed
 * by window, which refers to it weakly while the nodes own it.
 */
#include "UI/LiveFrameView.h"

#include "Media/LiveFrameStore.h"
#include "UI/AspectFillImage.h"

#include <QHash>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <atomic>
#include <memory>

namespace {
std::atomic<qint64> liveFrameTextureUploads{0};

// The texture of the frame a window shows now. Nodes hold it; the window's
// entry only remembers it, so it goes away with the last node drawing it.
struct LiveFrameWindowTexture {
    qint64 cacheKey = 0;
    std::weak_ptr<QSGTexture> texture;
};

// Touched only while the scene graph synchronises (GUI thread blocked).
QHash<QQuickWindow*, LiveFrameWindowTexture>& liveFrameTextures() {
    static QHash<QQuickWindow*, LiveFrameWindowTexture> textures;
    return textures;
}

std::shared_ptr<QSGTexture> liveFrameSharedTexture(QQuickWindow* window, const QImage& frame) {
    // Connects once per window, when it has no entry yet. Removing the entry on destruction keeps
    // a later window at the same address from finding it.
    if (!liveFrameTextures().contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { liveFrameTextures().remove(window); });
    LiveFrameWindowTexture& entry = liveFrameTextures()[window];
    // Equal cache keys mean the same image contents. If the last node holding the texture has
    // gone, the lock fails and the image is uploaded again despite the matching key.
    if (entry.cacheKey == frame.cacheKey())
        if (std::shared_ptr<QSGTexture> texture = entry.texture.lock()) return texture;
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(frame));
    if (!texture) return nullptr;
    ++liveFrameTextureUploads;
    entry.cacheKey = frame.cacheKey();
    entry.texture = texture;
    return texture;
}

class LiveFrameNode : public QSGSimpleTextureNode {
public:
    std::shared_ptr<QSGTexture> held;
};
}  // namespace

LiveFrameView::LiveFrameView(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setClip(true);
}

void LiveFrameView::setStore(LiveFrameStore* store) {
    if (m_store == store) return;
    disconnect(m_frameConnection);
    m_store = store;
    if (store) m_frameConnection = connect(store, &LiveFrameStore::imageChanged, this, &QQuickItem::update);
    update();
    Q_EMIT storeChanged();
}

qint64 LiveFrameView::textureUploads() { return liveFrameTextureUploads.load(); }

QSGNode* LiveFrameView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<LiveFrameNode*>(old);
    const QImage frame = m_store ? m_store->image() : QImage();
    const QRectF source = AspectFillImage::sourceRect(frame.size(), size());
    // Returning null after deleting the old node leaves the item drawing nothing.
    if (frame.isNull() || source.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    std::shared_ptr<QSGTexture> texture = liveFrameSharedTexture(window(), frame);
    if (!texture) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new LiveFrameNode;
        // The shared pointer in `held` frees the texture; a node that owned it too would delete it
        // under the other views.
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
    }
    node->held = texture;
    node->setTexture(texture.get());
    node->setSourceRect(source);
    node->setRect(QRectF(QPointF(0, 0), size()));
    return node;
}
