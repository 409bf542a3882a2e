// Survey answers and print reports, and the print counters behind the manual
// print rule. Every report is fire-and-forget: its answer is not used, and a
// failure is only logged.

#include "Booth/BoothViewModel.h"

#include "Core/AnyEncodable.h"
#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Model/BoothSettings.h"
#include "Model/EventReportBodies.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/APIError.h"
#include "Service/AuthService.h"

#include <QCoro/QCoroTask>

namespace {

// Sends one report and logs its failure (transport, refusal, or an answer
// that is not the acknowledgement). An acknowledgement of `ok` false is
// still an answer, and is not logged.
template <typename Ack>
QCoro::Task<void> sendBoothReport(APIClient* client, QString path, AnyEncodable body, QString token,
                                  std::function<void(const std::exception&)> onFailure) {
    // Callers drop the returned task, so no one else would see an exception from the request. The
    // `co_await` has to stay inside the `try`: a failure that arrives after suspension is rethrown
    // there and ends in `onFailure`.
    try {
        co_await client->request<Ack>(std::move(path), QStringLiteral("POST"), std::nullopt, std::move(body),
                                      std::move(token));
    } catch (const std::exception& error) {
        onFailure(error);
    }
}

// Captures the prefix by value, because the handler may run long after the report method that
// built it has returned.
std::function<void(const std::exception&)> logReportFailure(const QString& prefix) {
    return [prefix](const std::exception& error) { DebugLog::log(prefix + BoothViewModel::describeFailure(error)); };
}

}  // namespace

// Turns an exception into one log line. A server error with message "closed" and code "E1" reads
// `server(closed, code: E1)`, and without a code `server(closed)`.
QString BoothViewModel::describeFailure(const std::exception& error) {
    if (const auto* api = dynamic_cast<const APIError*>(&error)) {
        switch (api->kind()) {
        case APIError::Kind::server:
            return QStringLiteral("server(") + api->message() +
                   (api->code() ? QStringLiteral(", code: ") + *api->code() : QString()) + QLatin1Char(')');
        case APIError::Kind::network: return QStringLiteral("network(") + api->message() + QLatin1Char(')');
        case APIError::Kind::decoding: return QStringLiteral("decoding(") + api->message() + QLatin1Char(')');
        case APIError::Kind::unauthorized: return QStringLiteral("unauthorized");
        }
    }
    // Reached for exceptions that are not an `APIError`, whose only text is `what()`.
    return QString::fromUtf8(error.what());
}

// Looks the token up afresh for each report. An empty result makes the callers skip the report
// silently.
std::optional<QString> BoothViewModel::reportToken() const {
    return KeychainStore::get(QString::fromLatin1(AuthService::tokenKey));
}

// Only the ID is encoded. The suffix is appended as it stands, so it must bring its own leading
// slash: "/register-print" ends up as `device/events/<id>/register-print`.
QString BoothViewModel::eventPath(const QString& eventServerID, const QString& suffix) {
    return QStringLiteral("device/events/") + PathSegment::encode(eventServerID) + suffix;
}

void BoothViewModel::submitSurveyResponse(const QString& stage, const SurveyAnswers& answers) {
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    if (!eventServerID) return;
    const std::optional<QString> token = reportToken();
    if (!token) return;
    // The session ID is copied into the body here, so a later change of session does not alter a
    // report already under way.
    const SurveyResponseBody body{stage, m_currentSessionID, answers};
    sendBoothReport<SurveyResponseAck>(m_client, eventPath(*eventServerID, QStringLiteral("/survey-responses")),
                                       AnyEncodable(body), *token,
                                       logReportFailure(QStringLiteral("DEBUG: survey response submit failed: ")));
}

// Resumes the flow that `finishCaptureFlow` leaves at the post-capture survey. The next screen
// does not depend on the outcome of the submission.
void BoothViewModel::submitPostCaptureSurvey(const SurveyAnswers& answers) {
    submitSurveyResponse(QStringLiteral("post"), answers);
    proceedToShareOrSurvey();
}

// Needs an event and a token like the other reports, but its body carries no stage, only the
// session and the answers.
void BoothViewModel::submitSharingSurveyResponse(const QList<SharingSurveyAnswer>& answers) {
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    if (!eventServerID) return;
    const std::optional<QString> token = reportToken();
    if (!token) return;
    const SharingSurveyResponseBody body{m_currentSessionID, answers};
    sendBoothReport<SurveyResponseAck>(
        m_client, eventPath(*eventServerID, QStringLiteral("/sharing-survey/responses")), AnyEncodable(body), *token,
        logReportFailure(QStringLiteral("DEBUG: sharing survey response submit failed: ")));
}

void BoothViewModel::registerPrint(bool autoPrinted) {
    if (autoPrinted) {
        m_didAutoPrintThisCapture = true;
        // The flag is written directly, not through a setter, so the signal that the manual print
        // rule may have changed has to be sent by hand.
        Q_EMIT canManuallyPrintChanged();
    }
    // Both counters go up before the report is attempted, so a print counts against the limits
    // even when there is no event or token, or the request fails.
    setSessionPrintCount(m_sessionPrintCount + 1);
    setEventPrintCount(m_eventPrintCount + 1);
    reportPrintToServer();
}

void BoothViewModel::reportPrintToServer() {
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    if (!eventServerID) return;
    const std::optional<QString> token = reportToken();
    if (!token) return;
    sendBoothReport<RegisterPrintAck>(m_client, eventPath(*eventServerID, QStringLiteral("/register-print")),
                                      AnyEncodable(RegisterPrintBody{}), *token,
                                      logReportFailure(QStringLiteral("DEBUG: register-print failed: ")));
}

// Every rule must pass: no automatic print of this capture unless the settings allow a manual one
// after it, then the session limit, then the event limit.
bool BoothViewModel::canManuallyPrint() const {
    if (m_didAutoPrintThisCapture && !m_settings->allowManualPrintAfterAuto()) return false;
    const qint64 perSession = m_settings->maxPrintsPerSession();
    // Zero or less means no session limit. With a limit of 2, counts 0 and 1 pass and count 2 is
    // refused.
    if (perSession > 0 && m_sessionPrintCount >= perSession) return false;
    const std::optional<qint64> perEvent = m_settings->maxPrintsPerEvent();
    // Here a missing value means unlimited, unlike the session limit. An event limit of 0 is a
    // real limit and refuses every print, since 0 < 0 is false.
    if (!perEvent) return true;
    return m_eventPrintCount < *perEvent;
}
