#include "UI/DownsampledRemoteImageModel.h"

#include "Core/PictureDecodingPool.h"
#include "Core/ReceivedBody.h"
#include "Core/WebURL.h"
#include "Platform/JpegDecoder.h"
#include "UI/AspectFillImage.h"
#include "UI/RemoteViewNetwork.h"

#include <QBuffer>
#include <QTimer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QMutex>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <cmath>
#include <memory>

// The replies of one model's downloads, so that they can be aborted when it
// goes. The replies live on their access manager's thread; the list is
// touched under the lock, and a reply leaves it before it is deleted.
struct DownsampledRemoteImageModel::Downloads {
    // Whether the model has given its downloads up; a reply that has not
    // been given up is tracked.
    bool track(QNetworkReply* reply) {
        QMutexLocker lock(&mutex);
        if (givenUp) return false;
        replies.append(reply);
        return true;
    }
    void untrack(QNetworkReply* reply) {
        QMutexLocker lock(&mutex);
        replies.removeAll(reply);
    }
    bool isGivenUp() {
        QMutexLocker lock(&mutex);
        return givenUp;
    }
    // From the model's thread: each reply is aborted on its own thread.
    void giveUp() {
        QMutexLocker lock(&mutex);
        givenUp = true;
        for (QNetworkReply* reply : std::as_const(replies))
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        replies.clear();
    }

    QMutex mutex;
    bool givenUp = false;
    QList<QNetworkReply*> replies;
};

DownsampledRemoteImageModel::DownsampledRemoteImageModel(QObject* parent)
    : QObject(parent), m_downloads(std::make_shared<Downloads>()) {}

DownsampledRemoteImageModel::~DownsampledRemoteImageModel() { m_downloads->giveUp(); }

QCache<QString, QImage>& DownsampledRemoteImageModel::cache() {
    static QCache<QString, QImage> shared(cacheCostLimit);
    return shared;
}

QString DownsampledRemoteImageModel::cacheKey(const QUrl& url, double maxPixel, QSize fillPixels) {
    const qint64 whole = std::isfinite(maxPixel) ? qint64(std::trunc(maxPixel)) : 0;
    QString key = url.toString(QUrl::FullyEncoded) + u'#' + QString::number(whole);
    if (!fillPixels.isEmpty())
        key += u'#' + QString::number(fillPixels.width()) + u'x' + QString::number(fillPixels.height());
    return key;
}

