// The live refresh of the running event: changes made on the service's
// dashboard reach the live settings within a poll interval, in every stage.

#include "Booth/BoothViewModel.h"

#include "Core/DebugLog.h"
#include "Core/TaskCancellation.h"
#include "Model/BoothSettings.h"
#include "Model/RemoteEventsResponse.h"
#include "Model/SharingSurveyData.h"
#include "Service/APIClient.h"

#include <QPointer>

#include <QCoro/QCoroTask>

QCoro::Task<void> BoothViewModel::pollForRemoteChanges(std::shared_ptr<TaskCancellation> cancellation) {
    QPointer<BoothViewModel> self(this);
    // The id read here serves the whole life of the loop.
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    if (!eventServerID) co_return;

    co_await fetchAndApplyRemoteEvent(*eventServerID, true, cancellation);
    while (self && !cancellation->isCancelled()) {
        co_await cancellation->sleepFor(self->livePollInterval);
        if (!self || cancellation->isCancelled()) co_return;
        co_await self->fetchAndApplyRemoteEvent(*eventServerID, false, cancellation);
    }
}

QCoro::Task<void> BoothViewModel::fetchAndApplyRemoteEvent(QString eventServerID, bool forceFullFetch,
                                                           std::shared_ptr<TaskCancellation> cancellation) {
    QPointer<BoothViewModel> self(this);
    const auto stopped = [&self, &cancellation] { return !self || cancellation->isCancelled(); };

    // Signed out: no request at all, not even the sharing survey's.
    const std::optional<QString> token = reportToken();
    if (stopped() || !token) co_return;

    APIClient* client = m_client;
    std::optional<APIClient::QueryItems> query;
    if (!forceFullFetch) {
        // The service's own text, unparsed; it goes out percent-encoded and
        // arrives as it was written.
        if (const std::optional<QString>& since = m_settings->eventUpdatedAt())
            query = APIClient::QueryItems{{QStringLiteral("since"), *since}};
    }

    try {
        const DeviceEventPollResponse answer = co_await client->request<DeviceEventPollResponse>(
            eventPath(eventServerID, QString()), QStringLiteral("GET"), query, std::nullopt, *token);
        if (stopped()) co_return;
        if (answer.event) self->applyRemoteUpdate(*answer.event, eventServerID);
    } catch (const std::exception& error) {
        if (stopped()) co_return;
        DebugLog::log(QStringLiteral("DEBUG: live sync poll failed: ") + describeFailure(error));
    }

    try {
        const SharingSurveyData survey = co_await client->request<SharingSurveyData>(
            eventPath(eventServerID, QStringLiteral("/sharing-survey")), QStringLiteral("GET"), std::nullopt,
            std::nullopt, *token);
        if (stopped()) co_return;
        self->m_settings->apply(survey);
    } catch (const std::exception& error) {
        if (stopped()) co_return;
        DebugLog::log(QStringLiteral("DEBUG: live sync sharing-survey poll failed: ") + describeFailure(error));
    }
}

void BoothViewModel::applyRemoteUpdate(const RemoteEvent& event, const QString& eventServerID) {
    const bool standbyBefore = m_settings->standbyScreenEnabled();
    m_settings->apply(event);
    applyCameraSettings();
    // The standby screen switched on the dashboard is the operator's hand:
    // it closes (or reopens) the booth and ends the opening hours' say.
    if (m_settings->standbyScreenEnabled() != standbyBefore) {
        m_hasManualBoothOverride = true;
        setIsBoothOpen(!m_settings->standbyScreenEnabled());
    }
    applyAccessWindowCheck();
    DebugLog::log(QStringLiteral("DEBUG: live sync applied a dashboard update for event ") + eventServerID);
}
