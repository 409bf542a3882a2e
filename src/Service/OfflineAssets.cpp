/*
 * Decides which URLs are media to keep, stores each as a bytes file with a JSON description, and
 * fetches what is missing. Both file names come from a hash of the URL's text, so the URL is the
 * whole key and no index is kept. A fetch goes from download() through fetchInBlocks() to save(),
 * and whatever fails on the way falls back to asking whether an older copy exists. The network
 * part belongs to the application's thread, to which download() moves itself when called
 * elsewhere, while larger reads and writes go to worker threads.
 */
#include "OfflineAssets.h"

#include "Core/AppPaths.h"
#include "Core/ReceivedBody.h"
#include "Core/ServiceOrigin.h"
#include "Core/UserDefaults.h"
#include "Service/NetworkStatus.h"
#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/OfflineCache.h"
#include "Service/ServiceTrust.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QQmlEngine>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace {

const QSet<QString>& mediaExtensions() {
    static const QSet<QString> extensions = {
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("gif"),  QStringLiteral("svg"),  QStringLiteral("heic"), QStringLiteral("mp4"),
        QStringLiteral("mov"),  QStringLiteral("m4v"),  QStringLiteral("webm"), QStringLiteral("mp3"),
        QStringLiteral("wav"),  QStringLiteral("m4a"),  QStringLiteral("ttf"),  QStringLiteral("otf"),
        QStringLiteral("woff"), QStringLiteral("woff2"),
    };
    return extensions;
}

// The extension of the URL's decoded path, lower case ("" when none).
QString pathExtension(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    const QString last = path.section(QLatin1Char('/'), -1);
    // Looking only at the last segment keeps a dot in a folder name from counting: "/v1.2/photo"
    // has no extension, "/a/photo.PNG" gives "png", and a name ending in a dot gives "".
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QString();
    return last.mid(dot + 1).toLower();
}

// The suffix of the storage hosts, from the user's settings or the default. It is lower-cased
// because isCacheable() compares it with a lower-cased host.
QString storageDomainSuffix() {
    return UserDefaults::standard()
        .string(QStringLiteral("serviceStorageDomainSuffix"))
        .value_or(QStringLiteral(".storage.vorquillane.com"))
        .toLower();
}

}  // namespace

