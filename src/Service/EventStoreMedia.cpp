// Removing an event's captures on the service.

#include "EventStore.h"

#include "Service/PathSegment.h"

#include <QJsonArray>

QCoro::Task<void> EventStore::deleteMedia(QString eventServerID, QString mediaID) {
    const QString token = requireToken();
    co_await m_client->request<OKResponse>(eventPath(eventServerID, QStringLiteral("/media/") + PathSegment::encode(mediaID)),
                                           QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}

QCoro::Task<void> EventStore::deleteMedia(QString eventServerID, QStringList mediaIDs) {
    if (mediaIDs.isEmpty()) co_return;
    const QString token = requireToken();
    QJsonObject body;
    body.insert(QStringLiteral("mediaIds"), QJsonArray::fromStringList(mediaIDs));
    co_await m_client->request<OKResponse>(eventPath(eventServerID, QStringLiteral("/media")), QStringLiteral("DELETE"),
                                           std::nullopt, AnyEncodable(body), token);
}
