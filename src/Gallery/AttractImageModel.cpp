/*
 * Loads the picture at a URL for a QML item: from a shared in-memory cache, or by a download
 * followed by decoding on a worker thread. load() runs as a coroutine and joins these steps; a
 * generation number tells it whether the address has changed while it waited.
 */
#include "AttractImageModel.h"

#include "Core/WebURL.h"
#include "UI/DownsampledRemoteImageModel.h"
#include "UI/RemoteViewNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

AttractImageModel::AttractImageModel(QObject* parent) : QObject(parent) {}

AttractImageModel::~AttractImageModel() = default;

QCache<QUrl, QImage>& AttractImageModel::cache() {
    // Each picture is inserted at the default cost of 1, so the limit counts pictures, not bytes.
    static QCache<QUrl, QImage> pictures(cacheLimit);
    return pictures;
}

std::optional<QImage> AttractImageModel::downsample(const QByteArray& data, int maxPixel) {
    return DownsampledRemoteImageModel::decodeDownsampled(data, maxPixel);
}

QCoro::Task<std::optional<QByteArray>> AttractImageModel::download(QNetworkAccessManager* network, QUrl url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(DownsampledRemoteImageModel::transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    bool oversized = false;
    // A body past the limit is cut off as it arrives, never held whole.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &oversized](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown; the received count then stops the body.
        if (received > downloadLimit || total > downloadLimit) {
            oversized = true;
            reply->abort();
        }
    });
    co_await reply;
    reply->deleteLater();
    if (oversized || !RemoteViewNetwork::answered(*reply) || !reply->isOpen()) co_return std::nullopt;
    co_return reply->readAll();
}

void AttractImageModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    m_url = url;
    Q_EMIT urlChanged();
    // Before componentComplete() the address is just stored, so the first load starts once.
    if (m_complete) load();
}

void AttractImageModel::componentComplete() {
    m_complete = true;
    load();
}

QCoro::Task<void> AttractImageModel::load() {
    // Raised even for an empty address, so a load still under way cannot show its picture
    // afterwards.
    const quint64 generation = ++m_generation;
    const QUrl url = m_url;
    if (url.isEmpty()) co_return;
    if (QImage* known = cache().object(url)) {
        m_image = *known;
        Q_EMIT imageChanged();
        co_return;
    }
    if (!webURL(url.toString())) co_return;
    // The item may be destroyed during either wait below, so self is tested after each before
    // members are used.
    QPointer<AttractImageModel> self(this);
    QNetworkAccessManager* network = m_network ? m_network : RemoteViewNetwork::shared();
    const std::optional<QByteArray> bytes = co_await download(network, url);
    if (!self || !bytes) co_return;
    std::optional<QImage> picture = co_await QtConcurrent::run(&AttractImageModel::downsample, *bytes, int(maxPixel));
    if (!self || !picture) co_return;
    // The cache owns this copy and may drop it later; m_image keeps its own QImage.
    cache().insert(url, new QImage(*picture));
    // A newer address of this tile wins; this picture is cached all the same.
    if (generation != self->m_generation) co_return;
    self->m_image = std::move(*picture);
    Q_EMIT self->imageChanged();
}
