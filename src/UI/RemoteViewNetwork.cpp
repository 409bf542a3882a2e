#include "UI/RemoteViewNetwork.h"

#include "Service/OfflineAssetNetworkAccessManager.h"
#include "Service/SharedURLCache.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

namespace RemoteViewNetwork {

QNetworkAccessManager* shared() {
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new OfflineAssetNetworkAccessManager(QCoreApplication::instance());
        SharedURLCache::attach(*network, QStringLiteral("views"));
    }
    return network;
}

QNetworkAccessManager* pictures() {
    static QPointer<QNetworkAccessManager> network;
    static QThread* thread = nullptr;
    if (!network) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("remote pictures"));
        // Made on its thread, so that nothing of it stays behind on this one.
        QSemaphore made;
        const QMetaObject::Connection making = QObject::connect(
            thread, &QThread::started, thread,
            [&made] {
                network = new OfflineAssetNetworkAccessManager;
                SharedURLCache::attach(*network, QStringLiteral("pictures"));
                made.release();
            },
            Qt::DirectConnection);
        thread->start();
        made.acquire();
        QObject::disconnect(making);
        // The manager goes on its own thread, before the application object
        // (and what the manager's replies use) is torn down.
        qAddPostRoutine([] {
            if (network)
                QMetaObject::invokeMethod(network, [] { delete network.data(); }, Qt::BlockingQueuedConnection);
            thread->quit();
            thread->wait();
            delete thread;
            thread = nullptr;
        });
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
