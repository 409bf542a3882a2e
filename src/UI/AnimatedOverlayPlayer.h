#pragma once

// Only the QML registration and AnimatedOverlayPlayer.cpp include this header.

#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ClipVideoPipeline;

// A see-through overlay video: played muted, from the start at once, in an
// endless loop without a gap at the seam, its alpha kept so what lies behind
// the item shows through. Drawn stretched to the item; with `fills` it fills
// the item with its proportions kept instead, the overflow cut off, centred.
//
// Setting the address it already plays changes nothing; a new address starts
// over with a pipeline of its own. Only http(s) addresses are played. The
// pipeline runs only while the item is in a window and visible: hiding or
// removing the item stops it (its state goes to NULL), showing it again
// starts the address over. A video that cannot be played draws nothing.
class AnimatedOverlayPlayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE set NOTIFY urlChanged)
    Q_PROPERTY(bool fills READ fills WRITE setFills NOTIFY fillsChanged)
    // Pictures handed over by the running pipeline, and whether it gave up.
    Q_PROPERTY(qint64 framesDelivered READ framesDelivered NOTIFY frameArrived)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    explicit AnimatedOverlayPlayer(QQuickItem* parent = nullptr);
    ~AnimatedOverlayPlayer() override;

    QUrl url() const { return m_url; }
    void set(const QUrl& url);
    bool fills() const { return m_fills; }
    void setFills(bool fills);
    qint64 framesDelivered() const;
    bool failed() const;
    // The running pipeline (null while stopped).
    ClipVideoPipeline* pipeline() const { return m_pipeline; }

Q_SIGNALS:
    void urlChanged();
    void fillsChanged();
    void frameArrived();
    void failedChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    // Starts or stops the pipeline to match the address, visibility and window.
    void reconcile();
    void stop();
    void requestCoverSize();

    QUrl m_url;
    bool m_fills = false;
    ClipVideoPipeline* m_pipeline = nullptr;
};
