#include "EventStoreRemoteEvents.h"

#include "Core/Json.h"
#include "Core/JsonSlicedList.h"
#include "Model/RemoteEvent.h"
#include "Service/APIClient.h"

namespace {

// GET device/events read through decodeRemoteEventList.
struct RemoteEventList {
    QList<BoothEvent> events;

    static RemoteEventList fromBytes(const QByteArray& bytes) { return {decodeRemoteEventList(bytes)}; }
};

BoothEvent eventRecord(const QJsonObject& document) {
    return BoothEvent::fromRemote(RemoteEvent::fromJson(document));
}

}  // namespace

QList<BoothEvent> decodeRemoteEventList(const QJsonObject& object) {
    const QJsonArray array = Json::Reader(object).jsonArray(QStringLiteral("events"));
    return JsonSlicedList::decode<BoothEvent>(QStringLiteral("events"), array, &eventRecord);
}

QList<BoothEvent> decodeRemoteEventList(const QByteArray& bytes) {
    if (auto sliced = JsonSlicedList::decodeText<BoothEvent>(bytes, QLatin1StringView("events"), &eventRecord))
        return std::move(sliced->records);
    return decodeRemoteEventList(Json::parseObject(bytes));
}

QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token) {
    RemoteEventList answer = co_await client.request<RemoteEventList>(
        QStringLiteral("device/events"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return std::move(answer.events);
}
