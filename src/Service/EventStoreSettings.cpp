// Saving an event's settings bodies, with the outbox when the service is out
// of reach.

#include "EventStore.h"

#include "Core/DebugLog.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"

#include <QFile>

QCoro::Task<void> EventStore::updateEventSettings(QString serverID, AnyEncodable body) {
    if (const std::optional<QString> code = stationCode()) {
        co_await m_client->request<StationOk>(QStringLiteral("station/printing"), QStringLiteral("PATCH"), std::nullopt,
                                              body, *code);
        co_return;
    }
    const QString token = requireToken();
    QPointer<EventStore> self(this);
    co_await OfflineOutbox::flush();
    if (!self) throw APIError::network({QNetworkReply::OperationCanceledError, QStringLiteral("The request was cancelled."), true});

    const QString path = eventPath(serverID);
    std::optional<APIError> failure;
    try {
        co_await m_client->request<RemoteEventIDResponse>(path, QStringLiteral("PATCH"), std::nullopt, body, token);
    } catch (const APIError& error) {
        if (error.kind() != APIError::Kind::network || error.isCancellation()) throw;
        failure = error;
    }
    if (!failure) {
        if (self) co_await self->syncFromServer();
        co_return;
    }

    // Out of reach: the fields wait in the outbox, and the saved copy of the
    // event document shows them to screens that reload it meanwhile.
    if (!body.document().isObject()) throw *failure;
    OfflineOutbox::queue(serverID, body.document().object());
    if (const std::optional<QUrl> url = APIClient::makeURL(m_client->base(), path)) {
        QFile saved(OfflineCache::fileURL(*url));
        if (saved.open(QIODevice::ReadOnly)) {
            const QByteArray copy = saved.readAll();
            saved.close();
            OfflineCache::writeRaw(OfflineOutbox::overlay(copy, serverID), *url);
        }
    }
    DebugLog::log(QStringLiteral("updateEventSettings: no internet, change kept on this Mac for event ") + serverID);
}