QImage DownsampledRemoteImageModel::cutToFill(const QImage& image, QSize pixels) {
    if (image.isNull() || pixels.isEmpty() || image.size() == pixels) return image;
    const QRect middle = AspectFillImage::sourceRect(QSizeF(image.size()), QSizeF(pixels)).toAlignedRect();
    const QImage part = middle == image.rect() ? image : image.copy(middle);
    return part.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    QImage image;
    if (stored.isValid() && !stored.isEmpty() && std::max(stored.width(), stored.height()) > limit) {
        const bool wide = stored.width() >= stored.height();
        const double scale = double(limit) / double(wide ? stored.width() : stored.height());
        const int shorter = std::max(1, int(std::lround((wide ? stored.height() : stored.width()) * scale)));
        const QSize small = wide ? QSize(limit, shorter) : QSize(shorter, limit);
        // The decoder scales while it decodes (a JPEG is read at a reduced
        // DCT size), so the full-size bitmap is never made.
        if (reader.format() == "jpeg")
            image = JpegDecoder::decodeJpegToSize(bytes, small, reader.transformation(),
                                                  JpegDecoder::readerByteLimit());
        if (image.isNull()) reader.setScaledSize(small);
    }
    if (image.isNull()) image = reader.read();
    if (image.isNull()) return std::nullopt;
    // A format that cannot tell its size before decoding is scaled afterwards.
    if (std::max(image.width(), image.height()) > limit)
        image = image.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QCoro::Task<std::optional<QImage>> DownsampledRemoteImageModel::downloadHere(QNetworkAccessManager* network,
                                                                             QUrl url, double maxPixel,
                                                                             QSize fillPixels,
                                                                             std::shared_ptr<Downloads> downloads) {
    if (downloads->isGivenUp()) co_return std::nullopt;
    QNetworkRequest request(url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    // The body is taken as it arrives, a read at a time: copying a camera
    // picture of several megabytes into fresh memory in one go would hold
    // this thread for tens of milliseconds.
    auto body = std::make_shared<ReceivedBody>();
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] {
        body->take(*reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    if (!downloads->track(reply)) reply->abort();
    // A reply deleted with its access manager leaves the list too.
    QObject::connect(reply, &QObject::destroyed, [downloads, reply] { downloads->untrack(reply); });
    co_await reply;
    downloads->untrack(reply);
    reply->deleteLater();
    if (!RemoteViewNetwork::answered(*reply) || !reply->isOpen() || downloads->isGivenUp()) co_return std::nullopt;
    body->take(*reply);
    QFuture<std::optional<QImage>> decoding =
        QtConcurrent::run(&PictureDecodingPool::threads(),
                          [received = std::move(*body), maxPixel, fillPixels]() mutable -> std::optional<QImage> {
                              std::optional<QImage> picture = decodeDownsampled(std::move(received).join(), maxPixel);
                              if (picture) *picture = cutToFill(*picture, fillPixels);
                              return picture;
                          });
    co_return co_await decoding;
}

// Arguments of class type reach these coroutines as named values, never as
// temporaries made in the co_await expression (GCC 12 destroys a temporary
// argument of a coroutine twice).
QCoro::Task<std::optional<QImage>> DownsampledRemoteImageModel::downloadOnItsThread(
    QNetworkAccessManager* network, QUrl url, double maxPixel, QSize fillPixels, std::shared_ptr<Downloads> downloads) {
    if (network->thread() == QThread::currentThread())
        co_return co_await downloadHere(network, url, maxPixel, fillPixels, downloads);
    // Hands the result back to this thread; nothing when the network's
    // thread ends before the download ran.
    using Promise = QPromise<std::optional<QImage>>;
    auto promise = std::make_shared<Promise>();
    promise->start();
    const QFuture<std::optional<QImage>> result = promise->future();
    QMetaObject::invokeMethod(
        network,
        [promise, network, url, maxPixel, fillPixels, downloads] {
            [](std::shared_ptr<Promise> pending, QNetworkAccessManager* on, QUrl address, double size, QSize fill,
               std::shared_ptr<Downloads> group) -> QCoro::Task<void> {
                std::optional<QImage> picture = co_await downloadHere(on, address, size, fill, group);
                pending->addResult(std::move(picture));
                pending->finish();
            }(promise, network, url, maxPixel, fillPixels, downloads);
        },
        Qt::QueuedConnection);
    QFuture<void> finished(result);
    co_await finished;
    std::optional<QImage> picture;
    if (result.resultCount() > 0) picture = result.result();
    co_return picture;
}

QCoro::Task<std::optional<QImage>> DownsampledRemoteImageModel::download(QNetworkAccessManager* network, QUrl url,
                                                                         double maxPixel) {
    const std::shared_ptr<Downloads> downloads = std::make_shared<Downloads>();
    co_return co_await downloadOnItsThread(network, url, maxPixel, QSize(), downloads);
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
    setFill(mode, m_fillPixels);
}

void DownsampledRemoteImageModel::setFillPixels(QSizeF pixels) {
    auto whole = [](qreal side) { return std::isfinite(side) && side > 0 ? int(std::ceil(std::min(side, 1e6))) : 0; };
    const QSize rounded(whole(pixels.width()), whole(pixels.height()));
    if (rounded == m_fillPixels) return;
    setFill(m_contentMode, rounded);
}

QSize DownsampledRemoteImageModel::cutPixels() const {
    if (m_contentMode != ContentMode::Fill || m_fillPixels.isEmpty() || m_fillPixels.width() > fillPixelsLimit ||
        m_fillPixels.height() > fillPixelsLimit)
        return {};
    return m_fillPixels;
}

// A picture cut for the old place is wrong for the new one: it loads again
// (the shown one stays until then), once the place has settled.
void DownsampledRemoteImageModel::setFill(ContentMode mode, QSize pixels) {
    const QSize cutBefore = cutPixels();
    const bool modeChanged = mode != m_contentMode;
    const bool pixelsChanged = pixels != m_fillPixels;
    m_contentMode = mode;
    m_fillPixels = pixels;
    if (modeChanged) Q_EMIT contentModeChanged();
    if (pixelsChanged) Q_EMIT fillPixelsChanged();
    if (modeChanged) Q_EMIT shownSizeChanged();
    if (!m_complete || cutPixels() == cutBefore) return;
    if (m_image.isNull()) {
        load();
        return;
    }
    if (!m_refill) {
        m_refill = new QTimer(this);
        m_refill->setSingleShot(true);
        m_refill->setInterval(refillSettleMs);
        connect(m_refill, &QTimer::timeout, this, [this] { load(); });
    }
    m_refill->start();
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
    if (m_refill) m_refill->stop();
    const quint64 generation = ++m_generation;
    const QSize fill = cutPixels();
    const QString key = cacheKey(m_url, m_maxPixel, fill);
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
    QNetworkAccessManager* network = m_network ? m_network : RemoteViewNetwork::pictures();
    const std::shared_ptr<Downloads> downloads = m_downloads;
    std::optional<QImage> picture = co_await downloadOnItsThread(network, *address, m_maxPixel, fill, downloads);
    // The picture is kept for its own key when this view now shows another
    // address (a view that has gone gave its download up).
    if (picture) cache().insert(key, new QImage(*picture), picture->sizeInBytes());
    if (!self || generation != m_generation) co_return;
    m_loading = false;
    if (!picture) co_return;
    m_image = std::move(*picture);
    Q_EMIT imageChanged();
    Q_EMIT shownSizeChanged();
}
