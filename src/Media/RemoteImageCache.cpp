#include "RemoteImageCache.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/SharedURLCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <coroutine>
#include <vector>

// One running download and the callers waiting for it.
struct RemoteImageCache::InFlight {
    bool done = false;
    std::optional<QImage> result;
    std::vector<std::coroutine_handle<>> waiters;
    QPointer<QNetworkReply> reply;
};

// Suspends a caller until the download it shares has ended.
class RemoteImageCache::InFlightAwaiter {
public:
    explicit InFlightAwaiter(std::shared_ptr<InFlight> flight) : m_flight(std::move(flight)) {}
    bool await_ready() const noexcept { return m_flight->done; }
    void await_suspend(std::coroutine_handle<> waiter) { m_flight->waiters.push_back(waiter); }
    std::optional<QImage> await_resume() const { return m_flight->result; }

private:
    std::shared_ptr<InFlight> m_flight;
};

namespace {

// The body as a picture in a format QPainter draws fast, or nothing. Runs on
// a worker thread. QImageReader refuses pictures past its allocation limit
// from their header, before allocating.
std::optional<QImage> decodeRemoteImageBody(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    const QImage::Format drawable =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != drawable) image.convertTo(drawable);
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

void RemoteImageCache::complete(const std::shared_ptr<InFlight>& flight, std::optional<QImage> image) {
    flight->done = true;
    flight->result = std::move(image);
    const std::vector<std::coroutine_handle<>> waiters = std::move(flight->waiters);
    flight->waiters.clear();
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
}

RemoteImageCache::RemoteImageCache(Options options, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_options(options), m_network(network) {
    m_cache.setMaxCost(m_options.costLimit);
    if (!m_network) {
        auto* own = new OfflineAssetNetworkAccessManager(this);
        SharedURLCache::attach(*own, QStringLiteral("images"));
        m_network = own;
    }
}

RemoteImageCache::RemoteImageCache() : RemoteImageCache(Options{}) {}

RemoteImageCache::~RemoteImageCache() {
    *m_alive = false;
    // Aborting ends each download now: its callers get nothing.
    const QList<std::shared_ptr<InFlight>> flights = m_inFlight.values();
    for (const std::shared_ptr<InFlight>& flight : flights) {
        if (flight->reply) flight->reply->abort();
    }
}

RemoteImageCache& RemoteImageCache::shared() {
    static RemoteImageCache* cache = new RemoteImageCache;
    return *cache;
}

QString RemoteImageCache::failureLogLine(const QString& url, const QString& error) {
    return QStringLiteral("DEBUG: RemoteImageCache failed to load ") + url + QStringLiteral(": ") + error;
}

std::optional<QImage> RemoteImageCache::cachedImage(const QString& url) const {
    if (const QImage* image = m_cache.object(url)) return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> RemoteImageCache::image(QString url) {
    if (const QImage* cached = m_cache.object(url)) co_return *cached;
    std::shared_ptr<InFlight> flight = m_inFlight.value(url);
    if (!flight) {
        flight = std::make_shared<InFlight>();
        m_inFlight.insert(url, flight);
        // Runs on its own: its life is not tied to this caller's.
        download(url, flight);
    }
    co_return co_await InFlightAwaiter(flight);
}

QCoro::Task<QHash<QString, QImage>> RemoteImageCache::preloadedImages(QStringList urls) {
    const QSet<QString> distinct(urls.begin(), urls.end());
    std::vector<std::pair<QString, QCoro::Task<std::optional<QImage>>>> loads;
    loads.reserve(size_t(distinct.size()));
    // Every load starts before the first is awaited, so they run together.
    for (const QString& url : distinct) loads.emplace_back(url, image(url));
    QHash<QString, QImage> images;
    for (auto& [url, load] : loads) {
        if (std::optional<QImage> loaded = co_await load) images.insert(url, std::move(*loaded));
    }
    co_return images;
}

QCoro::Task<> RemoteImageCache::download(QString url, std::shared_ptr<InFlight> flight) {
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QImage> image;
    if (const std::optional<QUrl> address = webURL(url)) {
        QNetworkRequest request(*address);
        // Redirects may not leave http and https, nor go from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(m_options.transferTimeoutMs);
        QNetworkReply* reply = m_network->get(request);
        flight->reply = reply;
        co_await reply;
        reply->deleteLater();
        // Any HTTP answer counts as an answer: its body is decoded whatever
        // the status, and an error page simply is no picture.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (*alive && reply->error() != QNetworkReply::NoError && !answered) {
            DebugLog::log(failureLogLine(url, reply->errorString()));
        } else if (*alive && reply->isOpen()) {
            const QByteArray bytes = reply->readAll();
            image = co_await QtConcurrent::run(decodeRemoteImageBody, bytes);
        }
    }
    if (*alive) {
        if (m_inFlight.value(url) == flight) m_inFlight.remove(url);
        if (image) m_cache.insert(url, new QImage(*image), image->sizeInBytes());
    }
    complete(flight, std::move(image));
}
