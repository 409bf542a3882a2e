#include "Media/RemoteImageCache.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Service/HttpTransfer.h"
#include "Service/ServiceTrust.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSet>

#include <QCoro/QCoroTask>

RemoteImageCache::RemoteImageCache(QObject* parent) : QObject(parent), m_session(new QNetworkAccessManager(this)) {}

RemoteImageCache& RemoteImageCache::shared() {
    static RemoteImageCache* instance = new RemoteImageCache(QCoreApplication::instance());
    return *instance;
}

QCoro::Task<std::optional<QImage>> RemoteImageCache::image(QString url) {
    const std::optional<QUrl> address = webURL(url);
    if (!address) co_return std::nullopt;
    ServiceTrust::install();
    const HttpOutcome outcome =
        co_await sendHttpRequest(*m_session, QNetworkRequest(*address), "GET", {}, std::chrono::seconds(60));
    if (outcome.failure) {
        DebugLog::log(QStringLiteral("DEBUG: RemoteImageCache failed to load ") + url + QStringLiteral(": ") +
                      outcome.failure->description);
        co_return std::nullopt;
    }
    QImage decoded = QImage::fromData(outcome.body);
    if (decoded.isNull()) co_return std::nullopt;
    co_return decoded;
}

QCoro::Task<QHash<QString, QImage>> RemoteImageCache::preloadedImages(QStringList urls) {
    QHash<QString, QImage> images;
    const QSet<QString> distinct(urls.begin(), urls.end());
    for (const QString& url : distinct) {
        if (std::optional<QImage> loaded = co_await image(url)) images.insert(url, *loaded);
    }
    co_return images;
}
