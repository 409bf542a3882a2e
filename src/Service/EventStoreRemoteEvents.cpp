#include "EventStoreRemoteEvents.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"
#include "Service/APIClient.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// Below this many events the list is read on the calling thread.
constexpr qsizetype parallelFrom = 16;

// GET device/events read through decodeRemoteEventList.
struct RemoteEventList {
    QList<BoothEvent> events;

    static RemoteEventList fromJson(const QJsonObject& object) { return {decodeRemoteEventList(object)}; }
};

}  // namespace

QList<BoothEvent> decodeRemoteEventList(const QJsonObject& object) {
    const Json::Reader r(object);
    const QJsonArray array = r.jsonArray(QStringLiteral("events"));
    const qsizetype count = array.size();
    std::vector<std::variant<std::monostate, BoothEvent, DecodingError>> results(static_cast<size_t>(count));
    // The key path is only written out for a failure.
    const auto where = [](qsizetype i) { return QStringLiteral("events[%1]").arg(i); };
    const auto decodeRange = [&array, &results, &where](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const QJsonValue element = array.at(i);
            if (!element.isObject()) {
                results[size_t(i)] = DecodingError(where(i), QStringLiteral("expected an object"));
                return;  // a later element cannot be the first failure
            }
            try {
                results[size_t(i)] = BoothEvent::fromRemote(RemoteEvent::fromJson(element.toObject()));
            } catch (const DecodingError& e) {
                results[size_t(i)] = e.within(where(i));
                return;
            }
        }
    };
    if (count < parallelFrom) {
        decodeRange(0, count);
    } else {
        const qsizetype sliceCount = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 8);
        const qsizetype sliceSize = (count + sliceCount - 1) / sliceCount;
        std::vector<qsizetype> starts(size_t((count + sliceSize - 1) / sliceSize));
        for (size_t s = 0; s < starts.size(); ++s) starts[s] = qsizetype(s) * sliceSize;
        QtConcurrent::blockingMap(starts, [&](qsizetype start) {
            decodeRange(start, std::min(count, start + sliceSize));
        });
    }
    QList<BoothEvent> events;
    events.reserve(count);
    for (auto& result : results) {
        if (const DecodingError* failure = std::get_if<DecodingError>(&result)) throw *failure;
        // An empty result follows a failure in its slice, seen first.
        events.append(std::move(std::get<BoothEvent>(result)));
    }
    return events;
}

QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token) {
    RemoteEventList answer = co_await client.request<RemoteEventList>(
        QStringLiteral("device/events"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return std::move(answer.events);
}
