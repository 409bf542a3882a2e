#include "UI/DownsampledRemoteImageModel.h"

#include "Core/WebURL.h"
#include "UI/RemoteViewNetwork.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <cmath>
#include <memory>

DownsampledRemoteImageModel::DownsampledRemoteImageModel(QObject* parent) : QObject(parent) {}

DownsampledRemoteImageModel::~DownsampledRemoteImageModel() = default;

QCache<QString, QImage>& DownsampledRemoteImageModel::cache() {
    static QCache<QString, QImage> shared(cacheCostLimit);
    return shared;
}

QString DownsampledRemoteImageModel::cacheKey(const QUrl& url, double maxPixel) {
    const qint64 whole = std::isfinite(maxPixel) ? qint64(std::trunc(maxPixel)) : 0;
    return url.toString(QUrl::FullyEncoded) + u'#' + QString::number(whole);
}

std::optional<QImage> DownsampledRemoteImageModel::decodeDownsampled(const QByteArray& bytes, double maxPixel) {
    if (!std::isfinite(maxPixel) || maxPixel < 1) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The stored size, before the orientation tag turns it; a quarter turn
    // swaps the sides but keeps the longer one.
    const QSize stored = reader.size();
    // The longer side becomes the whole pixels of `maxPixel`, the shorter one
    // keeps the proportions (rounded, at least 1).
    const int limit = int(std::min(maxPixel, 1e6));
    if (stored.isValid() && !stored.isEmpty() && std::max(stored.width(), stored.height()) > limit) {
        const bool wide = stored.width() >= stored.height();
        const double scale = double(limit) / double(wide ? stored.width() : stored.height());
        const int shorter = std::max(1, int(std::lround((wide ? stored.height() : stored.width()) * scale)));
        // The decoder scales while it decodes (a JPEG is read at a reduced
        // DCT size), so the full-size bitmap is never made.
        reader.setScaledSize(wide ? QSize(limit, shorter) : QSize(shorter, limit));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // A format that cannot tell its size before decoding is scaled afterwards.
    if (std::max(image.width(), image.height()) > limit)
        image = image.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<std::optional<QImage>> DownsampledRemoteImageModel::download(QNetworkAccessManager* network, QUrl url,
                                                                         double maxPixel) {
    QNetworkRequest request(url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    // The body is taken as it arrives, a few blocks at a time, and joined on
    // the decoding thread: copying a camera picture of several megabytes into
    // fresh memory in one go would hold the GUI thread for tens of
    // milliseconds.
    auto blocks = std::make_shared<QByteArrayList>();
    QObject::connect(reply, &QIODevice::readyRead, reply,
                     [reply, blocks] { blocks->append(reply->read(reply->bytesAvailable())); });
    co_await reply;
    reply->deleteLater();
    if (!RemoteViewNetwork::answered(*reply) || !reply->isOpen()) co_return std::nullopt;
    if (reply->bytesAvailable() > 0) blocks->append(reply->read(reply->bytesAvailable()));
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run(
        [received = std::move(*blocks), maxPixel] { return decodeDownsampled(received.join(), maxPixel); });
    co_return co_await decoding;
}

void DownsampledRemoteImageModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    if (m_complete) load();
}

void DownsampledRemoteImageModel::setMaxPixel(double maxPixel) {
    if (maxPixel == m_maxPixel) return;
    m_maxPixel = maxPixel;
    Q_EMIT maxPixelChanged();
    // A view laid out after it was made gets its size late: with no picture
    // shown yet it loads at the new size; a shown picture stays.
    if (m_complete && m_image.isNull()) load();
}

void DownsampledRemoteImageModel::setContentMode(ContentMode mode) {
    if (mode == m_contentMode) return;
    m_contentMode = mode;
    Q_EMIT contentModeChanged();
    Q_EMIT shownSizeChanged();
}

void DownsampledRemoteImageModel::setOfferedSize(QSizeF size) {
    if (size == m_offeredSize) return;
    m_offeredSize = size;
    Q_EMIT offeredSizeChanged();
    Q_EMIT shownSizeChanged();
}

QSizeF DownsampledRemoteImageModel::shownSize() const {
    if (m_contentMode == ContentMode::Fill || m_image.isNull() || m_offeredSize.isEmpty()) return m_offeredSize;
    return QSizeF(m_image.size()).scaled(m_offeredSize, Qt::KeepAspectRatio);
}

void DownsampledRemoteImageModel::componentComplete() {
    m_complete = true;
    load();
}

QCoro::Task<> DownsampledRemoteImageModel::load() {
    const quint64 generation = ++m_generation;
    const QString key = cacheKey(m_url, m_maxPixel);
    if (const QImage* cached = cache().object(key)) {
        m_image = *cached;
        m_loading = false;
        Q_EMIT imageChanged();
        Q_EMIT shownSizeChanged();
        co_return;
    }
    const std::optional<QUrl> address = webURL(m_url.toString());
    // Nothing can be decoded below one pixel: the load waits for a size.
    if (!address || !std::isfinite(m_maxPixel) || m_maxPixel < 1) {
        m_loading = false;
        co_return;
    }
    m_loading = true;
    const QPointer<DownsampledRemoteImageModel> self(this);
    QNetworkAccessManager* network = m_network ? m_network : RemoteViewNetwork::shared();
    std::optional<QImage> picture = co_await download(network, *address, m_maxPixel);
    // The picture is kept for its own key even when this view has gone or
    // now shows another address.
    if (picture) cache().insert(key, new QImage(*picture), picture->sizeInBytes());
    if (!self || generation != m_generation) co_return;
    m_loading = false;
    if (!picture) co_return;
    m_image = std::move(*picture);
    Q_EMIT imageChanged();
    Q_EMIT shownSizeChanged();
}
