/*
 * Fetches a picture through a cache in a coroutine and paints it scaled and centred. Each change
 * of address raises m_generation, and load() carries the number it started with, so a late result
 * is dropped once another address, even an empty one, has been set.
 */
#include "UI/RemoteImageView.h"

#include "Media/RemoteImageCache.h"

#include <QPainter>

RemoteImageView::RemoteImageView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(false);
    setFillColor(Qt::transparent);
}

RemoteImageView::~RemoteImageView() { ++m_generation; }

void RemoteImageView::setCache(RemoteImageCache* cache) { m_cache = cache; }

void RemoteImageView::setUrlString(const QString& url) {
    if (url == m_urlString) return;
    m_urlString = url;
    Q_EMIT urlStringChanged();
    const quint64 generation = ++m_generation;
    if (!url.isEmpty()) load(url, generation);
}

QCoro::Task<void> RemoteImageView::load(QString url, quint64 generation) {
    QPointer<RemoteImageView> self(this);
    RemoteImageCache& cache = m_cache ? *m_cache : RemoteImageCache::shared();
    const std::optional<QImage> image = co_await cache.image(url);
    // `self` is tested first, because m_generation belongs to a view that may have gone during the
    // wait.
    if (!self || generation != m_generation) co_return;
    m_image = image.value_or(QImage());
    update();
    Q_EMIT imageChanged();
}

void RemoteImageView::setFills(bool fills) {
    if (m_fills == fills) return;
    m_fills = fills;
    Q_EMIT fillsChanged();
    update();
}

void RemoteImageView::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) return;
    const QSizeF shown =
        QSizeF(m_image.size()).scaled(size(), m_fills ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // A 200 by 100 picture in a 100 by 100 item is drawn 100 by 50 from y 25; when filling, 200 by
    // 100 from x -50.
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
