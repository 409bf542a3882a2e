#include "EventStoreRemoteEvents.h"

#include "Model/RemoteEventsResponse.h"
#include "Service/APIClient.h"

QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token) {
    const RemoteEventsResponse answer = co_await client.request<RemoteEventsResponse>(
        QStringLiteral("device/events"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    QList<BoothEvent> events;
    events.reserve(answer.events.size());
    for (const RemoteEvent& remote : answer.events) events.append(BoothEvent::fromRemote(remote));
    co_return events;
}
