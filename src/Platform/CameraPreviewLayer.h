#pragma once

// Only the QML registration and CameraPreviewLayer.cpp include this header.

#include "Platform/CameraFrame.h"

#include "Platform/CameraSession.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <mutex>


// The live picture of a capture session, scaled to fill the item and cut to
// it, mirrored when asked. Each camera frame is copied once, into the
// texture; nothing is drawn until the session delivers frames.
class CameraPreviewLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CameraSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    // Frames put on screen so far (for diagnostics and measurement).
    Q_PROPERTY(int framesShown READ framesShown NOTIFY framesShownChanged)
public:
    explicit CameraPreviewLayer(QQuickItem* parent = nullptr);
    ~CameraPreviewLayer() override;

    CameraSession* session() const { return m_session; }
    void setSession(CameraSession* session);
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    int framesShown() const { return m_framesShown; }

    // The part of a frame of `frameSize` shown in an item of `itemSize`: the
    // centre cut with the item's aspect.
    static QRectF sourceRect(QSizeF frameSize, QSizeF itemSize);

signals:
    void sessionChanged();
    void mirroredChanged();
    void framesShownChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void releaseResources() override;

private:
    void attach();
    void detach();
    void receive(const CameraFrame& frame);

    QPointer<CameraSession> m_session;
    int m_handlerId = 0;
    bool m_mirrored = false;
    int m_framesShown = 0;

    std::mutex m_frameMutex;
    CameraFrame m_pending;
    bool m_hasPending = false;
    std::atomic<bool> m_updateQueued = false;
};
