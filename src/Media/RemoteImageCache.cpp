#include "Media/RemoteImageCache.h"

#include "Core/WebURL.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoro/QCoroNetworkReply>

RemoteImageCache& RemoteImageCache::shared() {
    static RemoteImageCache* cache = new RemoteImageCache;
    return *cache;
}

QCoro::Task<std::optional<QImage>> RemoteImageCache::image(QString url) {
    const std::optional<QUrl> address = webURL(url);
    if (!address) co_return std::nullopt;
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(*address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    co_await reply;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    const QImage picture = QImage::fromData(reply->readAll());
    if (picture.isNull()) co_return std::nullopt;
    co_return picture;
}

QCoro::Task<QHash<QString, QImage>> RemoteImageCache::preloadedImages(QStringList urls) {
    QHash<QString, QImage> images;
    for (const QString& url : urls)
        if (const std::optional<QImage> picture = co_await image(url)) images.insert(url, *picture);
    co_return images;
}
