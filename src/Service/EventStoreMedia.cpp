// Removing an event's captures on the service.

#include "EventStore.h"

#include "Core/PathSegment.h"
#include "Model/EventMedia.h"

#include <QJsonArray>

namespace {

// The captures the service holds for an event, in the order of the answer.
struct MediaListResponse {
    QList<EventMedia> media;
    static MediaListResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<EventMedia>(QStringLiteral("media"))};
    }
};

}  // namespace

QCoro::Task<QList<EventMedia>> EventStore::fetchMedia(QString serverID) {
    const QString token = requireToken();
    const MediaListResponse answer = co_await m_client->request<MediaListResponse>(
        eventPath(serverID, QStringLiteral("/media")), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.media;
}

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
