#include "UI/RemoteViewNetwork.h"

#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/SharedURLCache.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>

namespace RemoteViewNetwork {

QNetworkAccessManager* shared() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new OfflineAssetNetworkAccessManager(QCoreApplication::instance());
        SharedURLCache::attach(*network, QStringLiteral("views"));
    }
    return network;
}

bool answered(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    // Errors below the content errors are the transport's (and the proxy's).
    const int error = reply.error();
    return error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
}

}  // namespace RemoteViewNetwork
