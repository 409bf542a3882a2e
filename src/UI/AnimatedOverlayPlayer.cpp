/*
 * Shows a video as a scene graph item by owning at most one pipeline, which reconcile() creates or
 * removes. Changes of address, window or visibility and the end of QML creation lead there. Each
 * new frame requests a repaint, and updatePaintNode() turns the latest frame into a node. A null
 * m_pipeline means stopped, and the code that reads or paints checks for it.
 */
#include "UI/AnimatedOverlayPlayer.h"

#include "Platform/ClipVideoPipeline.h"
#include "UI/AspectFillImage.h"
#include "UI/ClipVideoNode.h"

#include <QQuickWindow>

#include <cmath>

namespace {
bool animatedOverlayPlayable(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
}  // namespace

AnimatedOverlayPlayer::AnimatedOverlayPlayer(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

// Deletes the pipeline while this object is still whole; QObject would remove the child only after
// the members are gone.
AnimatedOverlayPlayer::~AnimatedOverlayPlayer() { stop(); }

void AnimatedOverlayPlayer::set(const QUrl& url) {
    if (m_url == url) return;
    m_url = url;
    // reconcile() leaves a running pipeline alone, so the old one has to go first for the new
    // address to start.
    stop();
    reconcile();
    Q_EMIT urlChanged();
}

void AnimatedOverlayPlayer::setFills(bool fills) {
    if (m_fills == fills) return;
    m_fills = fills;
    update();
    Q_EMIT fillsChanged();
}

qint64 AnimatedOverlayPlayer::framesDelivered() const { return m_pipeline ? m_pipeline->framesDelivered() : 0; }

bool AnimatedOverlayPlayer::failed() const { return m_pipeline && m_pipeline->failed(); }

void AnimatedOverlayPlayer::componentComplete() {
    QQuickItem::componentComplete();
    reconcile();
}

void AnimatedOverlayPlayer::reconcile() {
    const bool wanted = isComponentComplete() && isVisible() && window() && animatedOverlayPlayable(m_url);
    if (!wanted) {
        stop();
        return;
    }
    if (m_pipeline) return;
    m_pipeline = new ClipVideoPipeline(this);
    m_pipeline->setSeeThrough(true);
    connect(m_pipeline, &ClipVideoPipeline::frameChanged, this, [this] {
        update();
        Q_EMIT frameArrived();
    });
    connect(m_pipeline, &ClipVideoPipeline::failedChanged, this, &AnimatedOverlayPlayer::failedChanged);
    requestCoverSize();
    m_pipeline->start(m_url, true, false);
}

void AnimatedOverlayPlayer::stop() {
    if (!m_pipeline) return;
    // The pipeline's destructor takes it to the NULL state and waits for its threads.
    delete m_pipeline;
    m_pipeline = nullptr;
    // Repaints so that updatePaintNode() finds no frame and drops the node with the last picture.
    update();
}

void AnimatedOverlayPlayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    requestCoverSize();
    update();
}

void AnimatedOverlayPlayer::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) reconcile();
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) requestCoverSize();
}

void AnimatedOverlayPlayer::requestCoverSize() {
    if (!m_pipeline) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounds up to whole device pixels: 101 wide at ratio 1.25 is 126.25 and asks for 127.
    m_pipeline->setCoverSize(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
}

QSGNode* AnimatedOverlayPlayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ClipVideoNode*>(old);
    const QImage frame = m_pipeline ? m_pipeline->frame() : QImage();
    const QRectF source = m_fills ? AspectFillImage::sourceRect(frame.size(), size())
                                  : QRectF(QPointF(0, 0), QSizeF(frame.size()));
    if (frame.isNull() || source.isEmpty() || size().isEmpty() || !window()) {
        // The old node belongs to this method: returning null without deleting it would leak it.
        delete node;
        return nullptr;
    }
    if (!node) node = new ClipVideoNode;
    if (!node->update(this, frame, source, QRectF(QPointF(0, 0), size()), false)) {
        delete node;
        return nullptr;
    }
    return node;
}
