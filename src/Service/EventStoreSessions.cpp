// Live sessions, the event's public links, the gallery e-mail and analytics.

#include "EventStore.h"

QCoro::Task<void> EventStore::startLiveSession(QString serverID) {
    const QString token = requireToken();
    co_await m_client->request<OKResponse>(eventPath(serverID, QStringLiteral("/start-session")),
                                           QStringLiteral("POST"), std::nullopt, std::nullopt, token);
}

QCoro::Task<void> EventStore::endLiveSession(QString serverID, bool ending) {
    const std::optional<QString> token = currentToken();
    if (!token) co_return;
    try {
        co_await m_client->request<OKResponse>(eventPath(serverID, QStringLiteral("/end-session")),
                                               QStringLiteral("POST"), std::nullopt,
                                               AnyEncodable(EndSessionRequestBody{ending}), *token);
    } catch (...) {
        // Ending a session is best effort: nothing is shown, logged or retried.
    }
}

QCoro::Task<QString> EventStore::fetchVirtualBoothLink(QString serverID) {
    const QString token = requireToken();
    const GalleryLinkResponse answer = co_await m_client->request<GalleryLinkResponse>(
        eventPath(serverID, QStringLiteral("/virtual-link")), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.url;
}

QCoro::Task<QString> EventStore::fetchGalleryLink(QString serverID) {
    const QString token = requireToken();
    const GalleryLinkResponse answer = co_await m_client->request<GalleryLinkResponse>(
        eventPath(serverID, QStringLiteral("/gallery-link")), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.url;
}

QCoro::Task<GalleryEmailResult> EventStore::sendGalleryEmailNow(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<GalleryEmailResult>(eventPath(serverID, QStringLiteral("/send-gallery-email")),
                                                             QStringLiteral("POST"), std::nullopt, std::nullopt, token);
}

QCoro::Task<EventAnalytics> EventStore::fetchAnalytics(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<EventAnalytics>(eventPath(serverID, QStringLiteral("/analytics")),
                                                         QStringLiteral("GET"), std::nullopt, std::nullopt, token);
}
