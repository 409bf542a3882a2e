/*
 * Loads one remote picture per model and hands it to QML through an image provider. A start raises
 * a generation number, clears the picture and launches a coroutine that fetches, decodes on a
 * thread pool and, after a failure, pauses and tries again; a coroutine whose generation is no
 * longer current stops. The finished image is kept in the model and in a mutex-guarded table under
 * the model's key, where the provider looks it up from its own thread. The source address carries
 * a serial that grows with each change of picture.
 */
#include "RetryingRemoteImageModel.h"

#include "Core/PictureDecodingPool.h"
#include "Platform/JpegDecoder.h"
#include "UI/RemoteViewNetwork.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The pictures on screen, by model; the provider reads them on the
// scene graph's loader thread.
struct ServedImages {
    QMutex mutex;
    QHash<QString, QImage> images;
};

ServedImages& servedImages() {
    static ServedImages store;
    return store;
}

class RetryingImageProvider : public QQuickImageProvider {
public:
    RetryingImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        // The id is "key/serial" and only the key is looked up, so a request with an older serial
        // gets the picture the model holds now.
        QImage image = RetryingRemoteImageModel::served(id.section(QLatin1Char('/'), 0, 0));
        // Qt Quick treats a null image as a load error; one transparent pixel answers a request
        // that arrives after the picture was cleared.
        if (image.isNull()) {
            image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        if (size) *size = image.size();
        return image;
    }
};

}  // namespace

RetryingRemoteImageModel::RetryingRemoteImageModel(QObject* parent)
    : QObject(parent), m_key(QUuid::createUuid().toString(QUuid::Id128)) {}

RetryingRemoteImageModel::~RetryingRemoteImageModel() {
    ++m_generation;
    QMutexLocker lock(&servedImages().mutex);
    servedImages().images.remove(m_key);
}

QImage RetryingRemoteImageModel::served(const QString& id) {
    QMutexLocker lock(&servedImages().mutex);
    return servedImages().images.value(id);
}

QUrl RetryingRemoteImageModel::source() const {
    if (m_image.isNull()) return {};
    // For a new model the first picture is ".../1"; a change of url clears it (2) and the next
    // picture is ".../3". The new address makes QML ask the provider again instead of reusing its
    // cached pixmap.
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(QLatin1String(providerId), m_key).arg(m_shown));
}

void RetryingRemoteImageModel::setImage(const QImage& image) {
    if (image.isNull() && m_image.isNull()) return;
    m_image = image;
    ++m_shown;
    {
        // The lock ends with this block, before the signal: a handler that led to served() on this
        // thread would otherwise wait on the same non-recursive mutex forever.
        QMutexLocker lock(&servedImages().mutex);
        if (image.isNull()) servedImages().images.remove(m_key);
        else servedImages().images.insert(m_key, image);
    }
    emit imageChanged();
}

void RetryingRemoteImageModel::setUrl(const QUrl& url) {
    if (m_url == url) return;
    m_url = url;
    emit urlChanged();
    if (m_complete) start();
}

void RetryingRemoteImageModel::setDecodeSize(QSize size) {
    // A new size starts no run. run() reads it just before decoding, so a change made during the
    // download still counts.
    if (m_decodeSize == size) return;
    m_decodeSize = size;
    emit decodeSizeChanged();
}

void RetryingRemoteImageModel::componentComplete() {
    m_complete = true;
    // One provider serves all models of an engine, which takes ownership of it. A model created
    // outside QML has no engine and skips this.
    if (QQmlEngine* engine = qmlEngine(this); engine && !engine->imageProvider(QLatin1String(providerId)))
        engine->addImageProvider(QLatin1String(providerId), new RetryingImageProvider);
    start();
}

void RetryingRemoteImageModel::start() {
    // Raised before the picture is cleared: if an imageChanged handler sets another url, the inner
    // start takes a higher number and this outer run ends before fetching.
    const quint64 generation = ++m_generation;
    setImage({});
    run(generation);
}

std::optional<QImage> RetryingRemoteImageModel::decodeToFill(const QByteArray& bytes, QSize size, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Asked for before the pixels are decoded, so a picture over the limit is refused early. The
    // product is taken in 64 bits because two large int sides could overflow.
    const QSize original = reader.size();
    if (!original.isValid() || original.isEmpty()) return std::nullopt;
    if (qint64(original.width()) * original.height() > maxPixels) return std::nullopt;
    QImage image;
    if (size.isValid() && !size.isEmpty()) {
        // A 4000x3000 picture for 400x400 gives a fill of 533x400 and is decoded smaller; a
        // 300x200 one would give 600x400, so it is decoded at its own size.
        const QSize fill = original.scaled(size, Qt::KeepAspectRatioByExpanding);
        if (fill.width() < original.width()) {
            // A JPEG decodes through TurboJPEG at the scale that covers the
            // fill, straight into 32-bit pixels.
            if (reader.format() == "jpeg")
                image = JpegDecoder::decodeJpegToSize(bytes, fill, reader.transformation(),
                                                        JpegDecoder::readerByteLimit());
            if (image.isNull()) reader.setScaledSize(fill);
        }
    }
    if (image.isNull()) image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

QCoro::Task<std::optional<QByteArray>> RetryingRemoteImageModel::fetch() {
    QNetworkAccessManager* const network = m_network ? m_network : RemoteViewNetwork::shared();
    // Copied before the wait, since after co_await this function uses only its own locals and
    // reads nothing of the model.
    const qint64 limit = m_timing.maxBodyBytes;
    QNetworkRequest request(m_url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timing.transferTimeoutMs);
    ++m_fetches;
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    // A body over the limit (announced or received) ends the download.
    QNetworkReply* const raw = reply.get();
    bool tooLong = false;
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, limit, &tooLong](qint64 received, qint64 total) {
        // `total` is -1 when the server announces no length; then only the received count can trip
        // the limit.
        if (received > limit || total > limit) {
            tooLong = true;
            raw->abort();
        }
    });
    co_await raw;
    if (tooLong || !RemoteViewNetwork::answered(*raw) || !raw->isOpen()) co_return std::nullopt;
    QByteArray body = raw->readAll();
    if (body.size() > limit) co_return std::nullopt;
    co_return body;
}

QCoro::Task<void> RetryingRemoteImageModel::run(quint64 generation) {
    QPointer<RetryingRemoteImageModel> self(this);
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return;
    for (int attempt = 0; attempt < m_timing.attempts; ++attempt) {
        if (!self || self->m_generation != generation) co_return;
        const std::optional<QByteArray> body = co_await self->fetch();
        if (!self || self->m_generation != generation) co_return;
        if (body) {
            const QSize size = self->m_decodeSize;
            const qint64 maxPixels = self->m_timing.maxPixels;
            // The worker gets copies of the bytes, size and limit and calls a static function, so
            // it never touches the model's members.
            const std::optional<QImage> image = co_await QtConcurrent::run(
                &PictureDecodingPool::threads(), &RetryingRemoteImageModel::decodeToFill, *body, size, maxPixels);
            if (!self || self->m_generation != generation) co_return;
            if (image) {
                self->setImage(*image);
                co_return;
            }
        }
        // No pause follows the last attempt: three attempts have two pauses between them. A body
        // that could not be decoded reaches this point just like a failed transfer.
        if (attempt + 1 >= self->m_timing.attempts) co_return;
        co_await QCoro::sleepFor(self->m_timing.pause);
    }
}
