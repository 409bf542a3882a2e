#pragma once

// Only the QML registration and RemoteImageView.cpp include this header.

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class RemoteImageCache;

// A picture loaded by address through the shared remote image cache (one
// download per address for every view that shows it), drawn whole, scaled to
// fit and centred; transparent until it arrives, and for good when it never
// does. A new address starts a new load; the old picture stays until the new
// result (picture or none) comes. No address loads nothing. Only http(s)
// addresses are fetched (the cache's rule). GUI thread only.
class RemoteImageView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString urlString READ urlString WRITE setUrlString NOTIFY urlStringChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // Fills the item instead, proportions kept, the overflow cut off.
    Q_PROPERTY(bool fills READ fills WRITE setFills NOTIFY fillsChanged)

public:
    explicit RemoteImageView(QQuickItem* parent = nullptr);
    ~RemoteImageView() override;

    // Tests load through a cache of their own; null: the shared one.
    void setCache(RemoteImageCache* cache);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString& url);
    bool hasImage() const { return !m_image.isNull(); }
    bool fills() const { return m_fills; }
    void setFills(bool fills);
    const QImage& image() const { return m_image; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void urlStringChanged();
    void imageChanged();
    void fillsChanged();

private:
    QCoro::Task<void> load(QString url, quint64 generation);

    QString m_urlString;
    QImage m_image;
    QPointer<RemoteImageCache> m_cache;
    quint64 m_generation = 0;
    bool m_fills = false;
};
