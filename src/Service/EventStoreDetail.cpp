// The event document, attract screens, the sharing-station code, the sharing
// survey and gallery delivery.

#include "EventStore.h"

#include "Core/Json.h"
#include "Model/RemoteAttractScreen.h"
#include "Model/RemoteEvent.h"
#include "Model/SharingSurveyData.h"

namespace {

// {"event": <document>}, the answer of both detail paths.
struct EventDetailResponse {
    RemoteEvent event;
    static EventDetailResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).record<RemoteEvent>(QStringLiteral("event"))};
    }
};

struct AttractScreensResponse {
    QList<RemoteAttractScreen> attractScreens;
    static AttractScreensResponse fromJson(const QJsonObject& object) {
        return {Json::Reader(object).list<RemoteAttractScreen>(QStringLiteral("attractScreens"))};
    }
};

struct EmailDeliverRequest {
    QString recipient;
    QJsonObject toJson() const { return {{QStringLiteral("recipient"), recipient}}; }
};

}  // namespace

QCoro::Task<RemoteEvent> EventStore::fetchEventDetail(QString serverID) {
    if (const std::optional<QString> code = stationCode()) {
        const EventDetailResponse station = co_await m_client->request<EventDetailResponse>(
            QStringLiteral("station/event"), QStringLiteral("GET"), std::nullopt, std::nullopt, *code);
        co_return station.event;
    }
    const QString token = requireToken();
    const EventDetailResponse answer = co_await m_client->request<EventDetailResponse>(
        eventPath(serverID), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.event;
}

QCoro::Task<QList<RemoteAttractScreen>> EventStore::fetchAttractScreens() {
    const QString token = requireToken();
    const AttractScreensResponse answer = co_await m_client->request<AttractScreensResponse>(
        QStringLiteral("device/attract-screens"), QStringLiteral("GET"), std::nullopt, std::nullopt, token);
    co_return answer.attractScreens;
}

QCoro::Task<StationCodeInfo> EventStore::fetchStationCode(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<StationCodeInfo>(eventPath(serverID, QStringLiteral("/station-code")),
                                                          QStringLiteral("GET"), std::nullopt, std::nullopt, token);
}

QCoro::Task<StationCodeInfo> EventStore::createStationCode(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<StationCodeInfo>(eventPath(serverID, QStringLiteral("/station-code")),
                                                          QStringLiteral("POST"), std::nullopt, std::nullopt, token);
}

QCoro::Task<StationCodeInfo> EventStore::removeStationCode(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<StationCodeInfo>(eventPath(serverID, QStringLiteral("/station-code")),
                                                          QStringLiteral("DELETE"), std::nullopt, std::nullopt, token);
}

QCoro::Task<SharingSurveyData> EventStore::fetchSharingSurvey(QString serverID) {
    const QString token = requireToken();
    co_return co_await m_client->request<SharingSurveyData>(eventPath(serverID, QStringLiteral("/sharing-survey")),
                                                            QStringLiteral("GET"), std::nullopt, std::nullopt, token);
}

QCoro::Task<SharingSurveyData> EventStore::updateSharingSurvey(QString serverID, SharingSurveyData survey) {
    const QString token = requireToken();
    co_return co_await m_client->request<SharingSurveyData>(eventPath(serverID, QStringLiteral("/sharing-survey")),
                                                            QStringLiteral("PUT"), std::nullopt, AnyEncodable(survey),
                                                            token);
}

QCoro::Task<void> EventStore::emailGalleryLink(QString serverID, QString recipient) {
    const QString token = requireToken();
    co_await m_client->request<OKResponse>(eventPath(serverID, QStringLiteral("/deliver")), QStringLiteral("POST"),
                                           std::nullopt, AnyEncodable(EmailDeliverRequest{recipient}), token);
}