namespace OfflineAssets {

const QSet<QString>& extensions() { return mediaExtensions(); }

void installOn(QQmlEngine& engine) {
    // The engine does not take ownership of the factory, so it is static and outlives the engines
    // that use it.
    static OfflineAssetNetworkAccessManagerFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

void install(QQmlEngine* engine) {
    if (engine) installOn(*engine);
    // The zero timer has qApp as its context, so start() runs on the application's thread once its
    // event loop turns, whichever thread called install(). The application object must exist by
    // then.
    QTimer::singleShot(0, qApp, [] { NetworkStatus::shared().start(); });
}

QString directory() { return OfflineCache::root() + QStringLiteral("/assets"); }

// A URL passes when it is https, on the service's host or a storage host, outside the excluded
// paths, and ends in a media extension.
bool isCacheable(const QUrl& url) {
    if (url.scheme() != QLatin1String("https")) return false;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    const QString domain = serviceOrigin().host().toLower();
    const QString suffix = storageDomainSuffix();
    // The dot put before the domain makes the match stop at a label: with the domain
    // "example.com", "media.example.com" matches and "myexample.com" does not. An empty domain or
    // suffix is skipped, because every host ends with an empty string.
    const bool ours = (!domain.isEmpty() && (host == domain || host.endsWith(QLatin1Char('.') + domain))) ||
                      (!suffix.isEmpty() && host.endsWith(suffix));
    if (!ours) return false;
    // The path is decoded and lower-cased first, so "/API/x.png" and "/%61pi/x.png" are excluded
    // just as "/api/x.png" is.
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    if (path.startsWith(QLatin1String("/api/")) || path.contains(QLatin1String("/pab/events/")) ||
        path.startsWith(QLatin1String("/s/")) || path.startsWith(QLatin1String("/p/")))
        return false;
    return mediaExtensions().contains(pathExtension(url));
}

// The query is part of the hashed text, so two URLs that differ only in their query have separate
// copies. Changing how the text is formed would orphan the files already saved.
QString name(const QUrl& url) {
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString bytesFilePath(const QUrl& url) {
    const QString extension = pathExtension(url);
    return directory() + QLatin1Char('/') + name(url) + QLatin1Char('.') +
           (mediaExtensions().contains(extension) ? extension : QString());
}

// Shares its stem with the bytes file. The two cannot collide, since "json" is not a media
// extension.
QString descriptionFilePath(const QUrl& url) {
    return directory() + QLatin1Char('/') + name(url) + QStringLiteral(".json");
}

// Only the bytes file decides; a copy without a description still counts, because load() fills in
// defaults for it.
bool isSaved(const QUrl& url) { return QFile::exists(bytesFilePath(url)); }

std::optional<Saved> load(const QUrl& url) {
    QFile bytes(bytesFilePath(url));
    if (!bytes.open(QIODevice::ReadOnly)) return std::nullopt;
    // These defaults stand when the description is missing or damaged. A time two thousand years
    // before 1970 is past the freshness limit, so such a copy is still served but also fetched
    // again.
    Saved saved{bytes.readAll(), QStringLiteral("application/octet-stream"),
                QDateTime::fromSecsSinceEpoch(0, Qt::UTC).addYears(-2000)};
    QFile description(descriptionFilePath(url));
    if (description.open(QIODevice::ReadOnly)) {
        // Each member is taken on its own, so a description with a good "mime" and no usable
        // "savedAt" still gives the right type.
        const QJsonDocument document = QJsonDocument::fromJson(description.readAll());
        if (document.isObject()) {
            const QJsonObject object = document.object();
            if (object.value(QStringLiteral("mime")).isString())
                saved.mimeType = object.value(QStringLiteral("mime")).toString();
            // The time is stored in seconds with a fraction: 1700000000.25 becomes 1700000000250
            // milliseconds.
            if (object.value(QStringLiteral("savedAt")).isDouble())
                saved.savedAt = QDateTime::fromMSecsSinceEpoch(
                    qint64(object.value(QStringLiteral("savedAt")).toDouble() * 1000.0), Qt::UTC);
        }
    }
    return saved;
}

void save(const QByteArray& data, const QString& mimeType, const QUrl& url) {
    // A larger body is dropped silently and an earlier copy stays; exactly 300 MiB is still kept.
    if (data.size() > maximumSize) return;
    AppPaths::ensureDirectory(directory());
    // The bytes go first. In the other order, a stop between the two writes would leave a new time
    // beside old bytes and make them pass as fresh.
    OfflineCache::writeFileAtomically(bytesFilePath(url), data);
    QJsonObject description;
    description.insert(QStringLiteral("mime"), mimeType);
    description.insert(QStringLiteral("savedAt"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    description.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    OfflineCache::writeFileAtomically(descriptionFilePath(url),
                                      QJsonDocument(description).toJson(QJsonDocument::Compact));
}

// The URL comes by value because the coroutine must own it across the suspension; a reference
// could outlast the caller's object.
QCoro::Task<std::optional<Saved>> loadInBackground(QUrl url) {
    QFuture<std::optional<Saved>> loading = QtConcurrent::run([url] { return load(url); });
    co_return co_await loading;
}

namespace {

// Runs download() on the application's thread, where plainSession() lives,
// for a caller on another thread (a QML image loader's). The future holds no
// result when the application stops before the download ran.
QFuture<bool> downloadOnApplicationThread(const QUrl& url) {
    // The queued call and the coroutine share the promise. If the call is discarded before it
    // runs, the last reference goes, and the promise's destructor cancels and finishes the future,
    // so the waiting side wakes instead of hanging.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> downloaded = promise->future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [promise, url] {
            // The values are passed as parameters, not captured: parameters live in the
            // coroutine's frame, while captures would die with the lambda object at the first
            // suspension. download() now runs on the application's thread and so takes its direct
            // branch.
            [](std::shared_ptr<QPromise<bool>> pending, QUrl remote) -> QCoro::Task<void> {
                const bool available = co_await download(remote);
                pending->addResult(available);
                pending->finish();
            }(promise, url);
        },
        Qt::QueuedConnection);
    return downloaded;
}

// A plain GET's answer, its body as it was received.
struct Fetched {
    int status = -1;
    QByteArray contentType;
    ReceivedBody body;
};

// Nothing when no HTTP answer came (a transport failure, a time-out).
QCoro::Task<std::optional<Fetched>> fetchInBlocks(QUrl url) {
    QNetworkRequest request(url);
    request.setRawHeader(plainHeader, "1");
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This limits the time without any transferred bytes, not the whole transfer, so a large video
    // on a slow line may take longer than 15 seconds.
    request.setTransferTimeout(plainTimeoutMs);
    QNetworkReply* reply = plainSession().get(request);
    auto body = std::make_shared<ReceivedBody>();
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] {
        body->take(*reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // The reply can be deleted while this coroutine is suspended, so it is touched again only when
    // the guard still holds it.
    const QPointer<QNetworkReply> guard(reply);
    co_await reply;
    if (!guard) co_return std::nullopt;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A body cut short by the transport (errors below the content errors)
    // is no copy to keep.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers its errors by group. A 404 is ContentNotFoundError (203), at or above
    // ContentAccessDenied (201), so its answer arrived whole and the status decides later;
    // RemoteHostClosedError (2) means the body may be cut off.
    const bool whole = error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || !whole || !reply->isOpen()) co_return std::nullopt;
    // Picks up what is still buffered in the reply after the last readyRead.
    body->take(*reply);
    co_return Fetched{status.toInt(), reply->rawHeader("Content-Type"), std::move(*body)};
}

}  // namespace

QCoro::Task<bool> download(QUrl url) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The session's replies must be made on its own thread.
        const QFuture<bool> downloaded = downloadOnApplicationThread(url);
        // Awaiting the bool future would ask for a result that a cancelled promise does not have.
        // The void future only waits, and resultCount() then tells whether there is an answer.
        QFuture<void> finished(downloaded);
        co_await finished;
        co_return downloaded.resultCount() > 0 ? downloaded.result() : isSaved(url);
    }
    const std::optional<Fetched> fetched = co_await fetchInBlocks(url);
    if (!fetched) co_return isSaved(url);
    // An error page or an empty body must not replace a good older copy, so both go on to the
    // isSaved() answer at the end.
    if (fetched->status >= 200 && fetched->status <= 299 && fetched->body.size() > 0) {
        // No conditional expression of class type here: GCC 12 destroys its
        // temporary twice when a co_await follows in the same scope; nor a
        // temporary future in the co_await.
        QString mime = QStringLiteral("application/octet-stream");
        if (!fetched->contentType.isEmpty()) mime = QString::fromUtf8(fetched->contentType);
        // Joining and writing a body of many megabytes would hold this
        // thread (the GUI thread) for tens of milliseconds.
        QFuture<void> saving =
            QtConcurrent::run([body = fetched->body, mime, url]() mutable { save(std::move(body).join(), mime, url); });
        // Waiting here means that a caller told "true" can load the copy right away.
        co_await saving;
        co_return true;
    }
    co_return isSaved(url);
}

// Age is not looked at here: a saved copy is played however old it is, and no refresh starts.
QUrl playableURL(const QUrl& url) {
    if (!isCacheable(url)) return url;
    if (isSaved(url)) return QUrl::fromLocalFile(bytesFilePath(url));
    // Nobody waits for this task. Dropping a QCoro task does not stop its coroutine, and the URL
    // is a parameter so that it lives in the frame.
    [](QUrl remote) -> QCoro::Task<void> { co_await download(remote); }(url);
    return url;
}

namespace {

// Shared by the workers of one prefetch() call. It needs no lock because they take turns on the
// calling thread and switch only at a co_await.
struct PrefetchState {
    QList<QUrl> urls;
    std::function<void(int, int)> progress;
    qsizetype next = 0;
    int finished = 0;
    int failed = 0;
};

// A copy 86399 seconds old is good enough, one of 86400 is fetched again. When that fetch fails,
// download() still reports true because the older copy is there.
QCoro::Task<bool> availableOffline(QUrl url) {
    if (isSaved(url)) {
        const std::optional<Saved> saved = co_await loadInBackground(url);
        if (saved && saved->savedAt.secsTo(QDateTime::currentDateTimeUtc()) < freshnessSeconds) co_return true;
    }
    co_return co_await download(url);
}

QCoro::Task<void> prefetchWorker(std::shared_ptr<PrefetchState> state) {
    while (state->next < state->urls.size()) {
        // The index moves on before the co_await, so no other worker can take the same URL while
        // this one waits.
        const QUrl url = state->urls.at(state->next++);
        const bool available = co_await availableOffline(url);
        state->finished += 1;
        if (!available) state->failed += 1;
        if (state->progress) state->progress(state->finished, int(state->urls.size()));
    }
}

}  // namespace

QCoro::Task<int> prefetch(QList<QUrl> urls, std::function<void(int, int)> progress) {
    auto state = std::make_shared<PrefetchState>();
    state->urls = std::move(urls);
    state->progress = std::move(progress);
    std::vector<QCoro::Task<void>> workers;
    // Two URLs get two workers, and an empty list gets none and returns 0 at once.
    const qsizetype count = std::min<qsizetype>(4, state->urls.size());
    for (qsizetype i = 0; i < count; ++i) workers.push_back(prefetchWorker(state));
    // QCoro tasks start when they are created, so the workers already run side by side; this loop
    // only waits for the last one to end.
    for (auto& worker : workers) co_await worker;
    co_return state->failed;
}

// Made on the first call, which must come from the application's thread after the application
// object exists, since qApp is its parent. ServiceTrust is installed before the manager is made.
QNetworkAccessManager& plainSession() {
    static QNetworkAccessManager* session = [] {
        ServiceTrust::install();
        auto* manager = new QNetworkAccessManager(qApp);
        manager->setCache(nullptr);
        manager->setTransferTimeout(plainTimeoutMs);
        return manager;
    }();
    return *session;
}

}  // namespace OfflineAssets
