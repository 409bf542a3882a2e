/*
 * Streams a network reply into a file while the calling coroutine waits, so a large body never
 * sits in memory as one piece by this code's doing. A drain step runs on each readyRead and once
 * more after the reply finishes, sharing the file, the byte count and the first problem text with
 * the coroutine. Once that text is set, draining stops, and the text decides whether the file is
 * kept.
 */
#include "Media/MovieDownload.h"

#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/SharedURLCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

namespace movie_download_detail {

QNetworkAccessManager* movieNetwork() {
    static QPointer<QNetworkAccessManager> network;
    // The QPointer turns null when the manager is destroyed, so a dangling manager is never handed
    // out.
    if (!network) {
        network = new OfflineAssetNetworkAccessManager(QCoreApplication::instance());
        SharedURLCache::attach(*network, QStringLiteral("movies"));
    }
    return network;
}

}  // namespace movie_download_detail

namespace MovieDownload {

QCoro::Task<QString> toFile(QUrl url, QString destination, qint64 limitBytes) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        co_return QStringLiteral("Only http and https addresses are downloaded.");
    auto file = std::make_shared<QFile>(destination);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) co_return file->errorString();

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = movie_download_detail::movieNetwork()->get(request);
    auto problem = std::make_shared<QString>();
    auto written = std::make_shared<qint64>(0);
    const auto drain = [reply, file, problem, written, limitBytes] {
        while (problem->isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(1 << 20);
            *written += chunk.size();
            // The count includes this chunk before it is written: a body of exactly `limitBytes`
            // passes, and the chunk that crosses the limit is not written.
            if (*written > limitBytes) {
                *problem = QStringLiteral("The file is larger than %1 bytes.").arg(limitBytes);
                reply->abort();
            } else if (file->write(chunk) != chunk.size()) {
                *problem = file->errorString();
                reply->abort();
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    co_await reply;
    // Picks up bytes that arrived after the last readyRead; a closed reply can no longer be read.
    if (reply->isOpen()) drain();
    // An HTTP answer of any status is a body; only a failed transfer is not.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A 404 sets error() as well, but it has a status and its body is kept. A cancelled transfer,
    // which is also how the timeout ends, fails even when a status had arrived.
    if (problem->isEmpty() && reply->error() != QNetworkReply::NoError &&
        (!answered || reply->error() == QNetworkReply::OperationCanceledError))
        *problem = reply->errorString();
    reply->deleteLater();
    file->close();
    if (!problem->isEmpty()) QFile::remove(destination);
    co_return *problem;
}

}  // namespace MovieDownload
