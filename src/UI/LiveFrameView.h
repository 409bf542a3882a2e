#pragma once

// Only the QML registration and LiveFrameView.cpp include this header.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class LiveFrameStore;
Q_MOC_INCLUDE("Media/LiveFrameStore.h")

// Draws the frame of a LiveFrameStore filling the item with its proportions
// kept, the overflow cut off, centred; nothing while the store has no frame.
// Every view on one window showing the same frame draws from one texture, so
// a new frame is uploaded once however many views show it.
class LiveFrameView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveFrameStore* store READ store WRITE setStore NOTIFY storeChanged)

public:
    explicit LiveFrameView(QQuickItem* parent = nullptr);

    LiveFrameStore* store() const { return m_store; }
    void setStore(LiveFrameStore* store);

    // Textures made for frames since the process started (all windows).
    static qint64 textureUploads();

Q_SIGNALS:
    void storeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<LiveFrameStore> m_store;
    QMetaObject::Connection m_frameConnection;
};
