/*
 * Plays one clip as a Qt Quick item. Source, loops and mute are collected while QML builds the
 * item; componentComplete() then makes the pipeline and starts it with them. Each new frame
 * schedules a repaint, in which updatePaintNode() hands the pipeline's current frame to the scene
 * graph node. Without a source no pipeline is made and the item draws nothing.
 */
#include "Guest/VaClipPlayerView.h"

#include "UI/ClipVideoNode.h"
#include "Platform/ClipVideoPipeline.h"
#include "UI/AspectFillImage.h"

#include <QQuickWindow>

#include <cmath>

VaClipPlayerView::VaClipPlayerView(QQuickItem* parent) : QQuickItem(parent) {
    // The picture is drawn within the item's own rectangle (the overflow is
    // left out of the texture's source rectangle), so no clipping is needed.
    setFlag(ItemHasContents);
}

VaClipPlayerView::~VaClipPlayerView() = default;

void VaClipPlayerView::setSource(const QUrl& source) {
    // The pipeline gets these values once, at its start, so the setters ignore changes after
    // completion.
    if (m_completed || m_source == source) return;
    m_source = source;
    Q_EMIT sourceChanged();
}

void VaClipPlayerView::setLoops(int loops) {
    if (m_completed || m_loops == loops) return;
    m_loops = loops;
    Q_EMIT loopsChanged();
}

void VaClipPlayerView::setMuted(bool muted) {
    if (m_completed || m_muted == muted) return;
    m_muted = muted;
    Q_EMIT mutedChanged();
}

qint64 VaClipPlayerView::framesDelivered() const { return m_pipeline ? m_pipeline->framesDelivered() : 0; }

bool VaClipPlayerView::failed() const { return m_pipeline && m_pipeline->failed(); }

void VaClipPlayerView::componentComplete() {
    QQuickItem::componentComplete();
    m_completed = true;
    if (m_source.isEmpty()) return;
    m_pipeline = new ClipVideoPipeline(this);
    connect(m_pipeline, &ClipVideoPipeline::frameChanged, this, [this] {
        update();
        Q_EMIT frameArrived();
    });
    connect(m_pipeline, &ClipVideoPipeline::endOfMedia, this, &VaClipPlayerView::endOfMedia);
    connect(m_pipeline, &ClipVideoPipeline::failedChanged, this, &VaClipPlayerView::failedChanged);
    // Size changes before this point found no pipeline and were skipped, so the current size is
    // passed on before the start.
    requestCoverSize();
    // Only the sign of the loop count matters here: -1 passes true, while 1 and 3 both pass false.
    m_pipeline->start(m_source, m_loops < 0, !m_muted);
}

void VaClipPlayerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    requestCoverSize();
    update();
}

void VaClipPlayerView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) requestCoverSize();
}

void VaClipPlayerView::requestCoverSize() {
    if (!m_pipeline) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so the size in device pixels is not short of the item: a width of 100.5 at ratio
    // 1.5 is 150.75, which asks for 151.
    m_pipeline->setCoverSize(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
}

// True when each frame pixel falls on exactly one screen pixel at full opacity. Needs a window,
// which updatePaintNode() checks before calling.
bool VaClipPlayerView::onWholePixelsUnchanged(QSize frame) const {
    const double ratio = window()->effectiveDevicePixelRatio();
    if (QSizeF(frame) != size() * ratio) return false;
    for (const QQuickItem* item = this; item; item = item->parentItem())
        if (item->opacity() < 1.0) return false;
    // Moved only: the item's edges keep their lengths and directions.
    const QPointF origin = mapToScene(QPointF(0, 0));
    // Mapping both edges exposes scaling or rotation by any ancestor: a quarter turn makes
    // `across` vertical, so the comparison below fails. The origin must also land on a whole
    // pixel: 10.5 passes at ratio 2 (21) but not at ratio 1.
    const QPointF across = mapToScene(QPointF(width(), 0)) - origin;
    const QPointF down = mapToScene(QPointF(0, height())) - origin;
    const auto same = [](double a, double b) { return std::abs(a - b) < 0.001; };
    const auto whole = [](double pixels) { return std::abs(pixels - std::round(pixels)) < 0.01; };
    return same(across.x(), width()) && same(across.y(), 0) && same(down.x(), 0) && same(down.y(), height()) &&
           whole(origin.x() * ratio) && whole(origin.y() * ratio);
}

QSGNode* VaClipPlayerView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ClipVideoNode*>(old);
    const QImage frame = m_pipeline ? m_pipeline->frame() : QImage();
    const QRectF source = AspectFillImage::sourceRect(frame.size(), size());
    if (frame.isNull() || source.isEmpty() || !window()) {
        // Returning null after deleting the old node leaves the scene graph nothing to draw; a
        // later usable frame gets a new node.
        delete node;
        m_blitted = false;
        return nullptr;
    }
    if (!node) node = new ClipVideoNode;
    if (!node->update(this, frame, source, QRectF(QPointF(0, 0), size()), onWholePixelsUnchanged(frame.size()))) {
        delete node;
        m_blitted = false;
        return nullptr;
    }
    m_frameSize = frame.size();
    m_blitted = node->blitting();
    return node;
}
