/*
 * Fetches table texts over HTTP for coroutine callers. The first request for a URL registers a
 * future, starts the transfer as a separate task and, once it ends, moves the result from the
 * in-flight map to the cache; later callers either read the cache or await that same future.
 * Failures travel through the future as an empty optional, so waiters resume on every outcome. The
 * maps have no lock and rely on all calls coming from one thread.
 */
#include "RemoteLUTCache.h"

#include "ColorCube.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Service/SharedURLCache.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

void logLUTFailure(const QString& urlText, const QString& reason) {
    DebugLog::log(QStringLiteral("DEBUG: RemoteLUTCache failed to load ") + urlText + QStringLiteral(": ") + reason);
}

}  // namespace

RemoteLUTCache::RemoteLUTCache(QNetworkAccessManager* network, QObject* parent) : QObject(parent), m_network(network) {
    if (!m_network) {
        // Parented to the cache and deleted with it; a manager passed in stays the caller's.
        m_network = new QNetworkAccessManager(this);
        SharedURLCache::attach(*m_network, QStringLiteral("luts"));
    }
}

RemoteLUTCache::~RemoteLUTCache() = default;

RemoteLUTCache& RemoteLUTCache::shared() {
    static RemoteLUTCache* cache = new RemoteLUTCache(nullptr, QCoreApplication::instance());
    return *cache;
}

QCoro::Task<std::optional<QByteArray>> RemoteLUTCache::cubeData(QString urlText) {
    if (const auto cached = m_cache.constFind(urlText); cached != m_cache.constEnd()) co_return *cached;
    if (const auto pending = m_inFlight.constFind(urlText); pending != m_inFlight.constEnd()) {
        // A copy of the future, since the map entry behind the iterator may be removed while this
        // caller is suspended.
        const QFuture<std::optional<QByteArray>> shared = *pending;
        co_return co_await shared;
    }

    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    promise->start();
    // Registered before the task starts, because the task runs at once up to its first suspension,
    // and a text that is no address finishes it right there.
    m_inFlight.insert(urlText, promise->future());
    // The download runs as its own task; whoever asked first files the result.
    [](QPointer<RemoteLUTCache> self, QString text,
       std::shared_ptr<QPromise<std::optional<QByteArray>>> result) -> QCoro::Task<> {
        std::optional<QByteArray> bytes;
        if (self) bytes = co_await self->download(text);
        result->addResult(bytes);
        result->finish();
    }(QPointer(this), urlText, promise);

    const QPointer<RemoteLUTCache> self(this);
    const QFuture<std::optional<QByteArray>> download = promise->future();
    const std::optional<QByteArray> result = co_await download;
    // The cache may have been destroyed during the wait; the result is still good, but the maps
    // are gone.
    if (!self) co_return result;
    m_inFlight.remove(urlText);
    // An empty body is still a value and is cached; only a missing one is not.
    if (result) m_cache.insert(urlText, *result);
    co_return result;
}

std::optional<std::shared_ptr<const ColorCube>> RemoteLUTCache::parsedTable(const QString& urlText) const {
    if (const auto kept = m_tables.constFind(urlText); kept != m_tables.constEnd()) return *kept;
    return std::nullopt;
}

void RemoteLUTCache::keepParsedTable(const QString& urlText, std::shared_ptr<const ColorCube> table) {
    // Keeps every table's key among the cached texts.
    if (m_cache.contains(urlText)) m_tables.insert(urlText, std::move(table));
}

QCoro::Task<std::optional<QByteArray>> RemoteLUTCache::download(QString urlText) {
    const std::optional<QUrl> url = webURL(urlText);
    if (!url) co_return std::nullopt;

    QNetworkRequest request(*url);
    // Redirects may not leave http and https, nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = m_network->get(request);
    // Stop as soon as the declared length or the bytes received pass the limit.
    auto tooLarge = std::make_shared<bool>(false);
    // The flag is set before the abort because aborting emits the finished signal, which can
    // resume the waiting coroutine at once. It is shared, as both signal handlers hold copies of
    // this lambda.
    const auto refuse = [reply, tooLarge] {
        *tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        // A missing length header reads as 0 and passes; the progress handler then counts what
        // arrives.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maximumBytes) refuse();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [refuse](qint64 received, qint64 total) {
        // The total is -1 while unknown, so only the received count can refuse then. Exactly 64
        // MiB is accepted.
        if (received > maximumBytes || total > maximumBytes) refuse();
    });
    co_await reply;
    // Deletion waits for the event loop, and nothing below suspends, so the reply stays readable
    // to the end.
    reply->deleteLater();

    // Tested first: the abort also leaves a cancellation error on the reply, which would otherwise
    // be logged as the reason.
    if (*tooLarge) {
        logLUTFailure(urlText, QStringLiteral("the file is larger than 64 MiB"));
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Comes before the general error test so that a 404 is logged as "HTTP status 404" rather than
    // with the network layer's wording.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        logLUTFailure(urlText, QStringLiteral("HTTP status %1").arg(status.toInt()));
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError) {
        logLUTFailure(urlText, reply->errorString());
        co_return std::nullopt;
    }
    const QByteArray body = reply->readAll();
    if (body.size() > maximumBytes) {
        logLUTFailure(urlText, QStringLiteral("the file is larger than 64 MiB"));
        co_return std::nullopt;
    }
    co_return body;
}
