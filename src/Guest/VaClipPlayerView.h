#pragma once

// Only the QML registration and VaClipPlayerView.cpp include this header.

#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ClipVideoPipeline;

// The digital host's video, played by a pipeline of its own and drawn
// filling the item, its proportions kept, the overflow cut off, centred.
// The pictures arrive already scaled to cover the item's pixels, so drawing
// one is a plain texture copy; on OpenGL, an item on whole pixels that
// nothing fades, scales or turns has its pictures blitted onto the frame.
// The address, `loops` (-1 without end, else once) and `muted` are taken
// when the item is completed; later changes do nothing (a new clip needs a
// new item). Played once, the video's end sends endOfMedia() once; a video
// that cannot be played draws nothing and sends nothing.
class VaClipPlayerView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    // Pictures the pipeline has handed over, and whether it gave up.
    Q_PROPERTY(qint64 framesDelivered READ framesDelivered NOTIFY frameArrived)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    explicit VaClipPlayerView(QQuickItem* parent = nullptr);
    ~VaClipPlayerView() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    int loops() const { return m_loops; }
    void setLoops(int loops);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    qint64 framesDelivered() const;
    bool failed() const;
    // The size of the pictures drawn last (empty before the first).
    Q_INVOKABLE QSize frameSize() const { return m_frameSize; }
    // Whether the picture drawn last was blitted rather than drawn as a quad.
    Q_INVOKABLE bool frameBlitted() const { return m_blitted; }

Q_SIGNALS:
    void sourceChanged();
    void loopsChanged();
    void mutedChanged();
    void frameArrived();
    void failedChanged();
    void endOfMedia();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void requestCoverSize();
    // Whether pictures of `frame` pixels land on the window's pixels one to
    // one: the item's own size, on whole pixels, not faded, scaled or turned.
    bool onWholePixelsUnchanged(QSize frame) const;

    QUrl m_source;
    int m_loops = 1;
    bool m_muted = false;
    bool m_completed = false;
    QSize m_frameSize;
    bool m_blitted = false;
    ClipVideoPipeline* m_pipeline = nullptr;
};
